// Quaternion operations: conversion to and from OpenGL column-major matrices,
// construction from axis and angle, Euler angles and two directions, products,
// interpolation, normalisation, inversion, exponential and logarithm. Every
// stored component is a 32-bit float; intermediates run in double, except the
// values deliberately held as floats, which are rounded where they are formed.
#include "math/quat.h"

#include <cmath>

#include "math/internal/trig.h"

static const double kPi = 3.141592653589793;
static const double kDegreesToRadians = 0.017453292519943295;
// Held as 32-bit floats and widened where they meet double arithmetic.
static const float kOneOver180 = 1.0f / 180.0f;
static const float kHalfPi = 1.5707963705062866f;
static const float kNearlyParallel = 0.99999f;
static const double kTiny = 1e-6;

static void SetQuat(Quat& q, double w, double x, double y, double z)
{
    q.w = (float)w;
    q.x = (float)x;
    q.y = (float)y;
    q.z = (float)z;
}

// QuatNormalize of the quaternion (w, x, y, z), written to q: the inline
// QuatNormalize of quat.h on a record formed in registers.
static void NormalizeInto(Quat& q, float w, float x, float y, float z)
{
    q.w = w;
    q.x = x;
    q.y = y;
    q.z = z;
    QuatNormalize(q);
}

// The normalised Hamilton product a*b: as rotations, b first and a second.
// The four sums are formed before out is written, so even an out that
// aliases a or b gets the right product; the interface still asks for a
// third record. The product is rounded to floats and normalised in
// registers: written to out and read back at once, it would make the
// processor wait for the stores before the next product could start.
void QuatMultiply(const Quat& a, const Quat& b, Quat& out)
{
    const double x = (double)a.w * b.x + (double)a.y * b.z + (double)a.x * b.w - (double)a.z * b.y;
    const double y = (double)a.z * b.x + (double)a.w * b.y + (double)a.y * b.w - (double)a.x * b.z;
    const double z = (double)a.w * b.z + (double)a.z * b.w + (double)a.x * b.y - (double)a.y * b.x;
    const double w = (double)a.w * b.w - (double)a.x * b.x - (double)a.y * b.y - (double)a.z * b.z;
    NormalizeInto(out, (float)w, (float)x, (float)y, (float)z);
}

// Reads m in OpenGL's column-major order (element 4*column + row), the layout
// opposite to QuatToMatrix's: a round trip through both yields the conjugate.
void QuatFromMatrix(const Matrix4& m, Quat& q)
{
    const float* e = m.m;
    const double trace = ((double)e[5] + e[0]) + e[10];
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0);
        const double f = 0.5 / s;
        SetQuat(q, 0.5 * s, ((double)e[6] - e[9]) * f, ((double)e[8] - e[2]) * f,
                ((double)e[1] - e[4]) * f);
        return;
    }

    // Largest diagonal element; strict comparisons keep the lower index on a tie.
    int i = 0;
    if (e[5] > e[0]) {
        i = 1;
    }
    if (e[10] > e[5 * i]) {
        i = 2;
    }
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;

    // With the trace not positive and e[5i] the largest diagonal, s >= 1.
    const double s = std::sqrt(((double)e[5 * i] - ((double)e[5 * k] + e[5 * j])) + 1.0);
    const double f = 0.5 / s;
    double v[3];
    v[i] = 0.5 * s;
    v[j] = ((double)e[4 * j + i] + e[4 * i + j]) * f;
    v[k] = ((double)e[4 * k + i] + e[4 * i + k]) * f;
    const double w = ((double)e[4 * j + k] - e[4 * k + j]) * f;
    SetQuat(q, w, v[0], v[1], v[2]);
}

// The axis is not normalised: only a unit axis yields a unit quaternion.
// s is a float, so each s*a is one exact product rounded once: the float
// product itself.
void QuatFromAxisAngle(Quat& q, float ax, float ay, float az, float angle)
{
    const double h = (((double)angle * kOneOver180) * kPi) * 0.5;
    double sh, ch;
    float s, w;
    if (!SinCosApprox(h, sh, ch) || !RoundsSurely(sh, s) || !RoundsSurely(ch, w)) {
        s = (float)std::sin(h);
        w = (float)std::cos(h);
    }
    q.w = w;
    q.x = s * ax;
    q.y = s * ay;
    q.z = s * az;
}

// q must have w within [-1, 1]; the angle runs from 0 to 360 degrees. A vector
// part of squared length 1e-6 or less answers axis (0, 0, 1) and angle 0.
void QuatToAxisAngle(const Quat& q, float& ax, float& ay, float& az, float& angle)
{
    const double n = ((double)q.z * q.z + (double)q.y * q.y) + (double)q.x * q.x;
    if (n > kTiny) {
        const double len = std::sqrt(n);
        ax = (float)(q.x / len);
        ay = (float)(q.y / len);
        az = (float)(q.z / len);
        angle = (float)(2.0 * ArcCos((double)q.w) / kDegreesToRadians);
        return;
    }
    ax = 0.0f;
    ay = 0.0f;
    az = 1.0f;
    angle = 0.0f;
}

void QuatScaleAngle(Quat& q, float factor)
{
    float ax, ay, az, angle;
    QuatToAxisAngle(q, ax, ay, az, angle);
    QuatFromAxisAngle(q, ax, ay, az, (float)((double)angle * factor));
}

// q = qZ*qY*qX: the x rotation is applied first, the z rotation last.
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
    SetQuat(q, cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz,
            cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz);
}

// u and v must be unit vectors. Nearly opposite directions give a half turn
// about an axis perpendicular to u: (-uy, ux, 0) over its length, or, when u
// lies along the z axis and that axis would vanish, (-uz, 0, ux).
void QuatFromTwoVectors(float ux, float uy, float uz, float vx, float vy, float vz, Quat& q)
{
    const double d = ((double)ux * vx + (double)uy * vy) + (double)uz * vz;
    if (d > kNearlyParallel) {
        SetQuat(q, 1.0, 0.0, 0.0, 0.0);
        return;
    }
    const float df = (float)d;
    if (df < -kNearlyParallel) {
        const double planar = std::sqrt((double)ux * ux + (double)uy * uy);
        if (planar < kTiny) {
            const double len = std::sqrt((double)uz * uz + (double)ux * ux);
            SetQuat(q, 0.0, -uz / len, 0.0, ux / len);
        } else {
            SetQuat(q, 0.0, -uy / planar, ux / planar, 0.0);
        }
        return;
    }
    const double ex = (double)uy * vz - (double)uz * vy;
    const double ey = (double)uz * vx - (double)ux * vz;
    const double ez = (double)ux * vy - (double)uy * vx;
    const double r = (float)(1.0 / std::sqrt((ez * ez + ey * ey) + ex * ex));
    const double s = (float)std::sqrt((1.0 - df) * 0.5);
    SetQuat(q, std::sqrt((d + 1.0) * 0.5), r * ex * s, r * ey * s, r * ez * s);
}

void QuatAdd(const Quat& a, const Quat& b, Quat& out)
{
    SetQuat(out, (double)a.w + b.w, (double)a.x + b.x, (double)a.y + b.y, (double)a.z + b.z);
    QuatNormalize(out);
}

void QuatSub(const Quat& a, const Quat& b, Quat& out)
{
    SetQuat(out, (double)a.w - b.w, (double)a.x - b.x, (double)a.y - b.y, (double)a.z - b.z);
    QuatNormalize(out);
}

// a*conjugate(b), normalised, then divided by the squared length of b, which
// is never 0 for a non-zero b (the squares of floats cannot underflow in
// double). For unit a and b this is the quotient a*b^-1.
void QuatDivide(const Quat& a, const Quat& b, Quat& out)
{
    const double divisor =
        (double)b.w * b.w + (double)b.x * b.x + (double)b.y * b.y + (double)b.z * b.z;
    Quat t;
    QuatCopy(b, t);
    t.x = -t.x;
    t.y = -t.y;
    t.z = -t.z;
    Quat u;
    QuatMultiply(a, t, u);
    SetQuat(out, u.w / divisor, u.x / divisor, u.y / divisor, u.z / divisor);
}

// q is read in full before out is written, so even an out that aliases q
// gets the right square.
void QuatSquare(const Quat& q, Quat& out)
{
    const double w = q.w;
    const double x = q.x;
    const double y = q.y;
    const double z = q.z;
    out.x = (float)(2.0 * w * x);
    out.y = (float)(2.0 * w * y);
    out.z = (float)(2.0 * w * z);
    out.w = (float)(w * w - x * x - y * y - z * z);
}

// w and x of q must not both be 0: the factor r is not guarded.
void QuatHalfAngleMap(const Quat& q, Quat& out)
{
    const double L = std::sqrt((double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y);
    const double f = L == 0.0 ? 1.0 : 1.0 / L;
    const double p = (float)(q.w * f);
    const double n = (float)(q.x * f);
    const double e = (float)(q.z * f);
    const double r = (float)(1.0 / std::sqrt(p * p + n * n));
    const double h1 = (float)std::sqrt((e + 1.0) * 0.5);
    const double h2 = std::sqrt((1.0 - e) * 0.5);
    const double g = std::sqrt(f);
    const float z = q.z;
    out.x = (float)(h2 * r * n * g);
    out.y = (float)(g * h1);
    out.z = z;
    out.w = (float)(r * p * (g * h1));
}

void QuatUnitConjugate(const Quat& src, Quat& dst)
{
    QuatCopy(src, dst);
    QuatNormalize(dst);
    dst.x = -dst.x;
    dst.y = -dst.y;
    dst.z = -dst.z;
}

float QuatDot(const Quat& a, const Quat& b)
{
    return (float)((double)a.z * b.z + (double)a.y * b.y + (double)a.x * b.x + (double)a.w * b.w);
}

float QuatLength(const Quat& q)
{
    return (float)std::sqrt((double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y +
                            (double)q.z * q.z);
}

// Along the shorter arc; t is not clamped, and the result is not normalised.
// Nearly equal ends switch to linear weights so the sine never vanishes.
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
    SetQuat(out, k0 * a.w + k1 * (sign * b.w), k0 * a.x + k1 * (sign * b.x),
            k0 * a.y + k1 * (sign * b.y), k0 * a.z + k1 * (sign * b.z));
}

// Along the shorter arc; the result is not normalised.
void QuatLerp(const Quat& a, const Quat& b, float t, Quat& out)
{
    const double d = (double)a.z * b.z + (double)a.y * b.y + (double)a.x * b.x + (double)a.w * b.w;
    const double sign = d < 0.0 ? -1.0 : 1.0;
    const double k0 = 1.0 - t;
    const double k1 = t;
    SetQuat(out, k0 * a.w + k1 * (sign * b.w), k0 * a.x + k1 * (sign * b.x),
            k0 * a.y + k1 * (sign * b.y), k0 * a.z + k1 * (sign * b.z));
}

// Exponential of the vector part (radians); q.w is not read.
void QuatExp(const Quat& q, Quat& out)
{
    const double theta = std::sqrt((double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z);
    const double k = theta > 0.0 ? std::sin(theta) / theta : 1.0;
    SetQuat(out, std::cos(theta), k * q.x, k * q.y, k * q.z);
}

// Logarithm of a unit quaternion; a negative w gives a negative angle, and
// QuatExp of the result is the same rotation as q.
void QuatLog(const Quat& q, Quat& out)
{
    const double len = std::sqrt((double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z);
    const double theta = q.w == 0.0f ? (double)kHalfPi : std::atan(len / q.w);
    const double k = len > 0.0 ? theta / len : 1.0;
    SetQuat(out, 0.0, k * q.x, k * q.y, k * q.z);
}
