// The DXT1 block encoder and the mip chain it compresses. End colours
// are the two texels of the block farthest apart, so a block of two colours,
// or of colours along one line, is coded within the format's own rounding.
#include "gl/dxt1.h"

#include <string.h>

// Scales each 8-bit channel to 5, 6 and 5 bits. Adding 127 before dividing by 255 rounds to the
// nearest step: red 128 gives 4095 / 255 = 16. Alpha is ignored.
static unsigned int To565(const unsigned char* p)
{
    unsigned int r = (p[0] * 31u + 127u) / 255u;
    unsigned int g = (p[1] * 63u + 127u) / 255u;
    unsigned int b = (p[2] * 31u + 127u) / 255u;
    return (r << 11) | (g << 5) | b;
}

// Widening by repeating the top bits, as decoders do.
static void From565(unsigned int c, int* rgb)
{
    unsigned int r = (c >> 11) & 31u;
    unsigned int g = (c >> 5) & 63u;
    unsigned int b = c & 31u;
    // The repeated bits make full scale come back exactly: 31 becomes 248 | 7 = 255, and 0 stays
    // 0.
    rgb[0] = static_cast<int>((r << 3) | (r >> 2));
    rgb[1] = static_cast<int>((g << 2) | (g >> 4));
    rgb[2] = static_cast<int>((b << 3) | (b >> 2));
}

static int DistanceSquared(const unsigned char* a, const int* b)
{
    int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return dr * dr + dg * dg + db * db;
}

static void PickEnds(const unsigned char* rgba, int* first, int* second)
{
    // Starting below zero lets the first pair win even at distance 0, so a block of one colour
    // yields texels 0 and 1. Among equal distances the earliest pair stays.
    int best = -1;
    *first = 0;
    *second = 0;
    for (int i = 0; i < 16; ++i) {
        for (int j = i + 1; j < 16; ++j) {
            const unsigned char* a = rgba + i * 4;
            const unsigned char* b = rgba + j * 4;
            int d = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
            if (d > best) {
                best = d;
                *first = i;
                *second = j;
            }
        }
    }
}

// Byte by byte, low byte first, so the output does not depend on the host's byte order. Texel 0
// sits in the lowest two bits of the first index byte.
static void WriteBlock(unsigned int c0, unsigned int c1, unsigned int indices, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(c0 & 0xFF);
    out[1] = static_cast<unsigned char>(c0 >> 8);
    out[2] = static_cast<unsigned char>(c1 & 0xFF);
    out[3] = static_cast<unsigned char>(c1 >> 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<unsigned char>((indices >> (8 * i)) & 0xFF);
}

void EncodeDxt1Block(const unsigned char* rgba, unsigned char* out)
{
    int first, second;
    PickEnds(rgba, &first, &second);
    unsigned int c0 = To565(rgba + first * 4);
    unsigned int c1 = To565(rgba + second * 4);
    // Compared after rounding, because different texels can share a 565 value: reds 0 and 4 both
    // become 0.
    if (c0 == c1) {
        // Equal ends select the three-colour mode; index 0 is c0 itself.
        WriteBlock(c0, c1, 0u, out);
        return;
    }
    // The order of the ends selects the block's mode, so the larger goes first. Swapping here
    // costs nothing, as the indices are chosen later against the finished palette.
    if (c0 < c1) {
        unsigned int t = c0;
        c0 = c1;
        c1 = t;
    }
    // c0 > c1: four opaque colours, c0, c1, (2 c0 + c1) / 3, (c0 + 2 c1) / 3.
    int palette[4][3];
    From565(c0, palette[0]);
    From565(c1, palette[1]);
    for (int k = 0; k < 3; ++k) {
        palette[2][k] = (2 * palette[0][k] + palette[1][k]) / 3;
        palette[3][k] = (palette[0][k] + 2 * palette[1][k]) / 3;
    }
    unsigned int indices = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0;
        int bestDistance = DistanceSquared(rgba + i * 4, palette[0]);
        for (int p = 1; p < 4; ++p) {
            int d = DistanceSquared(rgba + i * 4, palette[p]);
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
        // Two bits per texel: texel 15 lands in bits 30 and 31, hence the unsigned shift.
        indices |= static_cast<unsigned int>(best) << (2 * i);
    }
    WriteBlock(c0, c1, indices, out);
}

// Counts blocks per level down to 1 texel. Size 8 has levels 8, 4, 2 and 1 with 4 + 1 + 1 + 1 = 7
// blocks; size 0 gives no bytes and no levels. levels may be null.
unsigned int Dxt1ChainBytes(unsigned int size, unsigned int* levels)
{
    unsigned int bytes = 0;
    unsigned int count = 0;
    for (unsigned int w = size; w > 0; w >>= 1) {
        unsigned int blocks = (w + 3) / 4;
        bytes += blocks * blocks * kDxt1BlockBytes;
        ++count;
    }
    if (levels)
        *levels = count;
    return bytes;
}

// A level below 4 texels fills its one block by repeating its edge texels.
static unsigned char* EncodeLevel(const unsigned char* rgba, unsigned int w, unsigned char* out)
{
    unsigned char block[16 * 4];
    for (unsigned int by = 0; by < w; by += 4) {
        for (unsigned int bx = 0; bx < w; bx += 4) {
            for (unsigned int y = 0; y < 4; ++y) {
                for (unsigned int x = 0; x < 4; ++x) {
                    // Clamps to the last column: with w = 2 the block reads columns 0, 1, 1, 1.
                    unsigned int sx = bx + x < w ? bx + x : w - 1;
                    unsigned int sy = by + y < w ? by + y : w - 1;
                    memcpy(block + (y * 4 + x) * 4, rgba + (sy * w + sx) * 4, 4);
                }
            }
            EncodeDxt1Block(block, out);
            out += kDxt1BlockBytes;
        }
    }
    // One past the last block written, where EncodeDxt1Chain puts the next level.
    return out;
}

// In place: level w / 2 over the first quarter of the buffer.
static void HalveLevel(unsigned char* rgba, unsigned int w)
{
    unsigned int half = w / 2;
    for (unsigned int y = 0; y < half; ++y) {
        for (unsigned int x = 0; x < half; ++x) {
            for (unsigned int k = 0; k < 4; ++k) {
                unsigned int sum = rgba[((2 * y) * w + 2 * x) * 4 + k] + rgba[((2 * y) * w + 2 * x + 1) * 4 + k] +
                                   rgba[((2 * y + 1) * w + 2 * x) * 4 + k] +
                                   rgba[((2 * y + 1) * w + 2 * x + 1) * 4 + k];
                // The four source texels are summed before this write, which never lands on a
                // texel still to be read, so one buffer is enough. Adding 2 rounds: a sum of 10
                // gives 3.
                rgba[(y * half + x) * 4 + k] = static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    }
}

// work needs size * size * 4 bytes, must not overlap rgba and is overwritten; rgba stays
// unchanged. out needs the bytes Dxt1ChainBytes reports for the same size.
unsigned int EncodeDxt1Chain(const unsigned char* rgba, unsigned int size, unsigned char* work,
                             unsigned char* out)
{
    memcpy(work, rgba, static_cast<size_t>(size) * size * 4);
    unsigned int levels = 0;
    for (unsigned int w = size; w > 0; w >>= 1) {
        out = EncodeLevel(work, w, out);
        ++levels;
        if (w > 1)
            HalveLevel(work, w);
    }
    return levels;
}
