// Float comparison for the math tests: distance in units in the last place,
// with +0 and -0 counted as equal, and gtest assertions over whole records.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include "math/quat.h"
#include "math/vec3.h"

inline int64_t UlpDistance(float a, float b)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    // Map the sign-magnitude bit patterns onto one ordered integer line.
    const int64_t la = ia < 0 ? -(int64_t)(ia & 0x7fffffff) : (int64_t)ia;
    const int64_t lb = ib < 0 ? -(int64_t)(ib & 0x7fffffff) : (int64_t)ib;
    return la > lb ? la - lb : lb - la;
}

// Within maxUlps of expected, or within absTol of it (for results that are
// zero only up to rounding, where units in the last place mean nothing).
inline testing::AssertionResult FloatNear(float expected, float actual, int maxUlps, float absTol = 0.0f)
{
    if (std::isnan(expected) || std::isnan(actual)) {
        return testing::AssertionFailure() << "NaN: expected " << expected << ", got " << actual;
    }
    if (UlpDistance(expected, actual) <= maxUlps || std::fabs((double)expected - actual) <= absTol) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << std::hexfloat << "expected " << expected << ", got " << actual
                                       << std::defaultfloat << " (" << actual << ", "
                                       << UlpDistance(expected, actual) << " ulps)";
}

inline testing::AssertionResult Vec3Near(const Vec3& expected, const Vec3& actual, int maxUlps,
                                         float absTol = 0.0f)
{
    const float e[3] = {expected.x, expected.y, expected.z};
    const float a[3] = {actual.x, actual.y, actual.z};
    for (int i = 0; i < 3; ++i) {
        testing::AssertionResult r = FloatNear(e[i], a[i], maxUlps, absTol);
        if (!r) {
            return testing::AssertionFailure() << "component " << "xyz"[i] << ": " << r.message();
        }
    }
    return testing::AssertionSuccess();
}

inline testing::AssertionResult QuatNear(const Quat& expected, const Quat& actual, int maxUlps,
                                         float absTol = 0.0f)
{
    const float e[4] = {expected.w, expected.x, expected.y, expected.z};
    const float a[4] = {actual.w, actual.x, actual.y, actual.z};
    for (int i = 0; i < 4; ++i) {
        testing::AssertionResult r = FloatNear(e[i], a[i], maxUlps, absTol);
        if (!r) {
            return testing::AssertionFailure() << "component " << "wxyz"[i] << ": " << r.message();
        }
    }
    return testing::AssertionSuccess();
}

inline std::ostream& operator<<(std::ostream& os, const Vec3& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& os, const Quat& q)
{
    return os << "(" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
