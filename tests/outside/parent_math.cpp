// The outside project's target `math`: the square's place, a corner and a
// diagonal added with walkdemo::math.
#include "parent_math.h"

#include "math/vec3.h"

void SquareBox(float* x, float* y, float* side)
{
    Vec3 corner{};
    Vec3Add(corner, Vec3{60.0f, 80.0f, 0.0f}, Vec3{40.0f, 20.0f, 0.0f});
    *x = corner.x;
    *y = corner.y;
    *side = 64.0f;
}
