/// @file
/// Sine and cosine for the turns and the axis-angle rotation, without a call
/// into the C library in the common case. Those operations hold the sine and
/// cosine as 32-bit floats, so a value known well enough serves as well as
/// the C library's own wherever both must round to the same float;
/// RoundsSurely answers that question, and where it answers no the callers
/// take the C library's functions. Every result is therefore the one the C
/// library's double sine and cosine, rounded to floats, give: glibc's, and
/// MinGW-w64's x87-based ones, are within a unit in the last place of a
/// double for |r| <= kTrigFastRange, apart from an absolute error below 2^-60
/// near the zeros of the x87 functions. The arc cosine (ArcCos) is the
/// library's own, the same for 32- and 64-bit builds.
///
/// The sine that slerp takes (Sine) is the library's own as well for
/// |x| <= kSineRange, within a unit in the last place like the C library's,
/// and the same for both widths; beyond that range it is the C library's.
///
/// Used inside the math library (vec3.cpp, quat.cpp); pure functions, any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/// Outside this range, SinCosApprox declines and the C library is used.
static const double kTrigFastRange = 64.0;

/// Sine and cosine of r (radians) into s and c, each within 2^-36.5 of its
/// magnitude of the truth; 1, or 0 when |r| is beyond kTrigFastRange or r is
/// not a number (nothing written then).
inline int SinCosApprox(double r, double& s, double& c)
{
    if (!(r <= kTrigFastRange && r >= -kTrigFastRange)) {
        return 0;
    }
    // r - k*pi/2 in two steps: the first constant has 33 significant bits,
    // so k*kHalfPi1 and the difference are exact for |k| < 2^20.
    const double kTwoOverPi = 0.63661977236758134308;
    const double kHalfPi1 = 1.57079632673412561417e+00;
    const double kHalfPi1Tail = 6.07710050650619224932e-11;
    const double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52
    const double kd = (r * kTwoOverPi + kRoundingShift) - kRoundingShift;
    const int k = (int)kd;
    const double x = (r - kd * kHalfPi1) - kd * kHalfPi1Tail;
    // Taylor series to x^11 and x^12. On |x| <= pi/4 + 2^-20 the first
    // omitted terms, x^13/13! and x^14/14!, stay below 2^-37 and 2^-41; the
    // rest of the error is a few units in the last place of a double.
    const double z = x * x;
    const double z2 = z * z;
    const double sinPoly = (-1.0 / 6.0 + z * (1.0 / 120.0)) +
                           z2 * ((-1.0 / 5040.0 + z * (1.0 / 362880.0)) + z2 * (-1.0 / 39916800.0));
    const double cosPoly = (1.0 / 24.0 + z * (-1.0 / 720.0)) +
                           z2 * ((1.0 / 40320.0 + z * (-1.0 / 3628800.0)) + z2 * (1.0 / 479001600.0));
    const double sp = x + (x * z) * sinPoly;
    const double cp = (1.0 - 0.5 * z) + z2 * cosPoly;
    // The quadrant swaps the two series and flips their signs through
    // products with 0 and +-1, which are exact, so that random angles meet
    // no branch to mispredict.
    static const double kStraight[4] = {1.0, 0.0, -1.0, 0.0};
    static const double kSwapped[4] = {0.0, 1.0, 0.0, -1.0};
    const double straight = kStraight[k & 3];
    const double swapped = kSwapped[k & 3];
    s = sp * straight + cp * swapped;
    c = cp * straight - sp * swapped;
    return 1;
}

/// 1 when y, a value from SinCosApprox, and the C library's value for the same
/// argument round to the same float, which is then written to out. Decided
/// on y's bit pattern: its magnitude lies between 2^-20 and 1, and its 29 bits
/// beyond a float's lie more than 2^20 units of y's last place from the
/// halfway pattern. There the two values differ by less than 2^-36.4 of |y|
/// (this code's 2^-36.5, the C library's unit in the last place, the x87
/// functions' 2^-60 over at least 2^-20), which is under 2^17 such units, so
/// no rounding boundary lies between them.
inline int RoundsSurely(double y, float& out)
{
    uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    const uint64_t magnitude = bits & 0x7fffffffffffffffull;
    const uint64_t beyond = bits & 0x1fffffffull;
    const uint64_t offHalf = beyond > 0x10000000ull ? beyond - 0x10000000ull : 0x10000000ull - beyond;
    out = (float)y;
    return magnitude >= 0x3eb0000000000000ull && magnitude <= 0x3ff0000000000000ull && offHalf > 0x100000ull;
}

/// asin(s) / s - 1 for s = sqrt(z), as z times a polynomial in z, for
/// 0 <= z <= 0.25 (0 <= s <= 0.5). The degree-12 polynomial is the Chebyshev
/// fit of (asin(s) - s) / (s z) on that interval; with its coefficients
/// rounded to doubles it stays within 5.4e-18 (0.05 of 2^-53) of the truth,
/// evaluated here in Estrin's order, whose sums of positive terms add little
/// to that.
inline double AsinTail(double z)
{
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double z8 = z4 * z4;
    const double q0 = 0x1.5555555555556p-3 + 0x1.3333333332ecap-4 * z;
    const double q1 = 0x1.6db6db6e31f13p-5 + 0x1.f1c71c1db0623p-6 * z;
    const double q2 = 0x1.6e8bb1c8209a2p-6 + 0x1.1c4d35cf95421p-6 * z;
    const double q3 = 0x1.c9cf07674736ap-7 + 0x1.782651caa6547p-7 * z;
    const double q4 = 0x1.52420b04b37bep-7 + 0x1.65a9c4dfcf8b2p-8 * z;
    const double q5 = 0x1.1d189408314eep-6 + -0x1.e6aaa8a0a04ccp-7 * z;
    const double q6 = 0x1.d72b2bc8155f8p-6;
    const double r0 = q0 + q1 * z2;
    const double r1 = q2 + q3 * z2;
    const double r2 = q4 + q5 * z2;
    const double t0 = r0 + r1 * z4;
    const double t1 = r2 + q6 * z4;
    return z * (t0 + t1 * z8);
}

/// Arc cosine of x, in radians, for the library and its reference alike:
/// within 0.7 of a unit in the last place of the truth (the C library's
/// double acos is within one), and the same bits on every build, because it
/// is made of sums, products, quotients and square roots alone, each rounded
/// once to double (SSE2 on both widths, no fused multiply-add). The
/// platform's acos would not do: MinGW-w64 takes it from msvcrt.dll, whose
/// 32- and 64-bit builds differ in the last bit (Wine 8's: 7.6 % of the
/// arguments in [-1, 1] one unit apart), and MinGW-w64's x87 long double one
/// is five times slower and, rounded to double, up to 2.4 units off near 1.
/// A NaN, or x beyond [-1, 1], gives a NaN.
///
/// With z = x^2 for |x| <= 1/2, else z = (1 - |x|) / 2, z is at most 1/4,
/// and acos x = pi/2 - asin x, 2 asin sqrt(z) for x > 1/2, and
/// pi - 2 asin sqrt(z) for x < -1/2. Each result is formed as (H - T) - R:
/// H is pi/2, 0 or pi, whose doubles are multiples of 2^-49; T a part of the
/// asin whose difference with H is exact (x rounded to a multiple of 2^-28,
/// or twice the square root's top 21 bits); R the small rest, with the
/// remainders of pi/2 and pi. So only the last subtraction rounds
/// noticeably. The square root's own rounding is divided back out of its
/// rest: it would otherwise show whole where the result is near 2 sqrt(z).
inline double ArcCos(double x)
{
    const double kHalfPiHigh = 0x1.921fb54442d18p0;
    const double kHalfPiLow = 0x1.1a62633145c07p-54;
    const double kPiHigh = 0x1.921fb54442d18p1;
    const double ax = std::fabs(x);
    if (ax <= 0.5) {
        // Adding and taking away 1.5 * 2^24 rounds x to a multiple of 2^-28.
        const double kToMultipleOf2ToThe28 = 0x1.8p24;
        const double top = (x + kToMultipleOf2ToThe28) - kToMultipleOf2ToThe28;
        return (kHalfPiHigh - top) - ((x - top) + (x * AsinTail(x * x) - kHalfPiLow));
    }
    if (ax == 1.0) {
        return x > 0.0 ? 0.0 : kPiHigh;
    }
    const double z = (1.0 - ax) * 0.5;
    const double s = std::sqrt(z);
    uint64_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    bits &= 0xffffffff00000000ull;
    double top;
    std::memcpy(&top, &bits, sizeof top);
    // asin sqrt(z) = top + tail: top * top is exact, and so is its difference
    // with z; divided by about twice the root, it is what top lacks of it.
    const double tail = (z - top * top) / (s + top) + s * AsinTail(z);
    if (x > 0.0) {
        return 2.0 * (top + tail);
    }
    return (kPiHigh - 2.0 * top) - 2.0 * (tail - kHalfPiLow);
}

/// Beyond this range (about 2^19 quarter turns), Sine is the C library's sin.
static const double kSineRange = 823549.0;

/// sin(x + y) for |x + y| <= pi/4 + 2^-20, y below a unit in the last place of
/// x: the odd series to x^13, whose coefficients are the minimax fit of
/// (sin x - x) / x^3 on [0, pi/4] (within 2^-57.8 of sin x relative), with y
/// carried as the first-order term cos(x) y ~ y.
inline double SineKernel(double x, double y)
{
    const double z = x * x;
    const double v = z * x;
    const double r = 0x1.111111110f8a6p-7 +
                     z * (-0x1.a01a019c161d5p-13 +
                          z * (0x1.71de357b1fe7dp-19 + z * (-0x1.ae5e68a2b9cebp-26 + z * 0x1.5d93a5acfd57cp-33)));
    return x - ((z * (0.5 * y - v * r) - y) - v * -0x1.5555555555549p-3);
}

/// cos(x + y) on the same range: the even series to x^14 (within 2^-59.8 of
/// cos x), with y carried as -sin(x) y ~ -x y. From |x| = 0.3 on, 1 - z/2
/// is formed as (1 - q) - (z/2 - q), with q = |x|/4 cut to its leading 21
/// bits, or 0.28125 beyond |x| = 0.78125: 1 - q is exact, and the rounding
/// of z/2 - q, smaller than z/2, costs less than the rounding of z/2 would.
inline double CosineKernel(double x, double y)
{
    const double z = x * x;
    const double r = z * (0x1.555555555554cp-5 +
                          z * (-0x1.6c16c16c15177p-10 +
                               z * (0x1.a01a019cb1590p-16 +
                                    z * (-0x1.27e4f809c52adp-22 + z * (0x1.1ee9ebdb4b1c4p-29 + z * -0x1.8fae9be8838d4p-37)))));
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint64_t magnitude = bits & 0x7fffffffffffffffull;
    if (magnitude < 0x3fd3333300000000ull) {  // |x| < 0.3
        return 1.0 - (0.5 * z - (z * r - x * y));
    }
    double q;
    if (magnitude > 0x3fe90000ffffffffull) {  // |x| > 0.78125
        q = 0.28125;
    } else {
        const uint64_t quarter = (magnitude - 0x0020000000000000ull) & 0xffffffff00000000ull;
        std::memcpy(&q, &quarter, sizeof q);
    }
    const double hz = 0.5 * z - q;
    const double a = 1.0 - q;
    return a - (hz - (z * r - x * y));
}

/// Sine of x (radians), for slerp and its reference alike: within a unit in
/// the last place of the truth (the C library's double sin is within one),
/// and the same bits on every build, because for |x| <= kSineRange it is
/// made of sums and products alone, each rounded once to double (SSE2 on
/// both widths, no fused multiply-add). Beyond that range, and for a NaN or
/// an infinity, it answers the C library's sin, which MinGW-w64 computes
/// with the x87 unit on both widths.
///
/// x is reduced to x - k pi/2 with pi/2 in parts of 33 significant bits, so
/// that k times each part is exact for |k| < 2^20: the first part and its
/// remainder give the reduced value to about 85 bits, and where the
/// difference cancels many leading bits (x near a multiple of pi/2) the
/// second and third parts take it to 118 and 151 bits. The reduced value is
/// kept as a sum of two doubles, which the kernels take as such.
inline double Sine(double x)
{
    const double ax = std::fabs(x);
    if (!(ax <= kSineRange)) {
        return std::sin(x);
    }
    if (ax < 0x1p-27) {
        return x;  // sin x rounds to x here, with its sign.
    }
    const double kTwoOverPi = 0x1.45f306dc9c883p-1;
    const double kHalfPi1 = 0x1.921fb54400000p0;
    const double kHalfPi1Tail = 0x1.0b4611a626331p-34;
    const double kHalfPi2 = 0x1.0b4611a600000p-34;
    const double kHalfPi2Tail = 0x1.3198a2e037073p-69;
    const double kHalfPi3 = 0x1.3198a2e000000p-69;
    const double kHalfPi3Tail = 0x1.b839a252049c1p-104;
    const double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52
    const double kd = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
    const int k = (int)kd;
    double r = x - kd * kHalfPi1;
    double w = kd * kHalfPi1Tail;
    double y0 = r - w;
    // How many leading bits the subtraction cancelled, from the exponents.
    uint64_t xBits, yBits;
    std::memcpy(&xBits, &x, sizeof xBits);
    std::memcpy(&yBits, &y0, sizeof yBits);
    const int exponent = (int)((xBits >> 52) & 0x7ff);
    if (exponent - (int)((yBits >> 52) & 0x7ff) > 16) {
        double t = r;
        w = kd * kHalfPi2;
        r = t - w;
        w = kd * kHalfPi2Tail - ((t - r) - w);
        y0 = r - w;
        std::memcpy(&yBits, &y0, sizeof yBits);
        if (exponent - (int)((yBits >> 52) & 0x7ff) > 49) {
            t = r;
            w = kd * kHalfPi3;
            r = t - w;
            w = kd * kHalfPi3Tail - ((t - r) - w);
            y0 = r - w;
        }
    }
    const double y1 = (r - y0) - w;
    switch (k & 3) {
    case 0:
        return SineKernel(y0, y1);
    case 1:
        return CosineKernel(y0, y1);
    case 2:
        return -SineKernel(y0, y1);
    default:
        return -CosineKernel(y0, y1);
    }
}
