// The camera matrix that SceneDraw loads, checked against Rx(pitch) *
// Ry(heading) built here, and the camera helpers other scenes use.
#include "scene/camera.h"
#include "scene/scene_gl.h"

using namespace scenetest;

namespace {

// Checks the camera code against expected values worked out separately, mostly in double. The
// fixture tests load a matrix into OpenGL, read it back with glGetFloatv and compare its columns,
// or the direction it sends to the eye's -z. The plain tests run without the fixture and call the
// quaternion and translation helpers directly, comparing components one by one.
class CameraMatrixTest : public SceneGlTest {};

// Eye = Rx(pitch) * Ry(heading) * world; OpenGL's array is column-major.
TEST_F(CameraMatrixTest, LoadsPitchTimesHeadingAndReplacesTheMatrix)
{
    struct Case {
        float pitch, heading;
    };
    const Case cases[] = {{0, 0}, {0, 90}, {90, 0}, {-90, 0}, {30, 45}, {-45, 450}, {12.5f, -200}, {90, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " heading " << c.heading);
        glLoadIdentity();
        // Leftover state on purpose: if the load multiplied onto the current matrix instead of
        // replacing it, 5, 6, 7 would remain in elements 12 to 14.
        glTranslatef(5.0f, 6.0f, 7.0f);
        glRotatef(33.0f, 1.0f, 1.0f, 0.0f);
        LoadCameraMatrix(c.pitch, c.heading);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const P3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int col = 0; col < 3; ++col) {
            P3 e = ToEye(axes[col], c.pitch, c.heading);
            // A unit axis times the matrix gives that axis's column, so world +y must match m[4],
            // m[5] and m[6].
            EXPECT_NEAR(e.x, m[col * 4 + 0], 1e-6) << "column " << col;
            EXPECT_NEAR(e.y, m[col * 4 + 1], 1e-6) << "column " << col;
            EXPECT_NEAR(e.z, m[col * 4 + 2], 1e-6) << "column " << col;
            EXPECT_EQ(0.0f, m[col * 4 + 3]);
        }
        EXPECT_EQ(0.0f, m[12]);
        EXPECT_EQ(0.0f, m[13]);
        EXPECT_EQ(0.0f, m[14]);
        EXPECT_EQ(1.0f, m[15]);
    }
    glLoadIdentity();
}

// With heading h and pitch p the line of sight is (sin h cos p, -sin p,
// -cos h cos p): that world direction must land on the eye's -z.
TEST_F(CameraMatrixTest, LineOfSightFollowsHeadingAndPitch)
{
    struct Case {
        float pitch, heading;
        P3 sight;
    };
    auto sight = [](double pitch, double heading) {
        double p = pitch * kPi / 180.0, h = heading * kPi / 180.0;
        return P3{std::sin(h) * std::cos(p), -std::sin(p), -std::cos(h) * std::cos(p)};
    };
    // The first six directions are written by hand, so they don't depend on the lambda; the other
    // four use it. For pitch 20, heading 30 it gives about (0.470, -0.342, -0.814).
    const Case cases[] = {{0, 0, {0, 0, -1}},           {0, 90, {1, 0, 0}},           {0, 180, {0, 0, 1}},
                          {90, 0, {0, -1, 0}},          {-90, 0, {0, 1, 0}},          {0, 450, {1, 0, 0}},
                          {20, 30, sight(20, 30)},      {-15, -25, sight(-15, -25)}, {60, 200, sight(60, 200)},
                          {-40, 135, sight(-40, 135)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " heading " << c.heading);
        LoadCameraMatrix(c.pitch, c.heading);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // Row r, column c sits at m[c * 4 + r]. The translation column is left out because a
        // direction has no position.
        double ex = m[0] * c.sight.x + m[4] * c.sight.y + m[8] * c.sight.z;
        double ey = m[1] * c.sight.x + m[5] * c.sight.y + m[9] * c.sight.z;
        double ez = m[2] * c.sight.x + m[6] * c.sight.y + m[10] * c.sight.z;
        EXPECT_NEAR(0.0, ex, 1e-6);
        EXPECT_NEAR(0.0, ey, 1e-6);
        EXPECT_NEAR(-1.0, ez, 1e-6);
    }
    glLoadIdentity();
}

// Takes w first. The sign counts: q and -q are the same rotation, but only the expected one
// passes.
void ExpectQuat(double w, double x, double y, double z, const Quat& q, double tolerance)
{
    EXPECT_NEAR(w, q.w, tolerance);
    EXPECT_NEAR(x, q.x, tolerance);
    EXPECT_NEAR(y, q.y, tolerance);
    EXPECT_NEAR(z, q.z, tolerance);
}

TEST(CameraHelpers, QuatAboutEachAxis)
{
    // Cosine and sine of 45 degrees, since a quaternion holds half the angle of its 90-degree
    // turn.
    const double h = 0.70710677;
    // The nines make a component that a helper fails to write show up.
    Quat q = {9, 9, 9, 9};
    EXPECT_EQ(&q, &QuatAboutX(q, 90.0f));
    ExpectQuat(h, h, 0, 0, q, 1e-6);
    EXPECT_EQ(&q, &QuatAboutY(q, 90.0f));
    ExpectQuat(h, 0, h, 0, q, 1e-6);
    EXPECT_EQ(&q, &QuatAboutZ(q, 90.0f));
    ExpectQuat(h, 0, 0, h, q, 1e-6);
    // Half of -180 is -90, so w is 0 and z is -1.
    QuatAboutZ(q, -180.0f);
    ExpectQuat(0, 0, 0, -1, q, 1e-6);
    QuatAboutY(q, 0.0f);
    ExpectQuat(1, 0, 0, 0, q, 0);
}

// Hamilton product, in double.
void Multiply(const double a[4], const double b[4], double out[4])
{
    // Index 0 is w. The result must not share storage with a or b, whose elements are still read
    // after out[0] is written.
    out[0] = a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
    out[1] = a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2];
    out[2] = a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1];
    out[3] = a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0];
}

// The inverse of qZ(roll) * qY(heading) * qX(pitch). The degree factor is a
// little short of pi/180, so results agree to about 1e-5 only.
TEST(CameraHelpers, CameraQuatFromEulerInvertsRollHeadingPitch)
{
    struct Case {
        float first, second, third;
    };
    const Case cases[] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {30, 20, 10}, {-120, 45, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ", " << c.second << ", " << c.third);
        auto half = [](float degrees) { return degrees * kPi / 360.0; };
        // The second angle turns about x, the first about y and the third about z.
        double qx[4] = {std::cos(half(c.second)), std::sin(half(c.second)), 0, 0};
        double qy[4] = {std::cos(half(c.first)), 0, std::sin(half(c.first)), 0};
        double qz[4] = {std::cos(half(c.third)), 0, 0, std::sin(half(c.third))};
        double zy[4], zyx[4];
        Multiply(qz, qy, zy);
        Multiply(zy, qx, zyx);
        Quat q = {9, 9, 9, 9};
        EXPECT_EQ(&q, &CameraQuatFromEuler(q, c.first, c.second, c.third));
        // The inverse of a unit quaternion is its conjugate, hence the negated x, y and z.
        ExpectQuat(zyx[0], -zyx[1], -zyx[2], -zyx[3], q, 2e-5);
    }
    Quat q;
    CameraQuatFromEuler(q, 90, 0, 0);
    ExpectQuat(0.70710677, 0, -0.70710677, 0, q, 2e-5);
}

// Always the fixed translation (0, 0, -4); the rest of the matrix is kept.
TEST(CameraHelpers, SetMatrixTranslationWritesTheFixedColumn)
{
    Matrix4 m;
    // Distinct values 1 to 16 expose any element that is moved or overwritten; only 13, 14 and 15,
    // at indices 12 to 14, may change.
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i + 1);
    EXPECT_EQ(&m, &SetMatrixTranslation(m));
    for (int i = 0; i < 16; ++i) {
        float expected = i == 12 ? 0.0f : i == 13 ? 0.0f : i == 14 ? -4.0f : static_cast<float>(i + 1);
        EXPECT_EQ(expected, m.m[i]) << "element " << i;
    }
}

}  // namespace
