/// @file
/// A font cut from one image: glyphs copied into square cells with a colour
/// key, one 2D texture per glyph, drawn as textured squares in the overlay.
///
/// The caller fills a TextureFont and its image, builds it once with the
/// rendering context current (SceneInit), draws with DrawTextureFontText
/// between BeginOrtho2D and EndOrtho2D (SceneDraw), and deletes it with
/// DeleteTextureFont while the context is still current (SceneCleanup).
#pragma once

#include "gl/gl_headers.h"

/// One texture font: the caller fills every field but glyphBuffers and
/// glyphTextures before BuildTextureFont. The record, the image and the three
/// glyph tables stay the caller's; glyphChars and glyphWidths must stay valid
/// while the font is drawn, the image and glyphOffsets only during the build.
struct TextureFont {
    unsigned int glyphCount;  ///< number of glyphs, at least 1
    /// Per glyph: the image column of its first pixel.
    const int* glyphOffsets;
    /// Per glyph: its width in pixels (0 to cellSize), also its advance.
    const int* glyphWidths;
    /// Per glyph: the character it stands for.
    const unsigned char* glyphChars;
    unsigned int imageStride;  ///< pixels when given; bytes after the build
    /// Rows per glyph (at most cellSize), taken from the image's first rows.
    unsigned int glyphHeight;
    /// The image: 4 bytes a pixel (R, G, B, ignored), rows of imageStride
    /// pixels, the glyphs side by side in its first glyphHeight rows.
    const unsigned char* imagePixels;
    /// Side in pixels of each glyph texture and of the square drawn per character.
    int cellSize;
    /// Work cells of the build; GlobalAlloc'd by it, the cells freed before
    /// it returns. Released by DeleteTextureFont.
    unsigned char** glyphBuffers;
    /// One 2D texture name per glyph (0 where none was made); GlobalAlloc'd
    /// by the build, released with the textures by DeleteTextureFont.
    GLuint* glyphTextures;
    /// The transparent colour: its low byte is compared with a pixel's R, the
    /// next with G, the third with B; the high byte is ignored.
    unsigned int colourKey;
};

/// Builds font: each glyph is copied into the bottom glyphHeight rows of its
/// own cellSize x cellSize cell from column 0, key-coloured pixels becoming
/// transparent black and the rest their colour with alpha 255, and each cell
/// becomes a texture through CreateTexture2D (filtered 1, GL_RGBA), which
/// leaves the last one bound and GL_TEXTURE_2D disabled. Multiplies
/// imageStride by 4, so call it once per record.
/// @return 1 when every glyph texture was made. 0, with nothing allocated,
///         when a glyph does not fit its cell or the image row, when the
///         count is 0 or when memory could not be had; 0 at the first
///         texture that could not be made, with the earlier textures kept:
///         call DeleteTextureFont then too.
int BuildTextureFont(TextureFont* font);
/// Deletes the glyph textures and releases the two arrays of the build,
/// setting them back to null; safe after a failed build and when called twice.
void DeleteTextureFont(TextureFont* font);
/// The index of the first entry of list (count bytes) equal to ch; count - 1
/// (the last glyph) when none is, and -1 for an empty list.
int FindGlyphIndex(const unsigned char* list, unsigned int count, unsigned char ch);
/// The width in pixels of ch's glyph as FindGlyphIndex picks it (a character
/// without a glyph takes the last glyph's); 0 for a font without glyphs.
int GlyphWidth(const TextureFont* font, unsigned char ch);
/// Draws count bytes of text from overlay point (x, y) with DrawTexturedQuad:
/// one square of side cellSize per byte, its top-left corner at the pen,
/// the pen advancing by each glyph's width, so narrower glyphs' cells
/// overlap. A glyph fills the top glyphHeight rows of its square. Draws
/// nothing for a font that is not built. Transparent texels vanish only under
/// the caller's blending or alpha test; each glyph texture is left with
/// nearest filtering, the last one bound, and GL_TEXTURE_2D disabled.
void DrawTextureFontText(float x, float y, const TextureFont* font, const char* text, int count);
