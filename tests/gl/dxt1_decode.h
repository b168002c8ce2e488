// A DXT1 decoder written from the format, for the encoder's tests: the
// 565 end colours widened by repeating their top bits, and the four-colour
// (c0 > c1) or three-colour-and-transparent palette.
#pragma once

namespace dxt1_decode {

struct Rgb {
    int r, g, b, a;
};

inline Rgb Expand565(unsigned int c)
{
    unsigned int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {static_cast<int>((r << 3) | (r >> 2)), static_cast<int>((g << 2) | (g >> 4)),
            static_cast<int>((b << 3) | (b >> 2)), 255};
}

// Texel k (row-major in the 4 x 4 block) of an 8-byte DXT1 block.
inline Rgb DecodeTexel(const unsigned char* block, int k)
{
    unsigned int c0 = block[0] | (block[1] << 8);
    unsigned int c1 = block[2] | (block[3] << 8);
    Rgb e0 = Expand565(c0), e1 = Expand565(c1);
    int index = (block[4 + k / 4] >> (2 * (k % 4))) & 3;
    if (index == 0)
        return e0;
    if (index == 1)
        return e1;
    if (c0 > c1) {
        if (index == 2)
            return {(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3, 255};
        return {(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3, 255};
    }
    if (index == 2)
        return {(e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2, 255};
    return {0, 0, 0, 0};
}

}  // namespace dxt1_decode
