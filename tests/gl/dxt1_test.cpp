// The toolkit's DXT1 encoder against a decoder written from the format
// (dxt1_decode.h): every block of a few patterns decodes back to its source within
// the format's error, solid blocks of 565 colours exactly, and the chain has
// the levels and sizes of a full mip chain.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "gl/dxt1.h"
#include "gl/dxt1_decode.h"

namespace {

using dxt1_decode::DecodeTexel;
using dxt1_decode::Rgb;

// Encodes generated RGBA images and compares the decoded texels with their source. A painter
// colours one texel at a time and Paint builds a square image from it. The pattern test cuts that
// image into 4 x 4 blocks and holds each channel to a limit that grows with the block's own colour
// range. Solid colours get a fixed, tighter limit, and the chain tests walk the output in 8-byte
// blocks, largest level first. The tests share no mutable state, so their order does not matter.
typedef void (*Painter)(int x, int y, unsigned char* p);

std::vector<unsigned char> Paint(int size, Painter paint)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            paint(x, y, p);
            // The painters leave alpha alone, so it is made opaque here; the pattern test relies
            // on this when it expects alpha 255 back.
            p[3] = 255;
        }
    return rgba;
}

void Set(unsigned char* p, int r, int g, int b)
{
    p[0] = static_cast<unsigned char>(r);
    p[1] = static_cast<unsigned char>(g);
    p[2] = static_cast<unsigned char>(b);
}

// Cells are 3 texels wide and 5 high, so their edges fall at varying places inside the 4 x 4
// blocks instead of lining up with them.
void Checker(int x, int y, unsigned char* p)
{
    if (((x / 3) + (y / 5)) % 2)
        Set(p, 30, 200, 90);
    else
        Set(p, 240, 17, 160);
}

void Ramp(int x, int y, unsigned char* p)
{
    // Reaches 255 at x = 31, so the image may be at most 32 wide: x = 32 would give 263, which
    // wraps to 7 when stored in a byte.
    int v = (x * 255) / 31;
    (void)y;
    Set(p, v, v / 2, 255 - v);
}

void Stripes(int x, int y, unsigned char* p)
{
    (void)x;
    if (y % 2)
        Set(p, 255, 255, 255);
    else
        Set(p, 0, 0, 0);
}

// 565 rounding (half a step: 4 for red and blue, 2 for green), the thirds of
// the palette along the block's range, and one for integer division.
int Allowance(int channelBits, int range)
{
    int half = channelBits == 6 ? 2 : 4;
    // The palette entries lie a third of the range apart, so the nearest is at most a sixth away.
    // A black and white block has range 255, which allows 4 + 42 + 1 = 47 for red and 45 for
    // green; the ramp's first block has red 0 to 24, which allows 9.
    return half + range / 6 + 1;
}

struct PatternCase {
    const char* name;
    Painter paint;
    int size;
};

// Must stay in the namespace of PatternCase, since googletest finds it by argument-dependent
// lookup.
void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << c.name;
}

class Dxt1Blocks : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Dxt1Blocks, EveryBlockDecodesWithinTheFormatsError)
{
    const PatternCase& c = GetParam();
    std::vector<unsigned char> rgba = Paint(c.size, c.paint);
    for (int by = 0; by < c.size; by += 4) {
        for (int bx = 0; bx < c.size; bx += 4) {
            unsigned char source[64];
            // Starting inverted lets the first texel set both ends of each channel's range.
            int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
            for (int k = 0; k < 16; ++k) {
                // Row by + k / 4, column bx + k % 4. The size must be a multiple of 4, or the last
                // blocks would read outside the image.
                const unsigned char* p = &rgba[((by + k / 4) * c.size + bx + k % 4) * 4];
                for (int i = 0; i < 4; ++i)
                    source[k * 4 + i] = p[i];
                for (int i = 0; i < 3; ++i) {
                    low[i] = p[i] < low[i] ? p[i] : low[i];
                    high[i] = p[i] > high[i] ? p[i] : high[i];
                }
            }
            unsigned char block[8];
            EncodeDxt1Block(source, block);
            for (int k = 0; k < 16; ++k) {
                Rgb d = DecodeTexel(block, k);
                const unsigned char* s = source + k * 4;
                // Catches an opaque texel given index 3 in a block with c0 <= c1, which decodes as
                // transparent black.
                ASSERT_EQ(255, d.a) << c.name << " block " << bx << "," << by << " texel " << k;
                EXPECT_LE(abs(d.r - s[0]), Allowance(5, high[0] - low[0])) << c.name << " red at " << bx << "," << by;
                EXPECT_LE(abs(d.g - s[1]), Allowance(6, high[1] - low[1])) << c.name << " green at " << bx << "," << by;
                EXPECT_LE(abs(d.b - s[2]), Allowance(5, high[2] - low[2])) << c.name << " blue at " << bx << "," << by;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, Dxt1Blocks,
                         ::testing::Values(PatternCase{"checker", Checker, 32}, PatternCase{"ramp", Ramp, 32},
                                           PatternCase{"stripes", Stripes, 16}),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

struct SolidCase {
    int r, g, b;
    bool exact;  // the colour is one of RGB565's
};

TEST(Dxt1Block, SolidBlocksDecodeToTheirColour)
{
    const SolidCase cases[] = {
        {0, 0, 0, true},      {255, 255, 255, true}, {99, 81, 41, true}, {214, 166, 99, true},
        {255, 0, 0, true},    {0, 255, 0, true},     {0, 0, 255, true},  {100, 100, 100, false},
        {1, 254, 129, false},
    };
    for (const SolidCase& c : cases) {
        unsigned char source[64], block[8];
        for (int k = 0; k < 16; ++k) {
            Set(source + k * 4, c.r, c.g, c.b);
            source[k * 4 + 3] = 255;
        }
        EncodeDxt1Block(source, block);
        for (int k = 0; k < 16; ++k) {
            Rgb d = DecodeTexel(block, k);
            EXPECT_EQ(255, d.a);
            if (c.exact) {
                EXPECT_TRUE(d.r == c.r && d.g == c.g && d.b == c.b)
                    << c.r << "," << c.g << "," << c.b << " decoded as " << d.r << "," << d.g << "," << d.b;
            } else {
                // 565 steps are at most 9 apart for red and blue and 5 for green, so rounding
                // costs at most 4 and 2. Blue 129, for example, lies between 123 and 132.
                EXPECT_TRUE(abs(d.r - c.r) <= 4 && abs(d.g - c.g) <= 2 && abs(d.b - c.b) <= 4)
                    << c.r << "," << c.g << "," << c.b << " decoded as " << d.r << "," << d.g << "," << d.b;
            }
        }
    }
}

// A level of width w takes ((w + 3) / 4) squared blocks of 8 bytes, so widths 4, 2 and 1 each
// still cost one whole block.
struct ChainCase {
    unsigned int size;
    unsigned int levels;
    std::vector<unsigned int> levelBytes;
};

TEST(Dxt1Chain, LevelCountAndSizesOfAFullChain)
{
    const ChainCase cases[] = {
        {1, 1, {8}},
        {4, 3, {8, 8, 8}},
        {8, 4, {32, 8, 8, 8}},
        {64, 7, {2048, 512, 128, 32, 8, 8, 8}},
        {256, 9, {32768, 8192, 2048, 512, 128, 32, 8, 8, 8}},
    };
    for (const ChainCase& c : cases) {
        unsigned int levels = 0, total = 0;
        for (unsigned int b : c.levelBytes)
            total += b;
        EXPECT_EQ(total, Dxt1ChainBytes(c.size, &levels)) << "size " << c.size;
        EXPECT_EQ(c.levels, levels) << "size " << c.size;

        // Every level of a solid image is that colour; the encoder writes
        // exactly the bytes counted and nothing past them.
        std::vector<unsigned char> rgba(static_cast<size_t>(c.size) * c.size * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // 99, 81, 41 is exactly the 565 colour 12, 20, 5, and averaging equal texels does not
            // change it, so the levels can be compared without a tolerance.
            Set(&rgba[i], 99, 81, 41);
            rgba[i + 3] = 255;
        }
        std::vector<unsigned char> work(rgba.size());
        // The 16 extra bytes are a guard. The fill also exposes a skipped block, as 0xABAB decodes
        // to red 173 and not 99.
        std::vector<unsigned char> out(total + 16, 0xAB);
        EXPECT_EQ(c.levels, EncodeDxt1Chain(rgba.data(), c.size, work.data(), out.data()));
        for (unsigned int at = 0; at < total; at += 8)
            for (int k = 0; k < 16; ++k) {
                Rgb d = DecodeTexel(&out[at], k);
                ASSERT_TRUE(d.r == 99 && d.g == 81 && d.b == 41) << "size " << c.size << " block at byte " << at;
            }
        for (unsigned int i = total; i < out.size(); ++i)
            ASSERT_EQ(0xAB, out[i]) << "size " << c.size << " wrote past its chain at " << i;
    }
}

// One-texel stripes of black and white average to mid grey from level 1 on.
TEST(Dxt1Chain, LowerLevelsHoldTheBoxFilteredImage)
{
    const unsigned int size = 16;
    std::vector<unsigned char> rgba = Paint(size, Stripes);
    unsigned int total = Dxt1ChainBytes(size, NULL);
    std::vector<unsigned char> work(rgba.size()), out(total);
    ASSERT_EQ(5u, EncodeDxt1Chain(rgba.data(), size, work.data(), out.data()));
    // Skips level 0, whose 16 x 16 texels make 4 x 4 blocks of 8 bytes, 128 in all; it still holds
    // the unfiltered stripes.
    unsigned int at = 4 * 4 * 8;
    for (unsigned int w = size / 2; w > 0; w >>= 1) {
        // Rounds up to whole blocks: widths 8, 4, 2 and 1 give 4, 1, 1 and 1 blocks, which takes
        // the offset from 128 to 184.
        unsigned int blocks = ((w + 3) / 4) * ((w + 3) / 4);
        for (unsigned int b = 0; b < blocks; ++b, at += 8)
            for (int k = 0; k < 16; ++k) {
                Rgb d = DecodeTexel(&out[at], k);
                // 565 has no 128: the nearest values are 132 for red and blue and 130 for green,
                // just inside these limits.
                EXPECT_TRUE(abs(d.r - 128) <= 4 && abs(d.g - 128) <= 2 && abs(d.b - 128) <= 4)
                    << "level width " << w << ": " << d.r << "," << d.g << "," << d.b;
            }
    }
}

}  // namespace
