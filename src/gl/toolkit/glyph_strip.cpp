// Draws a glyph strip with GDI and builds a texture font from it. Owns a
// memory DC and a DIB section for the time between BuildGlyphStrip and
// ReleaseGlyphStrip.
#include "gl/glyph_strip.h"

#include <string.h>

// The negative height asks GDI for a character height without internal leading, so the tmHeight
// measured later can exceed the height requested. Antialiasing is off because blended edge pixels
// would not equal the colour key and would stay as a fringe. The caller deletes the font.
HFONT CreateStripFont(const char* faceName, int height, int weight)
{
    return CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName);
}

// Lays the glyphs side by side by a running column sum, and needs the font already selected into
// dc. Widths of 5, 0 and 7 are stored as 5, 1 and 7, with offsets 0, 5 and 6 and a strip width of
// 13.
static int MeasureGlyphs(GlyphStrip* strip, HDC dc)
{
    INT widths[kStripGlyphCount];
    TEXTMETRICA metrics;
    if (!GetCharWidth32A(dc, kStripFirstChar, kStripFirstChar + kStripGlyphCount - 1, widths))
        return 0;
    if (!GetTextMetricsA(dc, &metrics))
        return 0;
    int column = 0;
    for (int i = 0; i < kStripGlyphCount; ++i) {
        strip->chars[i] = static_cast<unsigned char>(kStripFirstChar + i);
        strip->offsets[i] = column;
        strip->widths[i] = widths[i] > 0 ? widths[i] : 1;
        column += strip->widths[i];
    }
    strip->width = column;
    strip->height = metrics.tmHeight;
    return 1;
}

// A positive height in the header makes the DIB bottom-up: its first row in
// memory is the bottom of the text, which the texture font shows upright.
static int MakeBitmap(GlyphStrip* strip)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = strip->width;
    info.bmiHeader.biHeight = strip->height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so the strip's width can serve as the font's
    // imageStride.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    strip->bitmap = CreateDIBSection(strip->memoryDC, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (strip->bitmap == NULL || bits == NULL)
        return 0;
    strip->pixels = static_cast<unsigned char*>(bits);
    // The DC's own bitmap is kept because ours can't be deleted while it is selected.
    strip->previousBitmap = static_cast<HBITMAP>(SelectObject(strip->memoryDC, strip->bitmap));
    unsigned int* p = static_cast<unsigned int*>(bits);
    for (int i = 0; i < strip->width * strip->height; ++i)
        p[i] = kStripColourKey;
    return 1;
}

static void DrawGlyphs(GlyphStrip* strip)
{
    // Leaves the key colour standing around the letters instead of filling their background.
    SetBkMode(strip->memoryDC, TRANSPARENT);
    SetTextColor(strip->memoryDC, RGB(255, 255, 255));
    SetTextAlign(strip->memoryDC, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    for (int i = 0; i < kStripGlyphCount; ++i) {
        // Clipping stops an overhanging letter from marking its neighbour's columns.
        RECT cell = {strip->offsets[i], 0, strip->offsets[i] + strip->widths[i], strip->height};
        char ch = static_cast<char>(strip->chars[i]);
        ExtTextOutA(strip->memoryDC, strip->offsets[i], 0, ETO_CLIPPED, &cell, &ch, 1, NULL);
    }
    // GDI may batch its drawing; the pixels are read directly afterwards, so the batch has to be
    // finished first.
    GdiFlush();
}

// Clears the record without releasing anything, so a strip built earlier must go through
// ReleaseGlyphStrip first.
int BuildGlyphStrip(GlyphStrip* strip, const char* faceName, int height, int weight)
{
    memset(strip, 0, sizeof(*strip));
    strip->memoryDC = CreateCompatibleDC(NULL);
    if (strip->memoryDC == NULL)
        return 0;
    HFONT font = CreateStripFont(faceName, height, weight);
    if (font == NULL) {
        ReleaseGlyphStrip(strip);
        return 0;
    }
    HGDIOBJ previousFont = SelectObject(strip->memoryDC, font);
    // Measuring comes first, since MakeBitmap sizes the DIB from its result.
    int ok = MeasureGlyphs(strip, strip->memoryDC) && MakeBitmap(strip);
    if (ok)
        DrawGlyphs(strip);
    SelectObject(strip->memoryDC, previousFont);
    DeleteObject(font);
    if (!ok)
        ReleaseGlyphStrip(strip);
    return ok;
}

// Copes with a half-built strip and with a second call. The glyph tables are left intact, so a
// font built from them can still draw.
void ReleaseGlyphStrip(GlyphStrip* strip)
{
    if (strip->memoryDC != NULL && strip->previousBitmap != NULL)
        SelectObject(strip->memoryDC, strip->previousBitmap);
    if (strip->bitmap != NULL)
        DeleteObject(strip->bitmap);
    if (strip->memoryDC != NULL)
        DeleteDC(strip->memoryDC);
    strip->memoryDC = NULL;
    strip->bitmap = NULL;
    strip->previousBitmap = NULL;
    strip->pixels = NULL;
}

// The font points into strip's tables, so strip must outlive its drawing; the pixels are needed
// only during this call.
int BuildStripTextureFont(TextureFont* font, const GlyphStrip* strip, int cellSize)
{
    if (strip->pixels == NULL || strip->height > cellSize)
        return 0;
    for (int i = 0; i < kStripGlyphCount; ++i)
        if (strip->widths[i] > cellSize)
            return 0;
    memset(font, 0, sizeof(*font));
    font->glyphCount = kStripGlyphCount;
    font->glyphOffsets = strip->offsets;
    font->glyphWidths = strip->widths;
    font->glyphChars = strip->chars;
    // Given in pixels, set afresh each time because BuildTextureFont multiplies it by 4: 13
    // becomes 52.
    font->imageStride = static_cast<unsigned int>(strip->width);
    font->glyphHeight = static_cast<unsigned int>(strip->height);
    font->imagePixels = strip->pixels;
    font->cellSize = cellSize;
    font->colourKey = kStripColourKey;
    return BuildTextureFont(font);
}
