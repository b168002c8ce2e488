// Vec3 operations: exact 32-bit results where the arithmetic fixes them,
// the order and width of sums, the float-held turn constants, degenerate
// lengths and the aliasing each operation allows.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math/float_match.h"
#include "math/vec3.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Vec3Arithmetic, ComponentOperations)
{
    const Vec3 a = {1.5f, -2.0f, 3.25f};
    const Vec3 b = {0.5f, 4.0f, -1.25f};
    Vec3 r;
    Vec3Sub(r, a, b);
    EXPECT_TRUE(Vec3Near({1.0f, -6.0f, 4.5f}, r, 0));
    Vec3Add(r, a, b);
    EXPECT_TRUE(Vec3Near({2.0f, 2.0f, 2.0f}, r, 0));
    Vec3Copy(r, a);
    EXPECT_TRUE(Vec3Near(a, r, 0));
    EXPECT_TRUE(Vec3Near({1.5f, -2.0f, 3.25f}, a, 0));
    Vec3Scale(r, -2.0f);
    EXPECT_TRUE(Vec3Near({-3.0f, 4.0f, -6.5f}, r, 0));
}

TEST(Vec3Arithmetic, DestinationMayBeAnInput)
{
    Vec3 a = {1.0f, 2.0f, 3.0f};
    const Vec3 b = {10.0f, 20.0f, 30.0f};
    Vec3Add(a, a, b);
    EXPECT_TRUE(Vec3Near({11.0f, 22.0f, 33.0f}, a, 0));
    Vec3 c = {1.0f, 2.0f, 3.0f};
    Vec3Sub(c, b, c);
    EXPECT_TRUE(Vec3Near({9.0f, 18.0f, 27.0f}, c, 0));
}

struct DotCase {
    Vec3 a, b;
    float dot;
};

// The huge case overflows float products and cancels only when the x and y
// products are summed first and the sum is carried in double: z's 1 survives
// in the wrong order, and float products give infinity minus infinity.
TEST(Vec3Measure, DotSumsInWrittenOrderInDouble)
{
    const DotCase cases[] = {
        {{1, 2, 3}, {4, 5, 6}, 32.0f},
        {{1, 0, 0}, {0, 1, 0}, 0.0f},
        {{1e20f, -1e20f, 1.0f}, {1e20f, 1e20f, 1.0f}, 1.0f},
        {{1e20f, 1.0f, -1e20f}, {1e20f, 1.0f, 1e20f}, 0.0f},
    };
    for (const DotCase& c : cases) {
        EXPECT_TRUE(FloatNear(c.dot, Vec3Dot(c.a, c.b), 0)) << c.a << " . " << c.b;
    }
}

TEST(Vec3Measure, Length)
{
    EXPECT_EQ(5.0f, Vec3Length({3, 4, 0}));
    EXPECT_EQ(0.0f, Vec3Length({0, 0, 0}));
    EXPECT_EQ(13.0f, Vec3Length({-3, -4, 12}));
}

// Lengths whose square a float cannot hold still measure correctly.
TEST(Vec3Measure, LengthOutsideTheRangeOfTheSquare)
{
    EXPECT_TRUE(FloatNear(5e20f, Vec3Length({3e20f, 4e20f, 0}), 1));
    EXPECT_TRUE(FloatNear(5e-25f, Vec3Length({0, -3e-25f, 4e-25f}), 1));
}

struct NormalizeCase {
    Vec3 in;
    Vec3 out;
};

TEST(Vec3Normalize, Cases)
{
    const NormalizeCase cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 0}},
        {{kNaN, 1, 0}, {0, 0, 0}},
        // Divided by the float length 0x1.854bfcp+2, not multiplied by its
        // reciprocal (z would be 0x1.f908ap-1) nor divided by the double
        // length (same z).
        {{1, 0, 6}, {0x1.50b06ap-3f, 0, 0x1.f9089ep-1f}},
        // Beyond the range of a float square: the direction is kept.
        {{3e20f, 0, -4e20f}, {0.6f, 0, -0.8f}},
        {{1e-30f, 0, 0}, {1, 0, 0}},
    };
    for (const NormalizeCase& c : cases) {
        Vec3 out = {7, 7, 7};
        Vec3Normalize(out, c.in);
        EXPECT_TRUE(Vec3Near(c.out, out, 0)) << "normalize " << c.in;
        Vec3 same = c.in;
        Vec3Normalize(same, same);
        EXPECT_TRUE(Vec3Near(c.out, same, 0)) << "in place " << c.in;
    }
}

TEST(Vec3ToUnitRange, Cases)
{
    const NormalizeCase cases[] = {
        {{3, 4, 0}, {0.8f, 0.9f, 0.5f}},
        {{0, 0, -2}, {0.5f, 0.5f, 0}},
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {{0, 7, 0}, {0.5f, 1, 0.5f}},
    };
    for (const NormalizeCase& c : cases) {
        Vec3 v = c.in;
        Vec3ToUnitRange(v);
        EXPECT_TRUE(Vec3Near(c.out, v, 0)) << c.in;
    }
}

enum class Axis { X, Y, Z };

struct TurnCase {
    Axis axis;
    Vec3 in;
    float angle;
    Vec3 out;
};

// cos(90 * 0.0174532f) as a float is 8.394071e-06 = 0x1.19a886p-17, the
// trace of the float degree factor; sin is exactly 1.
const float kCos90 = 0x1.19a886p-17f;

TEST(Vec3Turn, Cases)
{
    const TurnCase cases[] = {
        {Axis::Z, {1, 0, 0}, 90, {kCos90, 1, 0}},
        {Axis::Y, {1, 0, 0}, 90, {kCos90, 0, -1}},
        {Axis::X, {0, 1, 0}, 90, {0, kCos90, -1}},
        // The third component is left alone.
        {Axis::Z, {1, 0, 5}, 90, {kCos90, 1, 5}},
        {Axis::Y, {1, 5, 0}, 90, {kCos90, 5, -1}},
        {Axis::X, {5, 1, 0}, 90, {5, kCos90, -1}},
        // Sums of products by the float-held cosine 0x1.bb67dep-1 and sine
        // 0x1.ffff5ep-2 of 30 degrees; the double cosine and sine would give
        // 0x1.e5aa54p+1 and 0x1.6db3cp+3.
        {Axis::Z, {9, 8, 2}, 30, {0x1.e5aa56p+1f, 0x1.6db3c2p+3f, 2}},
        {Axis::Z, {3, -2, 1}, 0, {3, -2, 1}},
        {Axis::Y, {3, -2, 1}, 0, {3, -2, 1}},
        {Axis::X, {3, -2, 1}, 0, {3, -2, 1}},
    };
    for (const TurnCase& c : cases) {
        Vec3 v = c.in;
        switch (c.axis) {
        case Axis::X: Vec3RotateX(v, c.angle); break;
        case Axis::Y: Vec3RotateY(v, c.angle); break;
        case Axis::Z: Vec3RotateZ(v, c.angle); break;
        }
        EXPECT_TRUE(Vec3Near(c.out, v, 0)) << "axis " << (int)c.axis << " " << c.in << " by " << c.angle;
    }
}

// A full circle in 36 steps comes back near the start, and each turn keeps
// the length: catches a changed component read after it was overwritten.
TEST(Vec3Turn, StepsAroundTheCircleKeepTheLength)
{
    Vec3 v = {0.6f, -0.8f, 0.0f};
    Vec3 w = {0.0f, 0.6f, -0.8f};
    for (int i = 0; i < 36; ++i) {
        Vec3RotateZ(v, 10.0f);
        Vec3RotateX(w, 10.0f);
        ASSERT_TRUE(FloatNear(1.0f, Vec3Length(v), 32));
        ASSERT_TRUE(FloatNear(1.0f, Vec3Length(w), 32));
    }
    EXPECT_TRUE(Vec3Near({0.6f, -0.8f, 0.0f}, v, 0, 2e-4f));
    EXPECT_TRUE(Vec3Near({0.0f, 0.6f, -0.8f}, w, 0, 2e-4f));
}

struct CrossCase {
    Vec3 a, b, out;
};

TEST(Vec3Cross, Cases)
{
    const CrossCase cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{2, 3, 4}, {2, 3, 4}, {0, 0, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const CrossCase& c : cases) {
        Vec3 out;
        Vec3Cross(out, c.a, c.b);
        EXPECT_TRUE(Vec3Near(c.out, out, 0)) << c.a << " x " << c.b;
    }
}

struct TriangleCase {
    Vec3 p0, p1, p2, normal;
};

TEST(TriangleNormal, Cases)
{
    const TriangleCase cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 4}},
        {{1, 1, 1}, {1, 2, 1}, {1, 1, 3}, {2, 0, 0}},
    };
    for (const TriangleCase& c : cases) {
        Vec3 n;
        TriangleNormal(n, c.p0, c.p1, c.p2);
        EXPECT_TRUE(Vec3Near(c.normal, n, 0)) << c.p0 << c.p1 << c.p2;
        Vec3 points[3] = {c.p0, c.p1, c.p2};
        for (Vec3& p : points) {
            const Vec3 saved = p;
            TriangleNormal(p, points[0], points[1], points[2]);
            EXPECT_TRUE(Vec3Near(c.normal, p, 0)) << "written over a point";
            p = saved;
        }
    }
}

}
