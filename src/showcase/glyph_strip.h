// The HUD's glyph strip: printable ASCII drawn side by side by GDI into a
// 32-bit bottom-up DIB on a colour-key background, with each glyph's column
// and width. The strip is only pixels; the texture font is made from it in
// hud.cpp.
#pragma once

#include <windows.h>

enum {
    kStripFirstChar = 32,
    kStripGlyphCount = 95,  // ' ' to '~'
    kStripFontHeight = 16
};

// Magenta; its bytes read the same whether a pixel is B, G, R or R, G, B.
const unsigned int kStripColourKey = 0x00FF00FFu;
extern const char* const kStripFaceName;

struct GlyphStrip {
    HDC memoryDC;
    HBITMAP bitmap;
    HBITMAP previousBitmap;
    unsigned char* pixels;  // width * height * 4 bytes, bottom row first
    int width;
    int height;
    int offsets[kStripGlyphCount];
    int widths[kStripGlyphCount];
    unsigned char chars[kStripGlyphCount];
};

// The font request of the strip; the caller deletes the font.
HFONT CreateStripFont();
// 1 when the strip was drawn; on 0 whatever was made is already released.
int BuildGlyphStrip(GlyphStrip* strip);
void ReleaseGlyphStrip(GlyphStrip* strip);
