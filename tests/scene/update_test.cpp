// SceneUpdate driven through the input record the way the main loop leaves
// it after a poll: the mouse snapshot and a key-state array of the test's own.
// The quit request is seen as WM_QUIT in the queue of a window of the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "input/input.h"
#include "scene/scene.h"
#include "core/app_state.h"

namespace {

// sceneState is constant-initialised, so this copy holds the start values.
const SceneState kStartState = sceneState;

std::string Line(int i)
{
    return sceneState.readoutLines[i];
}

class SceneUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window_ = CreateWindowExA(0, "STATIC", "scene update test", WS_POPUP, 0, 0, 16, 16, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
        ASSERT_NE(nullptr, window_);
    }
    static void TearDownTestSuite()
    {
        DestroyWindow(window_);
        window_ = NULL;
    }

    void SetUp() override
    {
        sceneState = kStartState;
        std::memset(keys_, 0, sizeof(keys_));
        std::memset(&inputState.mouseSnapshot, 0, sizeof(inputState.mouseSnapshot));
        inputState.keyState = keys_;
        appState.window = window_;
        DrainQuits();
    }
    void TearDown() override
    {
        inputState.keyState = nullptr;
        DrainQuits();
    }

    void Mouse(int dx, int dy, int dz)
    {
        inputState.mouseSnapshot.deltaX = dx;
        inputState.mouseSnapshot.deltaY = dy;
        inputState.mouseSnapshot.deltaZ = dz;
    }
    void Hold(int key, bool down) { keys_[key] = down ? 0x80 : 0; }
    void ReleaseAllKeys() { std::memset(keys_, 0, sizeof(keys_)); }

    static int DrainQuits()
    {
        int count = 0;
        MSG message;
        while (PeekMessageA(&message, window_, WM_QUIT, WM_QUIT, PM_REMOVE))
            ++count;
        return count;
    }

    static HWND window_;
    unsigned char keys_[256];
};

HWND SceneUpdateTest::window_ = NULL;

TEST_F(SceneUpdateTest, StartValues)
{
    EXPECT_EQ(1, sceneState.readoutVisible);
    EXPECT_EQ(0u, sceneState.readoutFont);
    EXPECT_EQ(180, sceneState.halfTurnDegrees);
    EXPECT_EQ(0.1f, sceneState.moveStep);
    EXPECT_EQ(0.5f, sceneState.mouseSensitivity);
    EXPECT_EQ(0.0f, sceneState.position.x);
    EXPECT_EQ(0.0f, sceneState.position.y);
    EXPECT_EQ(0.0f, sceneState.position.z);
    EXPECT_EQ(0, sceneState.mouseX);
    EXPECT_EQ(0, sceneState.mouseY);
    EXPECT_EQ(0, sceneState.mouseZ);
    for (int i = 0; i < kReadoutLineCount; ++i)
        EXPECT_EQ("", Line(i)) << "line " << i;
}

TEST_F(SceneUpdateTest, FormatsAllElevenLinesInOrder)
{
    Mouse(21, -9, 240);
    inputState.mouseSnapshot.leftButton = 1;
    inputState.mouseSnapshot.middleButton = 0;
    inputState.mouseSnapshot.rightButton = 1;
    sceneState.position = {3.4f, 0.0f, -7.6f};
    SceneUpdate(0.016f);
    const char* expected[kReadoutLineCount] = {
        "Pos X: 3",         "Pos Y: 0",          "Pos Z: -8",        "Mouse X: 10",
        "Mouse Y: -4",      "Mouse Z: 240",      "Left Button: 1",   "Right Button: 1",
        "Middle Button: 0", "Cam_Heading: 10",   "Cam_Pitch: -4",
    };
    for (int i = 0; i < kReadoutLineCount; ++i)
        EXPECT_EQ(expected[i], Line(i)) << "line " << i;

    inputState.mouseSnapshot.leftButton = 0;
    inputState.mouseSnapshot.middleButton = 1;
    inputState.mouseSnapshot.rightButton = 0;
    SceneUpdate(0.016f);
    EXPECT_EQ("Left Button: 0", Line(6));
    EXPECT_EQ("Right Button: 0", Line(7));
    EXPECT_EQ("Middle Button: 1", Line(8));
}

// Mouse motion is halved and rounded to the nearest integer, ties to even;
// the wheel is taken as it comes.
TEST_F(SceneUpdateTest, MouseMotionScalesByHalfRoundingTiesToEven)
{
    struct Case {
        int delta;
        int scaled;
    };
    const Case cases[] = {{1, 0}, {-1, 0}, {2, 1},  {3, 2},   {5, 2},   {7, 4},
                          {9, 4}, {-3, -2}, {-5, -2}, {-7, -4}, {170, 85}, {-61, -30}};
    for (const Case& c : cases) {
        SetUp();
        Mouse(c.delta, c.delta, c.delta);
        SceneUpdate(0.01f);
        EXPECT_EQ(static_cast<float>(c.scaled), sceneState.heading) << "delta " << c.delta;
        EXPECT_EQ(static_cast<float>(c.scaled), sceneState.pitch) << "delta " << c.delta;
        EXPECT_EQ(c.scaled, sceneState.mouseY) << "delta " << c.delta;
        EXPECT_EQ(c.scaled > 0 ? c.scaled : 0, sceneState.mouseX) << "delta " << c.delta;
        EXPECT_EQ(c.delta, sceneState.mouseZ) << "delta " << c.delta;
    }
}

// mouseX stays within 0 ... 799 while the heading takes every scaled step.
TEST_F(SceneUpdateTest, MouseXHeldInRangeWhileHeadingTurnsOn)
{
    struct Step {
        int deltaX;
        int mouseX;
        int heading;
    };
    const Step steps[] = {
        {-10, 0, -5}, {-10, 0, -10}, {4, 2, -8},  {2000, 799, 992},
        {10, 799, 997}, {-10, 794, 992}, {-1, 794, 992},
    };
    for (const Step& s : steps) {
        Mouse(s.deltaX, 0, 0);
        SceneUpdate(0.01f);
        EXPECT_EQ(s.mouseX, sceneState.mouseX) << "after deltaX " << s.deltaX;
        EXPECT_EQ(static_cast<float>(s.heading), sceneState.heading) << "after deltaX " << s.deltaX;
        EXPECT_EQ("Mouse X: " + std::to_string(s.mouseX), Line(3));
        EXPECT_EQ("Cam_Heading: " + std::to_string(s.heading), Line(9));
    }
}

// The pitch is mouseY: it stops at +-90, drops motion past the bound and
// leaves the bound with the first motion back.
TEST_F(SceneUpdateTest, PitchStopsAtNinetyAndLeavesAtOnce)
{
    struct Step {
        int deltaY;
        int pitch;
    };
    const Step steps[] = {{170, 85}, {20, 90}, {100, 90}, {-2, 89},  {2, 90},
                          {-400, -90}, {-2, -90}, {4, -88}, {1, -88}};
    for (const Step& s : steps) {
        Mouse(0, s.deltaY, 0);
        SceneUpdate(0.01f);
        EXPECT_EQ(s.pitch, sceneState.mouseY) << "after deltaY " << s.deltaY;
        EXPECT_EQ(static_cast<float>(s.pitch), sceneState.pitch) << "after deltaY " << s.deltaY;
        EXPECT_EQ("Mouse Y: " + std::to_string(s.pitch), Line(4));
        EXPECT_EQ("Cam_Pitch: " + std::to_string(s.pitch), Line(10));
    }
    EXPECT_EQ(0.0f, sceneState.heading);
}

TEST_F(SceneUpdateTest, WheelStopsAtThousand)
{
    struct Step {
        int deltaZ;
        int mouseZ;
    };
    const Step steps[] = {{600, 600},  {600, 1000},   {120, 1000}, {-120, 880},
                          {-5000, -1000}, {-1, -1000}, {1, -999}};
    for (const Step& s : steps) {
        Mouse(0, 0, s.deltaZ);
        SceneUpdate(0.01f);
        EXPECT_EQ(s.mouseZ, sceneState.mouseZ) << "after deltaZ " << s.deltaZ;
        EXPECT_EQ("Mouse Z: " + std::to_string(s.mouseZ), Line(5));
    }
}

TEST_F(SceneUpdateTest, HeadingIsNeverWrapped)
{
    Mouse(900, 0, 0);
    SceneUpdate(0.01f);
    EXPECT_EQ(450.0f, sceneState.heading);
    EXPECT_EQ("Cam_Heading: 450", Line(9));
    EXPECT_EQ("Mouse X: 450", Line(3));
    SceneUpdate(0.01f);
    EXPECT_EQ("Cam_Heading: 900", Line(9));
    EXPECT_EQ("Mouse X: 799", Line(3));
    Mouse(-3000, 0, 0);
    SceneUpdate(0.01f);
    SceneUpdate(0.01f);
    EXPECT_EQ("Cam_Heading: -2100", Line(9));
    EXPECT_EQ("Mouse X: 0", Line(3));
}

// Readout values are rounded to the nearest integer, ties to even, and a
// small negative value shows as 0, not -0.
TEST_F(SceneUpdateTest, ReadoutRoundsTiesToEven)
{
    struct Case {
        float value;
        const char* shown;
    };
    const Case cases[] = {{2.5f, "2"},   {3.5f, "4"},   {-2.5f, "-2"}, {-0.4f, "0"},
                          {0.5f, "0"},   {1.5f, "2"},   {-3.5f, "-4"}, {2.4999998f, "2"},
                          {720.6f, "721"}};
    for (const Case& c : cases) {
        SetUp();
        sceneState.position = {c.value, 0.0f, c.value};
        sceneState.heading = c.value;
        SceneUpdate(0.01f);
        EXPECT_EQ(std::string("Pos X: ") + c.shown, Line(0)) << c.value;
        EXPECT_EQ(std::string("Pos Z: ") + c.shown, Line(2)) << c.value;
        EXPECT_EQ(std::string("Cam_Heading: ") + c.shown, Line(9)) << c.value;
    }
}

// One update with the given keys: position change along x and z. At heading
// h the viewer looks along (sin h, 0, -cos h) with its right at (cos h, 0,
// sin h); position is the world's translation, so it moves the other way.
TEST_F(SceneUpdateTest, ArrowKeysWalkAlongTheLineOfSight)
{
    struct Case {
        float heading;
        int mouseY;
        bool up, down, left, right;
        double dx, dz;
    };
    const double s = 0.1f;
    const double d = 0.1f * std::sqrt(0.5);
    const Case cases[] = {
        {0.0f, 0, true, false, false, false, 0.0, s},
        {0.0f, 0, false, true, false, false, 0.0, -s},
        {0.0f, 0, false, false, true, false, s, 0.0},
        {0.0f, 0, false, false, false, true, -s, 0.0},
        {90.0f, 0, true, false, false, false, -s, 0.0},
        {90.0f, 0, false, true, false, false, s, 0.0},
        {90.0f, 0, false, false, true, false, 0.0, s},
        {90.0f, 0, false, false, false, true, 0.0, -s},
        {450.0f, 0, true, false, false, false, -s, 0.0},
        {0.0f, 0, true, true, false, false, 0.0, 0.0},
        {0.0f, 0, false, false, true, true, 0.0, 0.0},
        {30.0f, 0, true, true, true, true, 0.0, 0.0},
        {0.0f, 0, true, false, true, false, s, s},
        {45.0f, 0, true, false, false, false, -d, d},
        {-90.0f, 0, true, false, false, false, s, 0.0},
        // The pitch never tilts the walk.
        {0.0f, 90, true, false, false, false, 0.0, s},
        {90.0f, -60, false, false, true, false, 0.0, s},
    };
    for (const Case& c : cases) {
        SetUp();
        sceneState.heading = c.heading;
        sceneState.mouseY = c.mouseY;
        sceneState.position = {1.0f, 0.0f, -2.0f};
        Hold(KEY_UP, c.up);
        Hold(KEY_DOWN, c.down);
        Hold(KEY_LEFT, c.left);
        Hold(KEY_RIGHT, c.right);
        SceneUpdate(0.01f);
        SCOPED_TRACE(::testing::Message() << "heading " << c.heading << " keys " << c.up << c.down << c.left
                                          << c.right);
        EXPECT_NEAR(1.0 + c.dx, sceneState.position.x, 1e-6);
        EXPECT_NEAR(-2.0 + c.dz, sceneState.position.z, 1e-6);
        EXPECT_EQ(0.0f, sceneState.position.y);
        EXPECT_EQ("Pos Y: 0", Line(1));
        EXPECT_EQ(c.heading, sceneState.heading);
    }
}

// The frame time is not used: each update with a key held walks one step.
TEST_F(SceneUpdateTest, WalkIsPerUpdateNotPerSecond)
{
    Hold(KEY_UP, true);
    const float frameTimes[] = {0.0f, 0.001f, 0.5f, 2.0f};
    float z = 0.0f;
    for (float t : frameTimes) {
        SceneUpdate(t);
        EXPECT_NEAR(z + 0.1, sceneState.position.z, 1e-6) << "frame time " << t;
        z = sceneState.position.z;
    }
    EXPECT_EQ("Pos Y: 0", Line(1));
}

// The position lines show the position before this update's walk.
TEST_F(SceneUpdateTest, PositionLinesLagOneUpdate)
{
    sceneState.position = {-0.46f, 0.0f, 0.46f};
    Hold(KEY_UP, true);
    Hold(KEY_RIGHT, true);
    SceneUpdate(0.01f);
    EXPECT_NEAR(-0.56, sceneState.position.x, 1e-6);
    EXPECT_NEAR(0.56, sceneState.position.z, 1e-6);
    EXPECT_EQ("Pos X: 0", Line(0));
    EXPECT_EQ("Pos Z: 0", Line(2));

    ReleaseAllKeys();
    SceneUpdate(0.01f);
    EXPECT_EQ("Pos X: -1", Line(0));
    EXPECT_EQ("Pos Z: 1", Line(2));
    EXPECT_EQ("Pos Y: 0", Line(1));
}

// Heading and pitch lines, unlike the position, are those of this update.
TEST_F(SceneUpdateTest, TurnLinesDoNotLag)
{
    Mouse(20, 30, 0);
    Hold(KEY_UP, true);
    SceneUpdate(0.01f);
    EXPECT_EQ("Cam_Heading: 10", Line(9));
    EXPECT_EQ("Cam_Pitch: 15", Line(10));
    // The walk used this update's heading of 10 degrees.
    EXPECT_NEAR(-std::sin(10.0 * 3.141592653589793 / 180.0) * 0.1, sceneState.position.x, 1e-7);
    EXPECT_NEAR(std::cos(10.0 * 3.141592653589793 / 180.0) * 0.1, sceneState.position.z, 1e-7);
}

TEST_F(SceneUpdateTest, EscapePostsQuitOnEveryUpdate)
{
    SceneUpdate(0.01f);
    EXPECT_EQ(0, DrainQuits());

    Hold(KEY_ESCAPE, true);
    SceneUpdate(0.01f);
    EXPECT_EQ(1, DrainQuits());
    SceneUpdate(0.01f);
    SceneUpdate(0.01f);
    EXPECT_EQ(2, DrainQuits());

    Hold(KEY_ESCAPE, false);
    SceneUpdate(0.01f);
    EXPECT_EQ(0, DrainQuits());
}

// Any non-zero state byte counts as down, as KeyDown reports it.
TEST_F(SceneUpdateTest, AnyNonZeroKeyByteIsDown)
{
    keys_[KEY_UP] = 0x01;
    SceneUpdate(0.01f);
    EXPECT_NEAR(0.1, sceneState.position.z, 1e-6);
}

}  // namespace
