// The showcase's update at two frame rates, 60 and 144 frames a second: one
// second of frames walks as far and the same mouse motion turns as far at
// both, with the pace that 60 frames a second always had (0.1 a frame, half
// a degree a count). No context is needed: the update draws nothing.
#include <gtest/gtest.h>

#include <string.h>

#include "input/input.h"
#include "showcase/showcase.h"

namespace {

class ShowcaseUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        showcaseState = ShowcaseState();
        memset(keys_, 0, sizeof(keys_));
        memset(&inputState.mouseSnapshot, 0, sizeof(inputState.mouseSnapshot));
        inputState.keyState = keys_;
    }
    void TearDown() override
    {
        inputState.keyState = nullptr;
        memset(&inputState.mouseSnapshot, 0, sizeof(inputState.mouseSnapshot));
    }

    // One second at rate frames a second, the motion spread over the frames
    // as a mouse reports it: whole counts, as many as have arrived by then.
    void RunOneSecond(int rate, int countsX, int countsY)
    {
        for (int frame = 0; frame < rate; ++frame) {
            inputState.mouseSnapshot.deltaX = countsX * (frame + 1) / rate - countsX * frame / rate;
            inputState.mouseSnapshot.deltaY = countsY * (frame + 1) / rate - countsY * frame / rate;
            SceneUpdate(1.0f / static_cast<float>(rate));
        }
        inputState.mouseSnapshot.deltaX = 0;
        inputState.mouseSnapshot.deltaY = 0;
    }

    unsigned char keys_[256];
};

const int kRates[] = {60, 144};

struct WalkCase {
    const char* what;
    int key;
    float heading;
    float x, z;  // the world's translation after one second
};

TEST_F(ShowcaseUpdate, OneSecondWalksSixUnitsAtEveryFrameRate)
{
    const WalkCase cases[] = {
        {"Up at heading 0", KEY_UP, 0.0f, 0.0f, 6.0f},
        {"Down at heading 0", KEY_DOWN, 0.0f, 0.0f, -6.0f},
        {"Right at heading 0", KEY_RIGHT, 0.0f, -6.0f, 0.0f},
        {"Up at heading 90", KEY_UP, 90.0f, -6.0f, 0.0f},
        {"Left at heading 90", KEY_LEFT, 90.0f, 0.0f, 6.0f},
    };
    for (const WalkCase& c : cases) {
        for (int rate : kRates) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << rate << " frames a second");
            SetUp();
            showcaseState.view.heading = c.heading;
            keys_[c.key] = 0x80;
            RunOneSecond(rate, 0, 0);
            EXPECT_NEAR(c.x, showcaseState.view.position.x, 1e-4);
            EXPECT_NEAR(c.z, showcaseState.view.position.z, 1e-4);
            EXPECT_EQ(c.heading, showcaseState.view.heading);
        }
    }
}

// A frame at 60 frames a second walks the 0.1 it always did; the frame
// after a pause of five seconds walks as a quarter of a second would.
TEST_F(ShowcaseUpdate, OneFrameWalksByItsTime)
{
    keys_[KEY_UP] = 0x80;
    SceneUpdate(1.0f / 60.0f);
    EXPECT_NEAR(0.1f, showcaseState.view.position.z, 1e-6);
    SceneUpdate(5.0f);
    EXPECT_NEAR(0.1f + 1.5f, showcaseState.view.position.z, 1e-5);
    EXPECT_FLOAT_EQ(5.0f + 1.0f / 60.0f, showcaseState.view.seconds);
}

// 120 counts to the right and 100 down in one second: 2 and about 1.7 a
// frame at 60, 0 or 1 at 144. Half a degree a count either way.
TEST_F(ShowcaseUpdate, TheSameMotionTurnsAsFarAtEveryFrameRate)
{
    for (int rate : kRates) {
        SCOPED_TRACE(testing::Message() << rate << " frames a second");
        SetUp();
        RunOneSecond(rate, 120, 100);
        EXPECT_EQ(60.0f, showcaseState.view.heading);
        EXPECT_EQ(50.0f, showcaseState.view.pitch);
        RunOneSecond(rate, -300, -400);
        EXPECT_EQ(-90.0f, showcaseState.view.heading);
        EXPECT_EQ(-90.0f, showcaseState.view.pitch) << "the pitch stops at 90 degrees up";
        RunOneSecond(rate, 0, 30);
        EXPECT_EQ(-75.0f, showcaseState.view.pitch) << "and turns back at once";
    }
}

}  // namespace
