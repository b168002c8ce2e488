// The standard layout's conversion of XInput's stick and trigger readings:
// the dead zones' edges, full deflection both ways, the diagonal and the
// turned y axis, with exact expected values.
#include <gtest/gtest.h>

#include <math.h>

#include "input/pads.h"

namespace {

const int kLeft = XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE;    // 7849
const int kRight = XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE;  // 8689

struct StickCase {
    const char* name;
    int x;
    int y;
    int deadZone;
    double expectX;
    double expectY;
};

TEST(PadStick, DeadZoneEdgesAndFullDeflection)
{
    const double step = 1.0 / (32767.0 - kLeft);
    const double rightStep = 1.0 / (32767.0 - kRight);
    const double diagonal = sqrt(0.5);
    const StickCase cases[] = {
        {"centre", 0, 0, kLeft, 0.0, 0.0},
        {"on the left dead zone's edge", kLeft, 0, kLeft, 0.0, 0.0},
        {"one past the left edge", kLeft + 1, 0, kLeft, step, 0.0},
        {"one past the edge, to the left", -(kLeft + 1), 0, kLeft, -step, 0.0},
        {"one past the edge, upward reads negative", 0, kLeft + 1, kLeft, 0.0, -step},
        {"one past the edge, downward reads positive", 0, -(kLeft + 1), kLeft, 0.0, step},
        {"the left edge is inside the right dead zone", kLeft + 1, 0, kRight, 0.0, 0.0},
        {"on the right dead zone's edge", 0, kRight, kRight, 0.0, 0.0},
        {"one past the right edge", kRight + 1, 0, kRight, rightStep, 0.0},
        {"full right", 32767, 0, kLeft, 1.0, 0.0},
        {"full left, one step further than right", -32768, 0, kLeft, -1.0, 0.0},
        {"full up", 0, 32767, kLeft, 0.0, -1.0},
        {"full down", 0, -32768, kLeft, 0.0, 1.0},
        {"within the zone on a diagonal (7000, 3500: 7826 from the centre)", 7000, 3500, kLeft, 0.0, 0.0},
        {"full corner keeps its direction", 32767, 32767, kLeft, diagonal, -diagonal},
        {"full opposite corner", -32768, -32768, kLeft, -diagonal, diagonal},
    };
    for (const StickCase& c : cases) {
        float x = 99.0f;
        float y = 99.0f;
        PadStickFromXInput(static_cast<SHORT>(c.x), static_cast<SHORT>(c.y), c.deadZone, &x, &y);
        EXPECT_NEAR(c.expectX, x, 1e-6) << c.name;
        EXPECT_NEAR(c.expectY, y, 1e-6) << c.name;
        EXPECT_LE(fabs(x), 1.0f) << c.name;
        EXPECT_LE(fabs(y), 1.0f) << c.name;
    }
}

// A point just past the zone on a diagonal starts from 0 too: the zone is
// round, not a square per axis.
TEST(PadStick, DeadZoneIsRound)
{
    float x = 0.0f;
    float y = 0.0f;
    // 5600, 5600 lies 7920 from the centre: past 7849, though each axis alone is within.
    PadStickFromXInput(5600, 5600, kLeft, &x, &y);
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(y, 0.0f);
    EXPECT_NEAR((sqrt(5600.0 * 5600.0 * 2) - kLeft) / (32767.0 - kLeft), sqrt(x * x + y * y), 1e-6);
}

TEST(PadTrigger, ThresholdAndFullPull)
{
    const struct {
        int value;
        double expect;
    } cases[] = {
        {0, 0.0}, {29, 0.0}, {30, 0.0}, {31, 1.0 / 225.0}, {142, 112.0 / 225.0}, {254, 224.0 / 225.0}, {255, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.expect, PadTriggerFromXInput(static_cast<BYTE>(c.value)), 1e-7) << "trigger " << c.value;
}

}  // namespace
