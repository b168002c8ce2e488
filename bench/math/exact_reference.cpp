// The reference operations: each value is formed in double and rounded to a
// float where the exact rules hold it as one, with the C library's sine,
// cosine and square root, and the arc cosine and slerp's sine the library
// defines (ArcCos, Sine).
// The cross product, the matrix of a quaternion and the inverse, whose
// library code is plain double arithmetic, are computed by the integer
// arithmetic of namespace wide instead, so that the check does not compare
// that code with a copy of itself.
#include "exact_reference.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "math/internal/trig.h"

// Double arithmetic computed again on integers, for the operations whose
// reference would otherwise be the library's own double expressions: each
// step's exact value (a sum of products of floats and doubles) is formed in
// a fixed-point integer of 32-bit limbs and rounded to the nearest double,
// ties to even, by this code, not by the compiler's double instructions.
// The stored results are rounded to floats the same way. So the reference
// does not share the library's code or its compiler's choices (contraction
// into fused multiply-adds, x87 extended precision, reassociation).
namespace wide {
namespace {

// value = magnitude * 2^kLowest, magnitude in kLimbs 32-bit limbs, lowest
// first: every sum of two products of doubles met here lies within
// 2^kLowest .. 2^(kLowest + 32 kLimbs) (Put stops the check otherwise).
const int kLowest = -640;
const int kLimbs = 40;

struct Fixed {
    bool negative = false;
    uint32_t limb[kLimbs] = {};
};

// Adds m * 2^e, m an integer of up to 64 bits, to the magnitude.
void Put(Fixed& f, uint64_t m, int e)
{
    const int shift = e - kLowest;
    const int word = shift / 32, bit = shift % 32;
    if (shift < 0 || word + 3 > kLimbs) {
        std::fprintf(stderr, "exact reference: 2^%d is outside its fixed-point range\n", e);
        std::abort();
    }
    const uint64_t lo = (uint32_t)m, hi = m >> 32;
    const uint32_t words[3] = {(uint32_t)(lo << bit), (uint32_t)((hi << bit) | (bit ? lo >> (32 - bit) : 0)),
                               (uint32_t)(bit ? hi >> (32 - bit) : 0)};
    uint64_t carry = 0;
    for (int i = 0; word + i < kLimbs && (i < 3 || carry); ++i) {
        const uint64_t sum = (uint64_t)f.limb[word + i] + (i < 3 ? words[i] : 0) + carry;
        f.limb[word + i] = (uint32_t)sum;
        carry = sum >> 32;
    }
}

// A finite double as an integer of 53 bits and its exponent.
void Split(double d, uint64_t& m, int& e)
{
    int exponent;
    const double fraction = std::frexp(std::fabs(d), &exponent);
    m = (uint64_t)std::ldexp(fraction, 53);
    e = exponent - 53;
}

// |a b| exactly: the 106-bit product of the two 53-bit integers, put in
// four 32-bit by 32-bit parts.
Fixed Product(double a, double b)
{
    Fixed f;
    f.negative = std::signbit(a) != std::signbit(b);
    if (a == 0.0 || b == 0.0) {
        return f;
    }
    uint64_t ma, mb;
    int ea, eb;
    Split(a, ma, ea);
    Split(b, mb, eb);
    const uint64_t a0 = (uint32_t)ma, a1 = ma >> 32, b0 = (uint32_t)mb, b1 = mb >> 32;
    Put(f, a0 * b0, ea + eb);
    Put(f, a0 * b1, ea + eb + 32);
    Put(f, a1 * b0, ea + eb + 32);
    Put(f, a1 * b1, ea + eb + 64);
    return f;
}

int Compare(const Fixed& a, const Fixed& b)
{
    for (int i = kLimbs - 1; i >= 0; --i) {
        if (a.limb[i] != b.limb[i]) {
            return a.limb[i] < b.limb[i] ? -1 : 1;
        }
    }
    return 0;
}

// a + b exactly, signs included.
Fixed Sum(const Fixed& a, const Fixed& b)
{
    Fixed r;
    if (a.negative == b.negative) {
        uint64_t carry = 0;
        for (int i = 0; i < kLimbs; ++i) {
            const uint64_t s = (uint64_t)a.limb[i] + b.limb[i] + carry;
            r.limb[i] = (uint32_t)s;
            carry = s >> 32;
        }
        r.negative = a.negative;
        return r;
    }
    const bool aLarger = Compare(a, b) >= 0;
    const Fixed& big = aLarger ? a : b;
    const Fixed& small = aLarger ? b : a;
    int64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
        int64_t d = (int64_t)big.limb[i] - small.limb[i] - borrow;
        borrow = d < 0;
        r.limb[i] = (uint32_t)(d + (borrow << 32));
    }
    r.negative = big.negative;
    return r;
}

int Bit(const Fixed& f, int i)
{
    return i < 0 ? 0 : (int)(f.limb[i / 32] >> (i % 32)) & 1;
}

// Whether any bit below bit i is set.
bool AnyBelow(const Fixed& f, int i)
{
    if (i <= 0) {
        return false;
    }
    const int word = i / 32, bit = i % 32;
    if (bit && (f.limb[word] & ((1u << bit) - 1u))) {
        return true;
    }
    for (int w = 0; w < word; ++w) {
        if (f.limb[w]) {
            return true;
        }
    }
    return false;
}

// The nearest number of `digits` significant bits whose last bit is worth
// at least 2^lowestBit (subnormals), ties to even; infinity at or beyond
// 2^overflow. An exact zero gets the sign the caller names.
double Round(const Fixed& f, int digits, int lowestBit, int overflow, bool zeroNegative)
{
    int word = kLimbs - 1;
    while (word >= 0 && !f.limb[word]) {
        --word;
    }
    if (word < 0) {
        return zeroNegative ? -0.0 : 0.0;
    }
    int top = word * 32 + 31;
    while (!Bit(f, top)) {
        --top;
    }
    int cut = top - digits + 1;
    if (cut + kLowest < lowestBit) {
        cut = lowestBit - kLowest;
    }
    uint64_t kept = 0;
    for (int i = top; i >= cut; --i) {
        kept = (kept << 1) | (uint64_t)Bit(f, i);
    }
    if (Bit(f, cut - 1) && (AnyBelow(f, cut - 1) || (kept & 1))) {
        ++kept;
    }
    const double magnitude = std::ldexp((double)kept, cut + kLowest);
    const double result = magnitude >= std::ldexp(1.0, overflow) ? INFINITY : magnitude;
    return f.negative ? -result : result;
}

double ToDouble(const Fixed& f, bool zeroNegative)
{
    return Round(f, 53, -1074, 1024, zeroNegative);
}

// a b, a + b and a - b rounded to double.
double Mul(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b)) {
        if (std::isnan(a) || std::isnan(b) || a == 0.0 || b == 0.0) {
            return NAN;
        }
        return std::signbit(a) != std::signbit(b) ? -INFINITY : INFINITY;
    }
    const Fixed p = Product(a, b);
    return ToDouble(p, p.negative);
}

double Add(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b)) {
        if (std::isnan(a) || std::isnan(b) || (std::isinf(a) && std::isinf(b) && std::signbit(a) != std::signbit(b))) {
            return NAN;
        }
        return std::isinf(a) ? a : b;
    }
    const Fixed s = Sum(Product(a, 1.0), Product(b, 1.0));
    // An exact zero sum is +0, unless both addends were -0.
    return ToDouble(s, std::signbit(a) && std::signbit(b) && a == 0.0 && b == 0.0);
}

double Sub(double a, double b)
{
    return Add(a, -b);
}

// 1 / n rounded to double: the quotient's first 56 bits by long division,
// and a last bit set when a remainder is left, so that the rounding sees
// whether anything lies below.
double Reciprocal(double n)
{
    if (std::isnan(n)) {
        return NAN;
    }
    if (std::isinf(n)) {
        return std::signbit(n) ? -0.0 : 0.0;
    }
    if (n == 0.0) {
        return std::signbit(n) ? -INFINITY : INFINITY;
    }
    uint64_t m;
    int e;
    Split(n, m, e);
    const int steps = 108;
    uint64_t q = 0, r = 0;
    for (int i = steps; i >= 0; --i) {
        r = (r << 1) | (i == steps ? 1u : 0u);
        q <<= 1;
        if (r >= m) {
            r -= m;
            q |= 1;
        }
    }
    Fixed f;
    f.negative = std::signbit(n);
    Put(f, (q << 1) | (r != 0 ? 1u : 0u), -e - steps - 1);
    return ToDouble(f, false);
}

// A double result stored as a float: rounded to 24 bits, subnormals below
// 2^-126, infinity from 2^128.
float ToFloat(double d)
{
    if (!std::isfinite(d)) {
        return (float)d;
    }
    const Fixed f = Product(d, 1.0);
    return (float)Round(f, 24, -149, 128, std::signbit(d));
}

}  // namespace
}  // namespace wide

namespace exact {

static const double kPi = 3.141592653589793;
static const float kOneOver180 = 1.0f / 180.0f;
static const float kDegreeFactor = 0.0174532f;
static const double kTiny = 1e-6;

static void SetQuat(Quat& q, double w, double x, double y, double z)
{
    q.w = (float)w;
    q.x = (float)x;
    q.y = (float)y;
    q.z = (float)z;
}

static double SquaredLength(const Vec3& v)
{
    const double wide = ((double)v.x * v.x + (double)v.y * v.y) + (double)v.z * v.z;
    const float narrow = (float)wide;
    return std::isnormal(narrow) ? (double)narrow : wide;
}

float Vec3Length(const Vec3& v)
{
    return (float)std::sqrt(SquaredLength(v));
}

void Vec3Normalize(Vec3& dst, const Vec3& src)
{
    const float len = (float)std::sqrt(SquaredLength(src));
    if (len == 0.0f || std::isnan(len)) {
        dst.x = 0.0f;
        dst.y = 0.0f;
        dst.z = 0.0f;
        return;
    }
    dst.x = (float)((double)src.x / len);
    dst.y = (float)((double)src.y / len);
    dst.z = (float)((double)src.z / len);
}

static void TurnCosSin(float angle, double& c, double& s)
{
    const double r = (double)angle * kDegreeFactor;
    c = (float)std::cos(r);
    s = (float)std::sin(r);
}

void Vec3RotateY(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double x = v.x;
    const double z = v.z;
    v.x = (float)(x * c + z * s);
    v.z = (float)(z * c - x * s);
}

void Vec3RotateX(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double y = v.y;
    const double z = v.z;
    v.y = (float)(y * c + z * s);
    v.z = (float)(z * c - y * s);
}

void Vec3RotateZ(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double x = v.x;
    const double y = v.y;
    v.x = (float)(x * c - y * s);
    v.y = (float)(y * c + x * s);
}

// Each component's two products and their difference at double precision,
// then the float.
void Vec3Cross(Vec3& dst, const Vec3& a, const Vec3& b)
{
    using namespace wide;
    dst.x = ToFloat(Sub(Mul(a.y, b.z), Mul(a.z, b.y)));
    dst.y = ToFloat(Sub(Mul(a.z, b.x), Mul(a.x, b.z)));
    dst.z = ToFloat(Sub(Mul(a.x, b.y), Mul(a.y, b.x)));
}

// X = 2x, Y = 2y, Z = 2z; the six squares and cross terms held as floats, the
// three w terms as doubles; each element's sum at double precision.
void QuatToMatrix(const Quat& q, Matrix4& m)
{
    using namespace wide;
    const double X = Mul(2.0, q.x);
    const double Y = Mul(2.0, q.y);
    const double Z = Mul(2.0, q.z);
    const double xx = ToFloat(Mul(X, q.x));
    const double xy = ToFloat(Mul(Y, q.x));
    const double xz = ToFloat(Mul(Z, q.x));
    const double yy = ToFloat(Mul(Y, q.y));
    const double yz = ToFloat(Mul(Z, q.y));
    const double zz = ToFloat(Mul(Z, q.z));
    const double wx = Mul(X, q.w);
    const double wy = Mul(Y, q.w);
    const double wz = Mul(Z, q.w);
    const float elements[16] = {
        ToFloat(Sub(1.0, Add(zz, yy))), ToFloat(Sub(xy, wz)), ToFloat(Add(wy, xz)), 0.0f,
        ToFloat(Add(wz, xy)), ToFloat(Sub(1.0, Add(zz, xx))), ToFloat(Sub(yz, wx)), 0.0f,
        ToFloat(Sub(xz, wy)), ToFloat(Add(wx, yz)), ToFloat(Sub(1.0, Add(yy, xx))), 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 16; ++i) {
        m.m[i] = elements[i];
    }
}

void QuatFromAxisAngle(Quat& q, float ax, float ay, float az, float angle)
{
    const double h = (((double)angle * kOneOver180) * kPi) * 0.5;
    const double s = (float)std::sin(h);
    SetQuat(q, std::cos(h), s * ax, s * ay, s * az);
}

void QuatFromEuler(float angleX, float angleY, float angleZ, Quat& q)
{
    const double hx = 0.5 * angleX;
    const double hy = 0.5 * angleY;
    const double hz = 0.5 * angleZ;
    const double cx = (float)std::cos(hx);
    const double cy = (float)std::cos(hy);
    const double cz = (float)std::cos(hz);
    const double sx = std::sin(hx);
    const double sy = std::sin(hy);
    const double sz = std::sin(hz);
    SetQuat(q, cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
            cx * cy * sz - sx * sy * cz);
}

void QuatNormalize(Quat& q)
{
    const double n = (double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z;
    const double f = n > 0.0 ? 1.0 / std::sqrt(n) : 1.0;
    q.x = (float)(q.x * f);
    q.y = (float)(q.y * f);
    q.z = (float)(q.z * f);
    q.w = (float)(q.w * f);
}

void QuatMultiply(const Quat& a, const Quat& b, Quat& out)
{
    const double x = (double)a.w * b.x + (double)a.y * b.z + (double)a.x * b.w - (double)a.z * b.y;
    const double y = (double)a.z * b.x + (double)a.w * b.y + (double)a.y * b.w - (double)a.x * b.z;
    const double z = (double)a.w * b.z + (double)a.z * b.w + (double)a.x * b.y - (double)a.y * b.x;
    const double w = (double)a.w * b.w - (double)a.x * b.x - (double)a.y * b.y - (double)a.z * b.z;
    SetQuat(out, w, x, y, z);
    exact::QuatNormalize(out);
}

// n = w w + x x + y y + z z summed in that order, f = 1 / n, each at double
// precision; each component times f, the vector part negated.
void QuatInverse(Quat& q)
{
    using namespace wide;
    const double n = Add(Add(Add(Mul(q.w, q.w), Mul(q.x, q.x)), Mul(q.y, q.y)), Mul(q.z, q.z));
    const double f = Reciprocal(n);
    const float x = ToFloat(-Mul(q.x, f));
    const float y = ToFloat(-Mul(q.y, f));
    const float z = ToFloat(-Mul(q.z, f));
    const float w = ToFloat(Mul(q.w, f));
    q.x = x;
    q.y = y;
    q.z = z;
    q.w = w;
}

void QuatSlerp(const Quat& a, const Quat& b, float t, Quat& out)
{
    double d = (double)a.y * b.y + (double)a.x * b.x + (double)a.z * b.z + (double)a.w * b.w;
    double sign = 1.0;
    if (d < 0.0) {
        d = -d;
        sign = -1.0;
    }
    double k0, k1;
    if (1.0 - d > kTiny) {
        const double omega = ArcCos(d);
        const double sinOmega = Sine(omega);
        k0 = Sine((1.0 - t) * omega) / sinOmega;
        k1 = Sine(t * omega) / sinOmega;
    } else {
        k0 = 1.0 - t;
        k1 = t;
    }
    SetQuat(out, k0 * a.w + k1 * (sign * b.w), k0 * a.x + k1 * (sign * b.x), k0 * a.y + k1 * (sign * b.y),
            k0 * a.z + k1 * (sign * b.z));
}

}
