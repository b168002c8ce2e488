// Quaternion operations: the tabled values, the matrix layout seen by
// glLoadMatrixf, round trips between representations, degenerate inputs and
// the aliasing each operation allows. Reference rotations are computed here
// in double from the definition q (0, v) q*.
#include <cmath>

#include <gtest/gtest.h>

#include "math/float_match.h"
#include "math/quat.h"

namespace {

const float kH = 0.70710677f;  // sqrt(1/2) as a float
const double kPi = 3.141592653589793;

struct D4 {
    double w, x, y, z;
};

D4 Mul(const D4& a, const D4& b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// The vector part of q (0, v) q* for a unit q.
Vec3 Rotate(const Quat& q, const Vec3& v)
{
    const D4 d = {q.w, q.x, q.y, q.z};
    const D4 c = {q.w, -q.x, -q.y, -q.z};
    const D4 r = Mul(Mul(d, {0, v.x, v.y, v.z}), c);
    return {(float)r.x, (float)r.y, (float)r.z};
}

// What OpenGL does with the matrix: element 4*column + row.
Vec3 Apply(const Matrix4& m, const Vec3& v)
{
    const float* e = m.m;
    return {(float)((double)e[0] * v.x + (double)e[4] * v.y + (double)e[8] * v.z),
            (float)((double)e[1] * v.x + (double)e[5] * v.y + (double)e[9] * v.z),
            (float)((double)e[2] * v.x + (double)e[6] * v.y + (double)e[10] * v.z)};
}

Quat Conjugate(const Quat& q)
{
    return {q.w, -q.x, -q.y, -q.z};
}

Quat Negate(const Quat& q)
{
    return {-q.w, -q.x, -q.y, -q.z};
}

Quat Unit(double w, double x, double y, double z)
{
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    return {(float)(w / n), (float)(x / n), (float)(y / n), (float)(z / n)};
}

// Unit quaternions of all kinds: the identity, quarter and half turns, and
// general ones whose largest component is w, x, y or z in turn.
const Quat kSamples[] = {
    {1, 0, 0, 0},
    {kH, 0, 0, kH},
    {0, 0, 1, 0},
    Unit(0.9, 0.3, -0.2, 0.1),
    Unit(0.1, 0.9, 0.3, 0.2),
    Unit(-0.1, 0.2, 0.9, -0.3),
    Unit(0.1, -0.3, 0.2, 0.9),
    Unit(-0.5, 0.5, -0.5, 0.5),
};

const Vec3 kProbes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.5f, 0.8f}};

TEST(QuatMatrix, IdentityGivesTheIdentityMatrix)
{
    Matrix4 m;
    QuatToMatrix({1, 0, 0, 0}, m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, m.m[i]) << "element " << i;
    }
}

// The quarter turn about z reaches OpenGL as the turn that takes +x to -y.
TEST(QuatMatrix, QuarterTurnAboutZ)
{
    Matrix4 m;
    QuatToMatrix({kH, 0, 0, kH}, m);
    const float expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(FloatNear(expected[i], m.m[i], 2, 1e-7f)) << "element " << i;
    }
    EXPECT_EQ(1.0f, m.m[10]);
    EXPECT_EQ(1.0f, m.m[15]);
}

// A non-unit q, element by element: the six products xx to zz are rounded
// to floats before they are summed, which changes six of these nine values.
TEST(QuatMatrix, ExactElementsOfAGeneralQuaternion)
{
    Matrix4 m;
    QuatToMatrix({-0.2f, 0.6f, 0.3f, 0.7f}, m);
    const float expected[16] = {-0x1.47ae1p-3f, 0x1.47ae14p-1f, 0x1.70a3d8p-1f, 0,
                                0x1.47ae18p-4f, -0x1.666666p-1f, 0x1.51eb86p-1f, 0,
                                0x1.eb852p-1f, 0x1.70a3d8p-3f, 0x1.99999p-4f, 0,
                                0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(FloatNear(expected[i], m.m[i], 0)) << "element " << i;
    }
}

// The cross products 2ab are held as floats, each the exact product rounded
// once: a huge factor beside a small one gives a finite element where doubling
// the huge one first would overflow, and two huge ones give the infinity.
TEST(QuatMatrix, CrossProductsAtTheEndsOfTheFloatRange)
{
    struct Case {
        const char* name;
        Quat q;
        int element;  // m[1] = xy - wz, m[2] = wy + xz, m[6] = yz - wx
        float expected;
    };
    const Case cases[] = {
        {"huge y, small x", {0, 1e-30f, 3e38f, 0}, 1, (float)(2.0 * 3e38f * 1e-30f)},
        {"huge x, small y", {0, 3e38f, 1e-30f, 0}, 1, (float)(2.0 * 3e38f * 1e-30f)},
        {"huge z, small x", {0, -1e-30f, 0, 3e38f}, 2, (float)(2.0 * 3e38f * -1e-30f)},
        {"huge z, small y", {0, 0, 2e-35f, -3e38f}, 6, (float)(2.0 * -3e38f * 2e-35f)},
        {"both huge", {0, 3e38f, 3e38f, 0}, 1, INFINITY},
        {"subnormal product", {0, 1e-20f, 3e-26f, 0}, 1, (float)(2.0 * 1e-20f * 3e-26f)},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        QuatToMatrix(c.q, m);
        EXPECT_EQ(c.expected, m.m[c.element]) << c.name;
    }
}

// OpenGL's view of the array is the rotation by the conjugate of q.
TEST(QuatMatrix, OpenGLReceivesTheConjugateRotation)
{
    for (const Quat& q : kSamples) {
        Matrix4 m;
        QuatToMatrix(q, m);
        for (const Vec3& v : kProbes) {
            EXPECT_TRUE(Vec3Near(Rotate(Conjugate(q), v), Apply(m, v), 8, 2e-7f)) << q << " on " << v;
        }
        for (int i = 3; i < 15; i += 4) {
            EXPECT_EQ(0.0f, m.m[i]);
            EXPECT_EQ(0.0f, m.m[12 + (i / 4)]);
        }
        EXPECT_EQ(1.0f, m.m[15]);
    }
}

struct FromMatrixCase {
    const char* name;
    float diagonal[3];
    float m1, m4;
    Quat q;
};

TEST(QuatMatrix, FromMatrixCases)
{
    const FromMatrixCase cases[] = {
        {"quarter turn about z by the trace", {0, 0, 1}, 1, -1, {kH, 0, 0, kH}},
        {"half turn about z", {-1, -1, 1}, 0, 0, {0, 0, 0, 1}},
        {"half turn about y", {-1, 1, -1}, 0, 0, {0, 0, 1, 0}},
        {"half turn about x", {1, -1, -1}, 0, 0, {0, 1, 0, 0}},
        {"all zero: the tie keeps x", {0, 0, 0}, 0, 0, {0, 0.5f, 0, 0}},
        {"y and z tie: y is kept", {-1, 0, 0}, 0, 0, {0, 0, kH, 0}},
    };
    for (const FromMatrixCase& c : cases) {
        Matrix4 m = {};
        m.m[0] = c.diagonal[0];
        m.m[5] = c.diagonal[1];
        m.m[10] = c.diagonal[2];
        m.m[1] = c.m1;
        m.m[4] = c.m4;
        m.m[15] = c.diagonal[0] == 0 && c.diagonal[1] == 0 && c.diagonal[2] == 0 ? 0.0f : 1.0f;
        Quat q = {9, 9, 9, 9};
        QuatFromMatrix(m, q);
        EXPECT_TRUE(QuatNear(c.q, q, 1)) << c.name;
    }
}

// The two conversions use opposite layouts: the round trip gives the
// conjugate, up to the sign that names the same rotation. Each branch of
// QuatFromMatrix is reached by one of the samples.
TEST(QuatMatrix, RoundTripGivesTheConjugate)
{
    for (const Quat& q : kSamples) {
        Matrix4 m;
        QuatToMatrix(q, m);
        Quat back;
        QuatFromMatrix(m, back);
        Quat expected = Conjugate(q);
        if (QuatDot(expected, back) < 0) {
            expected = Negate(expected);
        }
        EXPECT_TRUE(QuatNear(expected, back, 16, 1e-7f)) << q;
    }
}

struct AxisAngleCase {
    float ax, ay, az, angle;
    Quat q;
    int ulps;
};

TEST(QuatAxisAngle, FromAxisAngleCases)
{
    const AxisAngleCase cases[] = {
        {0, 1, 0, 90, {kH, 0, kH, 0}, 0},
        {3, -2, 7, 0, {1, 0, 0, 0}, 0},
        // The axis is not normalised.
        {0, 2, 0, 90, {kH, 0, 2 * kH, 0}, 0},
        // 1/180 held as a float makes the half turn slightly more than pi:
        // w = cos(pi/2 + 3.8e-8) instead of 6e-17.
        {0, 0, 1, 180, {-0x1.46b9c4p-25f, 0, 0, 1}, 0},
        {1, 0, 0, -90, {kH, -kH, 0, 0}, 0},
    };
    for (const AxisAngleCase& c : cases) {
        Quat q;
        QuatFromAxisAngle(q, c.ax, c.ay, c.az, c.angle);
        EXPECT_TRUE(QuatNear(c.q, q, c.ulps)) << c.ax << " " << c.ay << " " << c.az << " by " << c.angle;
    }
}

TEST(QuatAxisAngle, ToAxisAngleCases)
{
    const AxisAngleCase cases[] = {
        {0, 0, 1, 0, {1, 0, 0, 0}, 0},
        {0, 1, 0, 90, {kH, 0, kH, 0}, 4},
        {0, 1, 0, 270, {-kH, 0, kH, 0}, 4},
        {1, 0, 0, 180, {0, 1, 0, 0}, 4},
        {0.6f, 0, -0.8f, 180, {0, 0.6f, 0, -0.8f}, 4},
        // A vector part of squared length 1e-8 counts as none.
        {0, 0, 1, 0, {1, 1e-4f, 0, 0}, 0},
    };
    for (const AxisAngleCase& c : cases) {
        float ax = 9, ay = 9, az = 9, angle = 9;
        QuatToAxisAngle(c.q, ax, ay, az, angle);
        EXPECT_TRUE(Vec3Near({c.ax, c.ay, c.az}, {ax, ay, az}, c.ulps)) << c.q;
        EXPECT_TRUE(FloatNear(c.angle, angle, c.ulps)) << c.q;
    }
}

TEST(QuatAxisAngle, ScaleAngle)
{
    Quat q = {kH, 0, kH, 0};
    QuatScaleAngle(q, 2.0f);
    EXPECT_TRUE(QuatNear({0, 0, 1, 0}, q, 2, 1e-7f));

    Quat third;
    QuatFromAxisAngle(third, 0, 0, 1, 120);
    QuatScaleAngle(third, 0.25f);
    Quat expected;
    QuatFromAxisAngle(expected, 0, 0, 1, 30);
    EXPECT_TRUE(QuatNear(expected, third, 8));

    Quat tiny = {0.5f, 1e-4f, 0, 0};
    QuatScaleAngle(tiny, 3.0f);
    EXPECT_TRUE(QuatNear({1, 0, 0, 0}, tiny, 0));
}

TEST(QuatEuler, Cases)
{
    const float halfPi = (float)(kPi / 2);
    Quat q;
    QuatFromEuler(halfPi, 0, 0, q);
    EXPECT_TRUE(QuatNear({kH, kH, 0, 0}, q, 1));
    QuatFromEuler(halfPi, 0, halfPi, q);
    EXPECT_TRUE(QuatNear({0.5f, 0.5f, 0.5f, 0.5f}, q, 2));
    QuatFromEuler(0, 0, 0, q);
    EXPECT_TRUE(QuatNear({1, 0, 0, 0}, q, 0));
}

// qZ*qY*qX: the x turn first, the z turn last.
TEST(QuatEuler, MatchesTheProductOfAxisTurns)
{
    const float angles[][3] = {{0.3f, -1.1f, 2.0f}, {-2.5f, 0.7f, 0.1f}, {1.0f, 1.0f, -1.0f}};
    for (const auto& a : angles) {
        const Quat qx = {(float)std::cos(a[0] / 2.0), (float)std::sin(a[0] / 2.0), 0, 0};
        const Quat qy = {(float)std::cos(a[1] / 2.0), 0, (float)std::sin(a[1] / 2.0), 0};
        const Quat qz = {(float)std::cos(a[2] / 2.0), 0, 0, (float)std::sin(a[2] / 2.0)};
        Quat zy, zyx, q;
        QuatMultiply(qz, qy, zy);
        QuatMultiply(zy, qx, zyx);
        QuatFromEuler(a[0], a[1], a[2], q);
        EXPECT_TRUE(QuatNear(zyx, q, 16, 1e-7f)) << a[0] << " " << a[1] << " " << a[2];
    }
}

struct TwoVectorsCase {
    Vec3 u, v;
    Quat q;
};

TEST(QuatTwoVectors, Cases)
{
    const TwoVectorsCase cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {kH, 0, 0, kH}},
        {{0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {1, 0, 0, 0}},
        // Opposite along z: the axis (-uz, 0, ux).
        {{0, 0, 1}, {0, 0, -1}, {0, -1, 0, 0}},
        {{0, 0, -1}, {0, 0, 1}, {0, 1, 0, 0}},
        // Opposite elsewhere: the axis (-uy, ux, 0) over its length.
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1, 0}},
        {{0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}, {0, -0.8f, 0.6f, 0}},
        {{0, 0.6f, 0.8f}, {0, -0.6f, -0.8f}, {0, -1, 0, 0}},
    };
    for (const TwoVectorsCase& c : cases) {
        Quat q = {9, 9, 9, 9};
        QuatFromTwoVectors(c.u.x, c.u.y, c.u.z, c.v.x, c.v.y, c.v.z, q);
        EXPECT_TRUE(QuatNear(c.q, q, 1)) << c.u << " to " << c.v;
    }
}

// The result turns u into v, also for nearly opposite directions.
TEST(QuatTwoVectors, TurnsUIntoV)
{
    const Vec3 pairs[][2] = {
        {{0.36f, 0.48f, 0.8f}, {-0.8f, 0.6f, 0}},
        {{0, 1, 0}, {0.6f, 0, -0.8f}},
        {{0.6f, 0, 0.8f}, {-0.6f, 0, -0.8f}},
        {{0.6f, -0.8f, 0}, {-0.6f, 0.8f, 0}},
        {{1, 0, 0}, {-0.99f, 0.141067f, 0}},
    };
    for (const auto& p : pairs) {
        Quat q;
        QuatFromTwoVectors(p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, q);
        EXPECT_TRUE(FloatNear(1.0f, QuatLength(q), 8)) << p[0] << " to " << p[1];
        EXPECT_TRUE(Vec3Near(p[1], Rotate(q, p[0]), 16, 1e-6f)) << p[0] << " to " << p[1];
    }
}

struct ProductCase {
    Quat a, b, out;
};

TEST(QuatProduct, MultiplyCases)
{
    const ProductCase cases[] = {
        {{kH, kH, 0, 0}, {kH, 0, kH, 0}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {{kH, 0, kH, 0}, {kH, kH, 0, 0}, {0.5f, 0.5f, 0.5f, -0.5f}},
        {{1, 0, 0, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
        {{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, -1}},
        {{0, 0, 0, 0}, {kH, kH, 0, 0}, {0, 0, 0, 0}},
    };
    for (const ProductCase& c : cases) {
        Quat out;
        QuatMultiply(c.a, c.b, out);
        EXPECT_TRUE(QuatNear(c.out, out, 2)) << c.a << " * " << c.b;
    }
}

// As rotations, b is applied first and a second.
TEST(QuatProduct, MultiplyComposesRotations)
{
    for (const Quat& a : kSamples) {
        for (const Quat& b : kSamples) {
            Quat ab;
            QuatMultiply(a, b, ab);
            for (const Vec3& v : kProbes) {
                EXPECT_TRUE(Vec3Near(Rotate(a, Rotate(b, v)), Rotate(ab, v), 16, 4e-7f)) << a << " * " << b;
            }
        }
    }
}

// Callers are told to keep out apart from the inputs; an alias still gives
// the same product, because the sums are formed before out is written.
TEST(QuatProduct, MultiplyIntoAnInput)
{
    const Quat a = {kH, kH, 0, 0};
    const Quat b = {kH, 0, kH, 0};
    Quat a2 = a;
    QuatMultiply(a2, b, a2);
    EXPECT_TRUE(QuatNear({0.5f, 0.5f, 0.5f, 0.5f}, a2, 2));
    Quat b2 = b;
    QuatMultiply(a, b2, b2);
    EXPECT_TRUE(QuatNear({0.5f, 0.5f, 0.5f, 0.5f}, b2, 2));
}

TEST(QuatProduct, AddAndSub)
{
    Quat out;
    QuatAdd({1, 0, 0, 0}, {0, 0, 0, 1}, out);
    EXPECT_TRUE(QuatNear({kH, 0, 0, kH}, out, 1));
    QuatSub({0.5f, 0.25f, -1, 2}, {0.5f, 0.25f, -1, 2}, out);
    EXPECT_TRUE(QuatNear({0, 0, 0, 0}, out, 0));
    QuatSub({1, 0, 0, 0}, {0, 0, 0, 1}, out);
    EXPECT_TRUE(QuatNear({kH, 0, 0, -kH}, out, 1));
    Quat a = {3, 0, 4, 0};
    QuatAdd(a, a, a);
    EXPECT_TRUE(QuatNear({0.6f, 0, 0.8f, 0}, a, 1));
}

// The quotient divides by the squared length of b: for unit quaternions it
// is a * b^-1, also for a quarter turn (whose cos of the whole angle is 0).
TEST(QuatProduct, DivideUndoesMultiply)
{
    for (const Quat& a : kSamples) {
        for (const Quat& b : kSamples) {
            Quat q, back;
            QuatDivide(a, b, q);
            QuatMultiply(q, b, back);
            if (QuatDot(a, back) < 0) {
                back = Negate(back);
            }
            EXPECT_TRUE(QuatNear(a, back, 16, 2e-7f)) << a << " / " << b;
        }
    }
}

TEST(QuatProduct, DivideCases)
{
    const ProductCase cases[] = {
        {{1, 0, 0, 0}, {kH, 0, 0, kH}, {kH, 0, 0, -kH}},
        {{kH, 0, 0, kH}, {kH, 0, 0, kH}, {1, 0, 0, 0}},
        // The product is normalised before the division by |b|^2 = 4.
        {{1, 0, 0, 0}, {2, 0, 0, 0}, {0.25f, 0, 0, 0}},
        {{0, 0, 1, 0}, {0, 0, 2, 0}, {0.25f, 0, 0, 0}},
    };
    for (const ProductCase& c : cases) {
        Quat out;
        QuatDivide(c.a, c.b, out);
        EXPECT_TRUE(QuatNear(c.out, out, 2, 1e-7f)) << c.a << " / " << c.b;
        Quat a = c.a;
        QuatDivide(a, c.b, a);
        EXPECT_TRUE(QuatNear(c.out, a, 2, 1e-7f)) << "into a: " << c.a << " / " << c.b;
        Quat b = c.b;
        QuatDivide(c.a, b, b);
        EXPECT_TRUE(QuatNear(c.out, b, 2, 1e-7f)) << "into b: " << c.a << " / " << c.b;
    }
}

TEST(QuatProduct, Square)
{
    Quat out;
    QuatSquare({kH, kH, 0, 0}, out);
    EXPECT_TRUE(QuatNear({0, 1, 0, 0}, out, 2, 1e-7f));
    QuatSquare({1, 2, 3, 4}, out);
    EXPECT_TRUE(QuatNear({-28, 4, 6, 8}, out, 0));
}

struct HalfAngleCase {
    Quat in, out;
};

TEST(QuatHalfAngleMap, Cases)
{
    const HalfAngleCase cases[] = {
        {{1, 0, 0, 0}, {kH, 0, kH, 0}},
        {{0, 1, 0, 0}, {0, kH, kH, 0}},
        {{1, 0, 0, 1}, {1, 0, 1, 1}},
        {{2, 0, 0, 0}, {0.5f, 0, 0.5f, 0}},
    };
    for (const HalfAngleCase& c : cases) {
        Quat out = {9, 9, 9, 9};
        QuatHalfAngleMap(c.in, out);
        EXPECT_TRUE(QuatNear(c.out, out, 1)) << c.in;
        Quat same = c.in;
        QuatHalfAngleMap(same, same);
        EXPECT_TRUE(QuatNear(c.out, same, 1)) << "in place " << c.in;
    }
}

TEST(QuatUnit, InverseAndConjugate)
{
    Quat q = {kH, 0, kH, 0};
    QuatInverse(q);
    EXPECT_TRUE(QuatNear({kH, 0, -kH, 0}, q, 1));
    q = {2, 0, 0, 0};
    QuatInverse(q);
    EXPECT_TRUE(QuatNear({0.5f, 0, 0, 0}, q, 0));
    q = {1, 1, 1, 1};
    QuatInverse(q);
    EXPECT_TRUE(QuatNear({0.25f, -0.25f, -0.25f, -0.25f}, q, 0));

    Quat dst;
    QuatUnitConjugate({0, 0, 0, 2}, dst);
    EXPECT_TRUE(QuatNear({0, 0, 0, -1}, dst, 0));
    q = {3, 0, 4, 0};
    QuatUnitConjugate(q, q);
    EXPECT_TRUE(QuatNear({0.6f, 0, -0.8f, 0}, q, 1));
    QuatUnitConjugate({0, 0, 0, 0}, dst);
    EXPECT_TRUE(QuatNear({0, 0, 0, 0}, dst, 0));
}

TEST(QuatUnit, NormalizeCopyDotLength)
{
    Quat q = {0, 0, 0, 0};
    QuatNormalize(q);
    EXPECT_TRUE(QuatNear({0, 0, 0, 0}, q, 0));
    q = {2, 0, 0, 0};
    QuatNormalize(q);
    EXPECT_TRUE(QuatNear({1, 0, 0, 0}, q, 0));
    q = {1e-30f, 0, -1e-30f, 0};
    QuatNormalize(q);
    EXPECT_TRUE(QuatNear({kH, 0, -kH, 0}, q, 1));

    const Quat src = {1, -2, 3, -4};
    Quat dst;
    QuatCopy(src, dst);
    EXPECT_TRUE(QuatNear(src, dst, 0));
    EXPECT_EQ(30.0f, QuatDot(src, src));
    EXPECT_EQ(2.0f, QuatLength({1, 1, 1, 1}));
    EXPECT_EQ(-2.0f, QuatDot({1, 1, 1, 1}, {-1, 0, 2, -3}));
}

struct InterpolationCase {
    Quat a, b;
    float t;
    Quat slerp, lerp;
};

TEST(QuatInterpolation, Cases)
{
    const Quat z90 = {kH, 0, 0, kH};
    const Quat s = kSamples[3];
    const InterpolationCase cases[] = {
        {{1, 0, 0, 0}, {0, 0, 0, 1}, 0.5f, {kH, 0, 0, kH}, {0.5f, 0, 0, 0.5f}},
        // The shorter arc: -b is the same rotation as b.
        {{1, 0, 0, 0}, Negate(z90), 0.5f, {0.9238795f, 0, 0, 0.38268343f}, {0.85355339f, 0, 0, 0.35355339f}},
        {{1, 0, 0, 0}, z90, 0.0f, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {{1, 0, 0, 0}, z90, 1.0f, z90, z90},
        // t is not clamped: twice a quarter turn is a half turn.
        {{1, 0, 0, 0}, z90, 2.0f, {0, 0, 0, 1}, {(float)(2.0 * kH - 1.0), 0, 0, (float)(2.0 * kH)}},
        {s, s, 0.3f, s, s},
        {s, Negate(s), 0.7f, s, s},
    };
    for (const InterpolationCase& c : cases) {
        Quat out;
        QuatSlerp(c.a, c.b, c.t, out);
        EXPECT_TRUE(QuatNear(c.slerp, out, 4, 1e-7f)) << "slerp " << c.a << " " << c.b << " at " << c.t;
        QuatLerp(c.a, c.b, c.t, out);
        EXPECT_TRUE(QuatNear(c.lerp, out, 4, 1e-7f)) << "lerp " << c.a << " " << c.b << " at " << c.t;
    }
}

// Slerp keeps unit length and turns at a steady rate along the arc.
TEST(QuatInterpolation, SlerpFollowsTheArc)
{
    Quat z120;
    QuatFromAxisAngle(z120, 0, 0, 1, 120);
    for (int i = 0; i <= 8; ++i) {
        const float t = i / 8.0f;
        Quat out, expected;
        QuatSlerp({1, 0, 0, 0}, z120, t, out);
        QuatFromAxisAngle(expected, 0, 0, 1, 120 * t);
        EXPECT_TRUE(QuatNear(expected, out, 8, 1e-7f)) << "t " << t;
    }
}

TEST(QuatInterpolation, OutputMayBeAnInput)
{
    Quat a = {1, 0, 0, 0};
    QuatSlerp(a, {0, 0, 0, 1}, 0.5f, a);
    EXPECT_TRUE(QuatNear({kH, 0, 0, kH}, a, 1));
    Quat b = {0, 0, 0, 1};
    QuatLerp({1, 0, 0, 0}, b, 0.5f, b);
    EXPECT_TRUE(QuatNear({0.5f, 0, 0, 0.5f}, b, 0));
}

TEST(QuatExpLog, Cases)
{
    const float halfPi = (float)(kPi / 2);
    Quat out;
    QuatExp({123, halfPi, 0, 0}, out);
    EXPECT_TRUE(QuatNear({0, 1, 0, 0}, out, 1, 1e-7f));
    QuatExp({5, 0, 0, 0}, out);
    EXPECT_TRUE(QuatNear({1, 0, 0, 0}, out, 0));

    QuatLog({1, 0, 0, 0}, out);
    EXPECT_TRUE(QuatNear({0, 0, 0, 0}, out, 0));
    QuatLog({0, 1, 0, 0}, out);
    EXPECT_TRUE(QuatNear({0, 1.5707964f, 0, 0}, out, 0));
    QuatLog({-kH, kH, 0, 0}, out);
    EXPECT_TRUE(QuatNear({0, -0.7853982f, 0, 0}, out, 1));
    Quat back;
    QuatExp(out, back);
    EXPECT_TRUE(QuatNear({kH, -kH, 0, 0}, back, 1));
}

TEST(QuatExpLog, ExpUndoesLog)
{
    for (const Quat& sample : kSamples) {
        const Quat q = sample.w < 0 ? Negate(sample) : sample;
        if (q.w == 0) {
            continue;
        }
        Quat log, back;
        QuatLog(q, log);
        EXPECT_EQ(0.0f, log.w);
        QuatExp(log, back);
        EXPECT_TRUE(QuatNear(q, back, 8, 1e-7f)) << q;
        Quat same = q;
        QuatLog(same, same);
        QuatExp(same, same);
        EXPECT_TRUE(QuatNear(back, same, 0)) << "in place " << q;
    }
}

}
