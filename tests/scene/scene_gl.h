// Test-only: an 800 x 600 hidden GL window set up as the shell leaves it for
// the scene (viewport and perspective projection, modelview current), frame
// read-back, and the camera and projection math worked out independently of
// the code under test, so expected pixels come from geometry, not from it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gl/gl_headers.h"
#include "input/input.h"
#include "scene/scene.h"
#include "core/app_state.h"
#include "support/scene_window_test.h"

namespace scenetest {

const int kWidth = 800;
const int kHeight = 600;
const double kTop = 0.0049999998882413;
const double kRight = kTop * 4.0 / 3.0;
const double kNear = 0.01;
const double kFar = 500.0;
const double kPi = 3.141592653589793;

// The perspective the shell sets up at 800 x 600, done here by hand.
inline void SetPerspective()
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-kRight, kRight, -kTop, kTop, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

struct Rgb {
    int r, g, b;
};

inline Rgb Bytes(double r, double g, double b)
{
    return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
            static_cast<int>(std::lround(b * 255))};
}

const Rgb kBlack = {0, 0, 0};
const Rgb kFloor = Bytes(0.5333, 0, 0);
const Rgb kGreen = Bytes(0.4, 0.8, 0.3);
// The cube's three face pairs for a tint a = |mouseZ| / 1000.
inline Rgb TopBottom(double a) { return Bytes(a, 0.2, 0.3); }
inline Rgb FrontBack(double a) { return Bytes(0.2, a, 0.5); }
inline Rgb Sides(double a) { return Bytes(0.4, 0.6, a); }

inline bool Near(const Rgb& a, const Rgb& b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Rows bottom-up, as glReadPixels gives them.
struct Frame {
    std::vector<unsigned char> rgba;
    Rgb At(int x, int y) const
    {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    bool IsGreen(int x, int y) const { return Near(At(x, y), kGreen); }
};

inline Frame ReadFrame()
{
    Frame f;
    f.rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

inline int CountDifferences(const Frame& a, const Frame& b, int tolerance = 0)
{
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!Near(a.At(x, y), b.At(x, y), tolerance))
                ++n;
    return n;
}

struct P3 {
    double x, y, z;
};

struct Pixel {
    double x, y;  // window coordinates, y up
};

// Eye = Rx(pitch) * Ry(heading) * p, each turning counter-clockwise seen from
// the positive end of its axis. p is in the frame the camera rotation alone
// applies to: for cube points that is the cube point plus position.
inline P3 ToEye(const P3& p, double pitchDegrees, double headingDegrees)
{
    double h = headingDegrees * kPi / 180.0;
    double a = pitchDegrees * kPi / 180.0;
    P3 r = {std::cos(h) * p.x + std::sin(h) * p.z, p.y, -std::sin(h) * p.x + std::cos(h) * p.z};
    return {r.x, std::cos(a) * r.y - std::sin(a) * r.z, std::sin(a) * r.y + std::cos(a) * r.z};
}

inline Pixel Project(const P3& p, double pitchDegrees, double headingDegrees)
{
    P3 e = ToEye(p, pitchDegrees, headingDegrees);
    double xn = (kNear * e.x / -e.z) / kRight;
    double yn = (kNear * e.y / -e.z) / kTop;
    return {(xn + 1.0) * 0.5 * kWidth, (yn + 1.0) * 0.5 * kHeight};
}

// The window row of a canvas baseline y of the 800 x 600 overlay (y down).
inline int BaselineRow(double canvasY)
{
    return static_cast<int>(kHeight - canvasY);
}

// sceneState is constant-initialised, so this copy holds the start values.
inline const SceneState kStartState = sceneState;

// Creates the window once per test suite; each test starts from the scene's
// start values, a fresh perspective and a freshly made readout font.
class SceneGlTest : public SceneWindowTest {
protected:
    void SetUp() override
    {
        sceneState = kStartState;
        ResetSceneInputs();
        SetPerspective();
        ASSERT_EQ(1, SceneInit());
        // Under Wine the font conversion raises GL_OUT_OF_MEMORY for the
        // empty glyphs of the space characters; start each test clean.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        SceneCleanup();
        ReleaseSceneInputs();
        MSG message;
        while (PeekMessageA(&message, window_.window, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    void Update(int dx, int dy, int dz)
    {
        inputState.mouseSnapshot.deltaX = dx;
        inputState.mouseSnapshot.deltaY = dy;
        inputState.mouseSnapshot.deltaZ = dz;
        SceneUpdate(0.01f);
    }
    Frame Draw()
    {
        SceneDraw();
        return ReadFrame();
    }
    void ExpectColour(const Frame& f, const Pixel& p, const Rgb& expected, const char* what)
    {
        int x = static_cast<int>(std::floor(p.x));
        int y = static_cast<int>(std::floor(p.y));
        ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << what << " off screen at " << p.x << ", " << p.y;
        EXPECT_TRUE(Near(f.At(x, y), expected)) << what << " at (" << x << ", " << y << "): got " << f.At(x, y)
                                                << ", expected " << expected;
    }
};

}  // namespace scenetest
