// The texture font: glyphs cut from a strip at the top of a 32-bit image,
// each copied into a square cell with a colour key and made a 2D texture.
// Building takes the record's glyphBuffers and glyphTextures arrays (the
// cells are freed before the build returns); DeleteTextureFont deletes the
// textures and releases both arrays. The record itself, the image and the
// glyph tables stay the caller's.
#include "gl/texture_font.h"

#include "gl/overlay.h"
#include "gl/textures.h"

// Every glyph must fit its cell and lie inside the image row: a copy past
// either end would write or read outside the buffers.
static int GlyphsFitCells(const TextureFont* font)
{
    if (font->glyphCount == 0 || font->cellSize < 1 ||
        font->glyphHeight > static_cast<unsigned int>(font->cellSize))
        return 0;
    for (unsigned int i = 0; i < font->glyphCount; ++i) {
        int offset = font->glyphOffsets[i];
        int width = font->glyphWidths[i];
        if (offset < 0 || width < 0 || width > font->cellSize ||
            static_cast<unsigned int>(offset) + static_cast<unsigned int>(width) > font->imageStride)
            return 0;
    }
    return 1;
}

static void FreeCells(TextureFont* font)
{
    for (unsigned int i = 0; i < font->glyphCount; ++i) {
        if (font->glyphBuffers[i] != NULL) {
            GlobalFree(font->glyphBuffers[i]);
            font->glyphBuffers[i] = NULL;
        }
    }
}

static void ReleaseArrays(TextureFont* font)
{
    if (font->glyphBuffers != NULL)
        GlobalFree(font->glyphBuffers);
    if (font->glyphTextures != NULL)
        GlobalFree(font->glyphTextures);
    font->glyphBuffers = NULL;
    font->glyphTextures = NULL;
}

// The two arrays and every cell, zero-filled. On failure whatever was taken
// is given back and the record holds no arrays.
static int AllocateBuffers(TextureFont* font)
{
    SIZE_T cellBytes = static_cast<SIZE_T>(font->cellSize) * font->cellSize * 4;
    font->glyphBuffers = static_cast<unsigned char**>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, font->glyphCount * sizeof(unsigned char*)));
    font->glyphTextures =
        static_cast<GLuint*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, font->glyphCount * sizeof(GLuint)));
    if (font->glyphBuffers == NULL || font->glyphTextures == NULL) {
        ReleaseArrays(font);
        return 0;
    }
    for (unsigned int i = 0; i < font->glyphCount; ++i) {
        font->glyphBuffers[i] = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, cellBytes));
        if (font->glyphBuffers[i] == NULL) {
            FreeCells(font);
            ReleaseArrays(font);
            return 0;
        }
    }
    return 1;
}

// The glyph fills the cell's bottom glyphHeight rows from column 0. Pixels
// are compared with the key in their first three bytes only; a match becomes
// transparent black, anything else its own colour with alpha 255.
static void CopyGlyph(const TextureFont* font, unsigned int glyph)
{
    unsigned int keyR = font->colourKey & 0xFF;
    unsigned int keyG = (font->colourKey >> 8) & 0xFF;
    unsigned int keyB = (font->colourKey >> 16) & 0xFF;
    SIZE_T cellRowBytes = static_cast<SIZE_T>(font->cellSize) * 4;
    const unsigned char* source = font->imagePixels + static_cast<SIZE_T>(font->glyphOffsets[glyph]) * 4;
    unsigned char* destination =
        font->glyphBuffers[glyph] + (font->cellSize - static_cast<int>(font->glyphHeight)) * cellRowBytes;
    for (unsigned int row = 0; row < font->glyphHeight; ++row) {
        for (int column = 0; column < font->glyphWidths[glyph]; ++column) {
            const unsigned char* in = source + column * 4;
            unsigned char* out = destination + column * 4;
            if (in[0] == keyR && in[1] == keyG && in[2] == keyB)
                continue;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
        source += font->imageStride;
        destination += cellRowBytes;
    }
}

int BuildTextureFont(TextureFont* font)
{
    if (!GlyphsFitCells(font))
        return 0;
    if (!AllocateBuffers(font))
        return 0;
    font->imageStride *= 4;
    for (unsigned int i = 0; i < font->glyphCount; ++i)
        CopyGlyph(font, i);

    int result = 1;
    for (unsigned int i = 0; i < font->glyphCount; ++i) {
        font->glyphTextures[i] = CreateTexture2D(font->glyphBuffers[i], font->cellSize, 1, GL_RGBA, GL_RGBA);
        if (font->glyphTextures[i] == 0) {
            result = 0;
            break;
        }
    }
    FreeCells(font);
    return result;
}

// Textures not made hold 0, which OpenGL ignores. Safe to call twice.
void DeleteTextureFont(TextureFont* font)
{
    if (font->glyphTextures != NULL) {
        for (unsigned int i = 0; i < font->glyphCount; ++i)
            DeleteTexture(font->glyphTextures[i]);
    }
    ReleaseArrays(font);
}

// A character without a glyph takes the last glyph of the list; an empty
// list gives -1.
int FindGlyphIndex(const unsigned char* list, unsigned int count, unsigned char ch)
{
    for (unsigned int i = 0; i < count; ++i) {
        if (list[i] == ch)
            return static_cast<int>(i);
    }
    return static_cast<int>(count) - 1;
}

int GlyphWidth(const TextureFont* font, unsigned char ch)
{
    int index = FindGlyphIndex(font->glyphChars, font->glyphCount, ch);
    if (index < 0)
        return 0;
    return font->glyphWidths[index];
}

// One square of side cellSize per byte, the pen advancing by each glyph's
// own width, so cells overlap where glyphs are narrower; transparent texels
// vanish only under the caller's blending or alpha test. Drawn in the
// overlay, a glyph fills the top glyphHeight rows of its square.
void DrawTextureFontText(float x, float y, const TextureFont* font, const char* text, int count)
{
    if (font->glyphTextures == NULL || font->glyphCount == 0)
        return;
    float side = static_cast<float>(font->cellSize);
    for (int i = 0; i < count; ++i) {
        int index = FindGlyphIndex(font->glyphChars, font->glyphCount, static_cast<unsigned char>(text[i]));
        DrawTexturedQuad(x, y, side, font->glyphTextures[index]);
        x = x + static_cast<float>(font->glyphWidths[index]);
    }
}
