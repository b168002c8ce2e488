// The HUD's glyph strip against GDI itself: each glyph's width is GDI's own
// advance width for the strip's font, the glyphs stand side by side, and the
// columns of a glyph hold exactly what GDI draws for that character alone.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "gl/glyph_strip.h"

namespace {

const char* const kFace = "Arial";
const int kHeight = 16;

class GlyphStripTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, BuildGlyphStrip(&strip_, kFace, kHeight, FW_BOLD)); }
    void TearDown() override { ReleaseGlyphStrip(&strip_); }

    // Pixel (x, y), y counted from the top row of the text.
    unsigned int At(int x, int y) const
    {
        const unsigned char* p = strip_.pixels + ((strip_.height - 1 - y) * strip_.width + x) * 4;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

    GlyphStrip strip_;
};

TEST_F(GlyphStripTest, WidthsAreGdisAdvanceWidthsSideBySide)
{
    HDC dc = CreateCompatibleDC(NULL);
    HFONT font = CreateStripFont(kFace, kHeight, FW_BOLD);
    ASSERT_NE(nullptr, font);
    HGDIOBJ previous = SelectObject(dc, font);
    INT gdiWidths[kStripGlyphCount];
    ASSERT_TRUE(GetCharWidth32A(dc, kStripFirstChar, kStripFirstChar + kStripGlyphCount - 1, gdiWidths));
    TEXTMETRICA metrics;
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);

    EXPECT_EQ(metrics.tmHeight, strip_.height);
    int column = 0;
    for (int i = 0; i < kStripGlyphCount; ++i) {
        char ch = static_cast<char>(kStripFirstChar + i);
        EXPECT_EQ(kStripFirstChar + i, strip_.chars[i]);
        EXPECT_EQ(gdiWidths[i], strip_.widths[i]) << "'" << ch << "'";
        EXPECT_GE(strip_.widths[i], 1) << "'" << ch << "'";
        EXPECT_EQ(column, strip_.offsets[i]) << "'" << ch << "'";
        column += strip_.widths[i];
    }
    EXPECT_EQ(column, strip_.width);
}

// Drawn without anti-aliasing: the key or white, nothing between; the space
// is all key and every other printable glyph has ink.
TEST_F(GlyphStripTest, EveryPixelIsKeyOrInk)
{
    for (int i = 0; i < kStripGlyphCount; ++i) {
        int ink = 0;
        for (int y = 0; y < strip_.height; ++y)
            for (int x = strip_.offsets[i]; x < strip_.offsets[i] + strip_.widths[i]; ++x) {
                unsigned int p = At(x, y);
                ASSERT_TRUE(p == (kStripColourKey & 0xFFFFFF) || p == 0xFFFFFF)
                    << "'" << static_cast<char>(strip_.chars[i]) << "' at " << x << "," << y << ": " << std::hex << p;
                ink += p == 0xFFFFFF;
            }
        if (strip_.chars[i] == ' ')
            EXPECT_EQ(0, ink);
        else
            EXPECT_GT(ink, 0) << "'" << static_cast<char>(strip_.chars[i]) << "' has no ink";
    }
}

// GDI draws the character alone into a DIB of its own; the strip's columns
// for it hold the same pixels.
TEST_F(GlyphStripTest, GlyphColumnsMatchTheCharacterDrawnAlone)
{
    const char chars[] = "AgW1|-0Hx";
    for (const char* c = chars; *c; ++c) {
        int i = *c - kStripFirstChar;
        int w = strip_.widths[i], h = strip_.height;
        HDC dc = CreateCompatibleDC(NULL);
        BITMAPINFO info;
        memset(&info, 0, sizeof(info));
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        ASSERT_NE(nullptr, bitmap);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        memset(bits, 0, static_cast<size_t>(w) * h * 4);
        HFONT font = CreateStripFont(kFace, kHeight, FW_BOLD);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutA(dc, 0, 0, c, 1);
        GdiFlush();
        const unsigned int* alone = static_cast<const unsigned int*>(bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool inkAlone = (alone[y * w + x] & 0xFFFFFF) == 0xFFFFFF;
                bool inkStrip = At(strip_.offsets[i] + x, y) == 0xFFFFFF;
                ASSERT_EQ(inkAlone, inkStrip) << "'" << *c << "' at " << x << "," << y;
            }
        SelectObject(dc, oldFont);
        DeleteObject(font);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

}  // namespace
