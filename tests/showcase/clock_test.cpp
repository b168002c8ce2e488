// The showcase's clock, which the circling light and the drifting clouds
// read: 24 hours at 5,000 frames a second lose no frame, so the light still
// moves by each frame's share of its six-second turn at the end. Only the
// clock is driven, 432 million times; the light is read from it as the
// update reads it.
#include <gtest/gtest.h>

#include <math.h>

#include "showcase/showcase.h"

namespace {

const double kPi = 3.141592653589793;

double LightAngle(double seconds)
{
    const Vec3 p = LightPosition(seconds, 1.2f);
    return atan2(static_cast<double>(p.z), static_cast<double>(p.x));
}

double Wrapped(double radians)
{
    while (radians <= -kPi)
        radians += 2.0 * kPi;
    while (radians > kPi)
        radians -= 2.0 * kPi;
    return radians;
}

TEST(ShowcaseClock, TwentyFourHoursAt5000FramesASecondLoseNoFrame)
{
    const float frame = 1.0f / 5000.0f;
    const long long frames = 24LL * 3600 * 5000;
    ShowcaseView view = ShowcaseView();
    for (long long i = 0; i < frames; ++i)
        AdvanceClock(&view, frame);
    const double expected = static_cast<double>(frames) * frame;
    EXPECT_NEAR(expected, view.seconds, 1e-3) << "the clock after 24 hours of frames";

    const double before = view.seconds;
    const double lightBefore = LightAngle(view.seconds);
    AdvanceClock(&view, frame);
    EXPECT_NEAR(static_cast<double>(frame), view.seconds - before, 1e-9) << "one more frame at " << before << " s";
    // A sixth of a turn a second: 2 pi / 6 radians, times the frame's time.
    const double step = Wrapped(LightAngle(view.seconds) - lightBefore);
    EXPECT_NEAR(2.0 * kPi / 6.0 * frame, step, 1e-5) << "the light's step at " << before << " s";
}

}  // namespace
