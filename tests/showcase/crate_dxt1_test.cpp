// The crates' pattern through the toolkit's DXT1 encoder: its two colours
// are 565 colours, so every block holds one or two of them and decodes to
// them exactly.
#include <gtest/gtest.h>

#include <vector>

#include "gl/dxt1.h"
#include "gl/dxt1_decode.h"
#include "showcase/showcase.h"

using dxt1_decode::DecodeTexel;
using dxt1_decode::Rgb;

TEST(CrateTexture, EveryBlockDecodesToThePatternExactly)
{
    std::vector<unsigned char> rgba(kCrateTextureSize * kCrateTextureSize * 4);
    CratePattern(rgba.data());
    for (int by = 0; by < kCrateTextureSize; by += 4)
        for (int bx = 0; bx < kCrateTextureSize; bx += 4) {
            unsigned char source[64], block[8];
            for (int k = 0; k < 16; ++k)
                for (int i = 0; i < 4; ++i)
                    source[k * 4 + i] = rgba[((by + k / 4) * kCrateTextureSize + bx + k % 4) * 4 + i];
            EncodeDxt1Block(source, block);
            for (int k = 0; k < 16; ++k) {
                Rgb d = DecodeTexel(block, k);
                ASSERT_TRUE(d.r == source[k * 4] && d.g == source[k * 4 + 1] && d.b == source[k * 4 + 2])
                    << "block " << bx << "," << by << " texel " << k << ": " << d.r << "," << d.g << "," << d.b;
            }
        }
}
