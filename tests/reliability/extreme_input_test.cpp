// Extreme input through the scene's update, in process: mouse snapshots at
// the ends of the 32-bit range, every key down at once, Escape held and the
// wheel pushed against its bounds for many frames. The scene and input
// sources are compiled into this program with the undefined-behaviour
// sanitizer in trap mode, so a signed overflow (or a float converted to an
// int it does not fit) ends the program instead of passing unseen.
#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "input/input.h"
#include "scene/scene.h"
#include "core/app_state.h"

namespace {

// A sanitizer trap is an illegal instruction. Unhandled, Wine would start
// its debugger and the program would hang; end it with a message instead.
LONG WINAPI EndOnUnhandledException(EXCEPTION_POINTERS* e)
{
    fprintf(stderr, "unhandled exception 0x%08lx at %p\n", e->ExceptionRecord->ExceptionCode,
            e->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

struct ExceptionFilterInstaller {
    ExceptionFilterInstaller() { SetUnhandledExceptionFilter(&EndOnUnhandledException); }
} exceptionFilterInstaller;

const SceneState kStartState = sceneState;
const int kFrames = 1000;

class ExtremeInput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = CreateWindowExA(0, "STATIC", "extreme input", WS_POPUP, 0, 0, 16, 16, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    }
    void SetUp() override
    {
        ASSERT_NE(HWND(NULL), window);
        sceneState = kStartState;
        memset(keys, 0, sizeof(keys));
        memset(latch, 0, sizeof(latch));
        memset(&inputState.mouseSnapshot, 0, sizeof(inputState.mouseSnapshot));
        inputState.keyState = keys;
        inputState.keyLatch = latch;
        appState.window = window;
        DrainQuits();
    }
    void TearDown() override
    {
        inputState.keyState = NULL;
        inputState.keyLatch = NULL;
        DrainQuits();
    }

    static void Mouse(int dx, int dy, int dz)
    {
        MouseSnapshot snapshot = {dx, dy, dz, 1, 1, 1};
        inputState.mouseSnapshot = snapshot;
    }

    static int DrainQuits()
    {
        int count = 0;
        MSG message;
        while (PeekMessageA(&message, window, WM_QUIT, WM_QUIT, PM_REMOVE))
            ++count;
        return count;
    }

    // One frame's update; 1 when the bounded values and the quit requests
    // are what they must be.
    static ::testing::AssertionResult Update(int quitsExpected)
    {
        SceneUpdate(1.0f / 120.0f);
        const SceneState& s = sceneState;
        int quits = DrainQuits();
        if (s.mouseX < 0 || s.mouseX > 799 || s.mouseY < -90 || s.mouseY > 90 || s.mouseZ < -1000 ||
            s.mouseZ > 1000)
            return ::testing::AssertionFailure()
                   << "out of bounds: " << s.mouseX << ", " << s.mouseY << ", " << s.mouseZ;
        if (s.pitch != static_cast<float>(s.mouseY))
            return ::testing::AssertionFailure() << "pitch " << s.pitch << " for mouseY " << s.mouseY;
        if (!isfinite(s.heading) || !isfinite(s.position.x) || !isfinite(s.position.y) || !isfinite(s.position.z))
            return ::testing::AssertionFailure() << "heading or position not finite";
        if (quits != quitsExpected)
            return ::testing::AssertionFailure() << quits << " quit requests, expected " << quitsExpected;
        return ::testing::AssertionSuccess();
    }

    static HWND window;
    unsigned char keys[256];
    unsigned char latch[256];
};

HWND ExtremeInput::window = NULL;

std::string Line(int i)
{
    return sceneState.readoutLines[i];
}

// The build really traps: a signed overflow in this program ends it.
volatile int one = 1;
void OverflowOnPurpose()
{
    int value = INT_MAX;
    value = value + one;
    printf("%d\n", value);
}

TEST(ExtremeInputBuild, SignedOverflowTraps)
{
    EXPECT_EXIT(OverflowOnPurpose(), ::testing::ExitedWithCode(3), "c000001d");
}

struct MotionCase {
    int dx;
    int dy;
    int dz;
};

const MotionCase kMotions[] = {
    {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MIN, INT_MAX},
    {INT_MIN, INT_MAX, INT_MIN}, {INT_MAX, 0, INT_MIN},       {0, INT_MIN, INT_MAX},
};

int Expected(int delta, int low, int high)
{
    return delta > 0 ? high : delta < 0 ? low : 0;
}

TEST_F(ExtremeInput, MotionAtTheEndsOfTheRangeStaysBounded)
{
    for (const MotionCase& m : kMotions) {
        SCOPED_TRACE(testing::Message() << m.dx << ", " << m.dy << ", " << m.dz);
        sceneState = kStartState;
        Mouse(m.dx, m.dy, m.dz);
        for (int frame = 0; frame < kFrames; ++frame)
            ASSERT_TRUE(Update(0)) << "frame " << frame;
        EXPECT_EQ(Expected(m.dx, 0, 799), sceneState.mouseX);
        EXPECT_EQ(Expected(m.dy, -90, 90), sceneState.mouseY);
        EXPECT_EQ(Expected(m.dz, -1000, 1000), sceneState.mouseZ);
        EXPECT_EQ("Mouse X: " + std::to_string(sceneState.mouseX), Line(3));
        EXPECT_EQ("Mouse Y: " + std::to_string(sceneState.mouseY), Line(4));
        EXPECT_EQ("Mouse Z: " + std::to_string(sceneState.mouseZ), Line(5));
    }
}

// Every frame swings from one end of the range to the other.
TEST_F(ExtremeInput, AlternatingExtremesStayBounded)
{
    for (int frame = 0; frame < kFrames; ++frame) {
        int low = frame % 2;
        Mouse(low ? INT_MIN : INT_MAX, low ? INT_MAX : INT_MIN, low ? INT_MIN : INT_MAX);
        ASSERT_TRUE(Update(0)) << "frame " << frame;
    }
    EXPECT_EQ(0, sceneState.mouseX);
    EXPECT_EQ(90, sceneState.mouseY);
    EXPECT_EQ(-1000, sceneState.mouseZ);
}

// Escape is among them, so each update asks to quit once; the opposite
// arrows cancel, so the walk stays near where it began.
TEST_F(ExtremeInput, EveryKeyDownAtOnce)
{
    const unsigned char states[] = {0x80, 0xFF, 0x01};
    for (unsigned char state : states) {
        SCOPED_TRACE(static_cast<int>(state));
        sceneState = kStartState;
        memset(keys, state, sizeof(keys));
        Mouse(0, 0, 0);
        for (int frame = 0; frame < kFrames; ++frame)
            ASSERT_TRUE(Update(1)) << "frame " << frame;
        EXPECT_NEAR(0.0f, sceneState.position.x, 1e-3f);
        EXPECT_NEAR(0.0f, sceneState.position.z, 1e-3f);
        EXPECT_EQ(0.0f, sceneState.position.y);
    }
}

TEST_F(ExtremeInput, EveryKeyDownWithExtremeMotion)
{
    memset(keys, 0x80, sizeof(keys));
    for (int frame = 0; frame < kFrames; ++frame) {
        Mouse(frame % 3 ? INT_MAX : INT_MIN, INT_MIN, INT_MAX);
        ASSERT_TRUE(Update(1)) << "frame " << frame;
    }
    EXPECT_LT(fabsf(sceneState.position.x), 1.0f);
    EXPECT_LT(fabsf(sceneState.position.z), 1.0f);
}

// One request per update while Escape is held, none once it is let go.
TEST_F(ExtremeInput, EscapeHeldForManyFrames)
{
    keys[KEY_ESCAPE] = 0x80;
    for (int frame = 0; frame < kFrames; ++frame)
        ASSERT_TRUE(Update(1)) << "frame " << frame;
    keys[KEY_ESCAPE] = 0;
    for (int frame = 0; frame < 10; ++frame)
        ASSERT_TRUE(Update(0)) << "frame " << frame;
}

// Motion beyond a bound is dropped, not kept in reserve: the first step back
// moves off the bound at once. The wheel's delta is not scaled, so an
// extreme one pushed from inside the range overflows a 32-bit sum.
TEST_F(ExtremeInput, WheelAtItsBoundsForManyFrames)
{
    const struct {
        int push;
        int bound;
        int back;
        int after;
    } cases[] = {{INT_MAX, 1000, -120, 880}, {INT_MIN, -1000, 120, -880}, {120, 1000, -1, 999}, {-120, -1000, 1, -999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.push);
        sceneState = kStartState;
        Mouse(0, 0, c.push);
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_TRUE(Update(0)) << "frame " << frame;
            if (frame >= 20) {
                ASSERT_EQ(c.bound, sceneState.mouseZ) << "frame " << frame;
            }
        }
        Mouse(0, 0, c.back);
        ASSERT_TRUE(Update(0));
        EXPECT_EQ(c.after, sceneState.mouseZ);
        // From inside the range, where the sum no longer fits 32 bits.
        Mouse(0, 0, c.push);
        ASSERT_TRUE(Update(0));
        EXPECT_EQ(c.bound, sceneState.mouseZ);
    }
}

}  // namespace
