// The minimal example's turn: its scene drawn in a context on a hidden
// window, with glRotatef recorded, after 24 hours of updates at 5,000 frames
// a second. The cube must still be at the angle that 45 degrees a second
// give, and still turn by each frame's step.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <math.h>

#include "core/scene_entry.h"
#include "gl/entry_points.h"
#include "support/entry_patch.h"
#include "support/gl_window.h"

namespace {

float turnAngle = -1.0f;  // the last rotation about the vertical axis

void WINAPI RecordRotate(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (x == 0.0f && y == 1.0f && z == 0.0f)
        turnAngle = angle;
}

float DrawnAngle()
{
    turnAngle = -1.0f;
    SceneDraw();
    return turnAngle;
}

TEST(MinimalTurn, TwentyFourHoursAt5000FramesASecondLoseNoFrame)
{
    TestGlWindow window;
    ASSERT_EQ(1, CreateTestGlWindow(window, 64, 64, 0));
    {
        EntryPatch<decltype(glEntryPoints.glRotatef)> rotate(glEntryPoints.glRotatef, &RecordRotate);
        ASSERT_TRUE(rotate.ok());
        const float frame = 1.0f / 5000.0f;
        const long long frames = 24LL * 3600 * 5000;
        for (long long i = 0; i < frames; ++i)
            SceneUpdate(frame);
        const double expected = fmod(45.0 * frame * static_cast<double>(frames), 360.0);
        const float after = DrawnAngle();
        EXPECT_NEAR(expected, after, 0.01) << "the angle after 24 hours of frames";
        SceneUpdate(frame);
        const float next = DrawnAngle();
        EXPECT_NEAR(45.0 * frame, fmod(next - after + 360.0, 360.0), 1e-4) << "one more frame at " << after
                                                                             << " degrees";
    }
    DestroyTestGlWindow(window);
}

}  // namespace
