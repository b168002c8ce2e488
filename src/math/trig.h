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
