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
/// near the zeros of the x87 functions. The arc cosine (ArcCos) is taken
/// where it is the same for 32- and 64-bit builds.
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

/// Arc cosine of x, in radians, for the library and its reference alike.
/// MinGW-w64 takes the double acos from msvcrt.dll, the platform's, whose
/// last bit differs between its 32- and 64-bit builds (Wine 8's: 7.6 % of
/// the arguments in [-1, 1] one unit apart), so slerp and the axis-angle
/// conversion would differ by width.
/// The long double one is MinGW-w64's own x87 code, linked into the program
/// and the same for both widths; rounded to double it is within a unit in the
/// last place. With MSVC long double is double, and this is the CRT's acos.
inline double ArcCos(double x)
{
    return (double)std::acos((long double)x);
}
