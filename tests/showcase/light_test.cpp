// The light vector the floor hands to the normalization cube map: the light
// seen from a floor vertex in the floor's tangent frame (s along +x, t along
// -z, the normal up), and the light's circle over the floor.
#include <gtest/gtest.h>

#include "showcase/showcase.h"

namespace {

struct LightCase {
    const char* what;
    Vec3 light, vertex, expected;
};

TEST(TangentLightVector, LightSeenFromTheVertexInTheFloorsFrame)
{
    const float y = kFloorY;
    const LightCase cases[] = {
        {"straight above", {0, y + 2, 0}, {0, y, 0}, {0, 0, 2}},
        {"towards +x, along s", {3, y, 0}, {0, y, 0}, {3, 0, 0}},
        {"towards -z, along t", {0, y, -3}, {0, y, 0}, {0, 3, 0}},
        {"towards +z, against t", {0, y, 4}, {0, y, 0}, {0, -4, 0}},
        {"from a vertex off the origin", {2, y + 1, -1}, {1, y, 1}, {1, 2, 1}},
        {"below the floor", {0, y - 1, 0}, {5, y, 5}, {-5, 5, -1}},
    };
    for (const LightCase& c : cases) {
        Vec3 v = TangentLightVector(c.light, c.vertex);
        EXPECT_FLOAT_EQ(c.expected.x, v.x) << c.what;
        EXPECT_FLOAT_EQ(c.expected.y, v.y) << c.what;
        EXPECT_FLOAT_EQ(c.expected.z, v.z) << c.what;
    }
}

struct CircleCase {
    float seconds;
    float x, z;
};

TEST(LightPosition, CirclesTheOriginOnceInSixSecondsAtTheHeightGiven)
{
    const CircleCase cases[] = {{0.0f, 2.5f, 0.0f}, {1.5f, 0.0f, 2.5f}, {3.0f, -2.5f, 0.0f},
                                {4.5f, 0.0f, -2.5f}, {6.0f, 2.5f, 0.0f}, {601.5f, 0.0f, 2.5f}};
    for (const CircleCase& c : cases) {
        Vec3 p = LightPosition(c.seconds, 1.5f);
        EXPECT_NEAR(c.x, p.x, 1e-3) << c.seconds << " s";
        EXPECT_NEAR(c.z, p.z, 1e-3) << c.seconds << " s";
        EXPECT_FLOAT_EQ(kFloorY + 1.5f, p.y) << c.seconds << " s";
    }
}

// The wheel's accumulator, -1000 to 1000, moves the light 0.6 down or up
// from 1.2 above the floor.
TEST(LightHeight, FollowsTheWheel)
{
    const struct {
        int wheel;
        float height;
    } cases[] = {{0, 1.2f}, {1000, 1.8f}, {-1000, 0.6f}, {120, 1.272f}, {-360, 0.984f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.height, LightHeight(c.wheel), 1e-6) << "wheel " << c.wheel;
}

}  // namespace
