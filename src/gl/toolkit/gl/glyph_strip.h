/// @file
/// A glyph strip for a texture font (gl/texture_font.h): printable ASCII
/// (' ' to '~') drawn side by side by GDI into a 32-bit bottom-up DIB on a
/// colour-key background, with each glyph's column and width, and the
/// texture font built from it.
///
/// The strip needs no rendering context; the font's build does. A scene
/// makes both in SceneInit and keeps the strip record for as long as it
/// draws the font (the font reads the strip's width and character tables),
/// releasing only the strip's pixels once the font is built:
/// @code
/// static GlyphStrip strip;
/// static TextureFont font;
/// int SceneInit()
/// {
///     int ok = BuildGlyphStrip(&strip, "Arial", 16, FW_BOLD) && BuildStripTextureFont(&font, &strip, 32);
///     ReleaseGlyphStrip(&strip);   // the pixels and GDI objects; the tables stay
///     return ok;
/// }
/// // SceneDraw: DrawTextureFontText(10, 10, &font, "Score 10", 8) between BeginOrtho2D and EndOrtho2D
/// // SceneCleanup: DeleteTextureFont(&font);
/// @endcode
#pragma once

#include <windows.h>

#include "gl/texture_font.h"

enum {
    kStripFirstChar = 32,   ///< the first character of a strip, ' '
    kStripGlyphCount = 95   ///< the characters ' ' to '~'
};

/// Magenta, the strip's background and its texture font's colour key; its
/// bytes read the same whether a pixel is B, G, R or R, G, B.
const unsigned int kStripColourKey = 0x00FF00FFu;

/// One strip: GDI's memory device context and DIB section while it is built
/// (until ReleaseGlyphStrip), and the glyph tables, which stay.
struct GlyphStrip {
    HDC memoryDC;            ///< the strip's memory DC, or null
    HBITMAP bitmap;          ///< the DIB section the glyphs are drawn into, or null
    HBITMAP previousBitmap;  ///< the DC's bitmap before, selected again on release
    /// width * height * 4 bytes (B, G, R, 0), bottom row first; null once released.
    unsigned char* pixels;
    int width;                          ///< pixels: the sum of the glyph widths
    int height;                         ///< rows: the font's cell height (tmHeight)
    int offsets[kStripGlyphCount];      ///< per glyph, its first column
    int widths[kStripGlyphCount];       ///< per glyph, its advance width (at least 1)
    unsigned char chars[kStripGlyphCount];  ///< per glyph, its character
};

/// The GDI font a strip of faceName is drawn with: a cell height of height
/// pixels (CreateFontA with -height), weight (FW_NORMAL 400, FW_BOLD 700),
/// ANSI characters, without anti-aliasing, so that every pixel is either the
/// key or the text colour. The caller deletes it (DeleteObject).
HFONT CreateStripFont(const char* faceName, int height, int weight);
/// Draws the strip in white on kStripColourKey with the font of
/// CreateStripFont, each glyph cut at its advance width (GetCharWidth32A),
/// the width the texture font moves the pen by. The record is cleared first.
/// @return 1 when the strip was drawn; 0 when GDI could not give the DC, the
///         font, the metrics or the bitmap, with whatever was made released.
int BuildGlyphStrip(GlyphStrip* strip, const char* faceName, int height, int weight);
/// Releases the strip's DIB section and DC (pixels becomes null); the glyph
/// tables stay, for the texture font built from them. Safe twice.
void ReleaseGlyphStrip(GlyphStrip* strip);
/// Fills font from strip (every glyph, the strip's pixels and tables, the
/// colour key) with cells of cellSize pixels and builds it (BuildTextureFont,
/// with the rendering context current). The strip's pixels are needed only
/// during the call; its widths and characters while the font is drawn.
/// @return 1 when built; 0 when the strip has no pixels, is taller than
///         cellSize or holds a glyph wider than cellSize (nothing is then
///         made), or when the build fails (call DeleteTextureFont then).
int BuildStripTextureFont(TextureFont* font, const GlyphStrip* strip, int cellSize);
