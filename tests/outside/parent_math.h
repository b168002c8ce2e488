// The outside project's own math library, the target `math`: where its
// scene puts the square, computed with walkdemo's vector math.
#pragma once

// The square's top-left corner and side in the 800 x 600 overlay.
void SquareBox(float* x, float* y, float* side);
