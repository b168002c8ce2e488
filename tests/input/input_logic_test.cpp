// The parts of the input module that need no device: the bounded
// accumulator, the key queries over the key buffers, what the queries do
// when the buffers are absent, and the button queries over the counts a poll
// leaves.
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <algorithm>

#include "input/input.h"
#include "input/internal/devices.h"

namespace {

struct ClampCase {
    int low;
    int high;
    int accumulator;
    int delta;
    int expected;
};

const ClampCase kClampCases[] = {
    {0, 799, 795, 10, 799},
    {0, 799, 799, -3, 796},
    {0, 799, 0, -5, 0},
    {0, 799, 900, -3, 796},
    {-90, 90, -90, -10, -90},
    {-90, 90, 85, 10, 90},
    {-1000, 1000, 10, -20, -10},
    // Outside the range: first pulled to the nearer bound, then moved.
    {-1000, 1000, -2000, 5, -995},
    {-1000, 1000, 5000, -5, 995},
    {0, 799, INT_MIN, 3, 3},
    {0, 799, INT_MAX, -3, 796},
    // Extreme deltas, whose 32-bit sums would overflow.
    {0, 799, 700, INT_MAX, 799},
    {-90, 90, -50, INT_MIN, -90},
    {0, 799, INT_MIN, INT_MAX, 799},
    {0, 799, INT_MAX, INT_MIN, 0},
    {INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    {INT_MIN, INT_MAX, -1, INT_MIN, INT_MIN},
    {INT_MIN, INT_MAX, INT_MAX, INT_MIN, -1},
    {INT_MIN, INT_MAX, INT_MIN, INT_MAX, -1},
    // A range of one value.
    {5, 5, 0, 3, 5},
    {5, 5, 9, -100, 5},
};

TEST(ClampAccumulate, TableOfCases)
{
    for (const ClampCase& c : kClampCases) {
        int accumulator = c.accumulator;
        ClampAccumulate(c.delta, accumulator, c.low, c.high);
        EXPECT_EQ(c.expected, accumulator) << "bounds " << c.low << ".." << c.high << ", accumulator "
                                           << c.accumulator << ", delta " << c.delta;
    }
}

long long Clamp64(long long v, long long low, long long high)
{
    return std::min(std::max(v, low), high);
}

// Every pairing of accumulators and deltas around the bounds and at the ends
// of the 32-bit range, against the closed form computed in 64 bits.
TEST(ClampAccumulate, MatchesClosedFormAcrossTheIntegerRange)
{
    const int values[] = {INT_MIN, INT_MIN + 1, -1001, -1000, -999, -91, -90, -1, 0, 1,
                          90, 91, 798, 799, 800, 1000, 1001, INT_MAX - 1, INT_MAX};
    const int bounds[][2] = {{0, 799}, {-90, 90}, {-1000, 1000}, {INT_MIN, INT_MAX}, {0, 0}};
    for (const auto& b : bounds)
        for (int start : values)
            for (int delta : values) {
                int accumulator = start;
                ClampAccumulate(delta, accumulator, b[0], b[1]);
                long long expected = Clamp64(Clamp64(start, b[0], b[1]) + static_cast<long long>(delta), b[0], b[1]);
                ASSERT_EQ(expected, accumulator)
                    << "bounds " << b[0] << ".." << b[1] << ", accumulator " << start << ", delta " << delta;
            }
}

// Points the module's key buffers at arrays of the test's own.
class KeyQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(state, 0, sizeof(state));
        memset(latch, 0, sizeof(latch));
        inputState.keyState = state;
        inputState.keyLatch = latch;
    }
    void TearDown() override
    {
        inputState.keyState = NULL;
        inputState.keyLatch = NULL;
    }
    unsigned char state[256];
    unsigned char latch[256];
};

TEST_F(KeyQueries, KeyDownWidensTheStateByteWithoutSign)
{
    state[KEY_UP] = 0x80;
    state[KEY_ESCAPE] = 0xFF;
    EXPECT_EQ(0x80u, KeyDown(KEY_UP));
    EXPECT_EQ(0xFFu, KeyDown(KEY_ESCAPE));
    EXPECT_EQ(0u, KeyDown(KEY_DOWN));
    EXPECT_EQ(0u, KeyDown(0));
    EXPECT_EQ(0u, KeyDown(255));
}

TEST_F(KeyQueries, CodesOutsideTheArrayReadAsUp)
{
    memset(state, 0x80, sizeof(state));
    EXPECT_EQ(0u, KeyDown(-1));
    EXPECT_EQ(0u, KeyDown(256));
    EXPECT_EQ(0u, KeyDown(INT_MIN));
    EXPECT_EQ(0, KeyPressedOnce(256));
    EXPECT_EQ(0, KeyPressedOnce(-1));
}

TEST_F(KeyQueries, HeldKeyReportsOncePerPress)
{
    state[KEY_LEFT] = 0x80;
    EXPECT_EQ(1, KeyPressedOnce(KEY_LEFT));
    EXPECT_EQ(0, KeyPressedOnce(KEY_LEFT));
    EXPECT_EQ(0, KeyPressedOnce(KEY_LEFT));
    state[KEY_LEFT] = 0;
    EXPECT_EQ(0, KeyPressedOnce(KEY_LEFT));
    state[KEY_LEFT] = 0x80;
    EXPECT_EQ(1, KeyPressedOnce(KEY_LEFT));
    EXPECT_EQ(0, KeyPressedOnce(KEY_LEFT));
}

// The module itself records a release between two queries (a failed poll or
// UnacquireInput clears the state), and the key is down again before the next
// query: no query saw it up, so the press is not reported again.
TEST_F(KeyQueries, ReleaseAndPressBetweenQueriesIsNoNewPress)
{
    state[KEY_RIGHT] = 0x80;
    EXPECT_EQ(1, KeyPressedOnce(KEY_RIGHT));
    ClearKeyState();
    ASSERT_EQ(0u, KeyDown(KEY_RIGHT));
    state[KEY_RIGHT] = 0x80;
    EXPECT_EQ(0, KeyPressedOnce(KEY_RIGHT));
    EXPECT_EQ(1, latch[KEY_RIGHT]);
}

TEST_F(KeyQueries, LatchesAreKeptPerKey)
{
    state[KEY_UP] = 0x80;
    state[KEY_DOWN] = 0x80;
    EXPECT_EQ(1, KeyPressedOnce(KEY_UP));
    EXPECT_EQ(1, KeyPressedOnce(KEY_DOWN));
    state[KEY_UP] = 0;
    EXPECT_EQ(0, KeyPressedOnce(KEY_UP));
    EXPECT_EQ(0, KeyPressedOnce(KEY_DOWN));
}

// A cleared state keeps the latch until a query sees the key up; then the
// next query that finds the key down again reports a press.
TEST_F(KeyQueries, ClearedStateResetsTheLatchAtTheNextQuery)
{
    state[KEY_ESCAPE] = 0x80;
    state[KEY_UP] = 0x80;
    EXPECT_EQ(1, KeyPressedOnce(KEY_ESCAPE));
    ClearKeyState();
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(0u, KeyDown(k)) << k;
    EXPECT_EQ(1, latch[KEY_ESCAPE]);
    EXPECT_EQ(0, KeyPressedOnce(KEY_ESCAPE));
    EXPECT_EQ(0, latch[KEY_ESCAPE]);
    state[KEY_ESCAPE] = 0x80;
    EXPECT_EQ(1, KeyPressedOnce(KEY_ESCAPE));
}

// The keyboard's set-up failed or a buffer could not be allocated: every key
// reads as up and nothing is written.
TEST(KeyQueriesWithoutBuffers, EveryKeyReadsUp)
{
    ASSERT_EQ(NULL, inputState.keyState);
    ASSERT_EQ(NULL, inputState.keyLatch);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(0u, KeyDown(k));
        EXPECT_EQ(0, KeyPressedOnce(k));
    }
    ClearKeyState();
    EXPECT_EQ(0, PollKeyboard());
}

TEST(KeyQueriesWithoutBuffers, StateWithoutLatchReportsNoPress)
{
    unsigned char state[256];
    memset(state, 0x80, sizeof(state));
    inputState.keyState = state;
    EXPECT_EQ(0, KeyPressedOnce(KEY_UP));
    inputState.keyState = NULL;
}

// The counts as a poll leaves them; ButtonPressedOnce reports a frame's
// presses once, however many there were.
class ButtonQueries : public ::testing::Test {
protected:
    void TearDown() override { ClearMouseState(); }
};

TEST_F(ButtonQueries, PressesOfOneFrameAreReportedOnce)
{
    inputState.buttonPresses[MOUSE_BUTTON_LEFT] = 3;
    inputState.buttonReleases[MOUSE_BUTTON_LEFT] = 3;
    EXPECT_EQ(3, ButtonPresses(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(3, ButtonReleases(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(1, ButtonPressedOnce(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(0, ButtonPressedOnce(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(0, ButtonPressedOnce(MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(3, ButtonPresses(MOUSE_BUTTON_LEFT));
}

TEST_F(ButtonQueries, ButtonsOutsideTheFourReadAsNeverPressed)
{
    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) {
        inputState.buttonPresses[b] = 1;
        inputState.buttonReleases[b] = 1;
        inputState.buttonHeld[b] = 1;
    }
    const int outside[] = {-1, MOUSE_BUTTON_COUNT, INT_MIN, INT_MAX};
    for (int b : outside) {
        EXPECT_EQ(0, ButtonDown(b)) << b;
        EXPECT_EQ(0, ButtonPressedOnce(b)) << b;
        EXPECT_EQ(0, ButtonPresses(b)) << b;
        EXPECT_EQ(0, ButtonReleases(b)) << b;
    }
    EXPECT_EQ(1, ButtonDown(MOUSE_BUTTON_X1));
}

TEST_F(ButtonQueries, ClearingTheMouseClearsTheCounts)
{
    inputState.buttonPresses[MOUSE_BUTTON_MIDDLE] = 2;
    inputState.buttonReleases[MOUSE_BUTTON_MIDDLE] = 1;
    inputState.mouseState.rgbButtons[MOUSE_BUTTON_MIDDLE] = 0x80;
    inputState.buttonHeld[MOUSE_BUTTON_MIDDLE] = 1;
    ClearMouseState();
    EXPECT_EQ(0, ButtonPresses(MOUSE_BUTTON_MIDDLE));
    EXPECT_EQ(0, ButtonReleases(MOUSE_BUTTON_MIDDLE));
    EXPECT_EQ(0, ButtonPressedOnce(MOUSE_BUTTON_MIDDLE));
    EXPECT_EQ(0, ButtonDown(MOUSE_BUTTON_MIDDLE));
}

}  // namespace
