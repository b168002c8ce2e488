// A font cut from one image: glyphs copied into square cells with a colour
// key, one 2D texture per glyph, drawn as textured squares in the overlay.
#pragma once

#include "gl/gl_headers.h"

struct TextureFont {
    unsigned int glyphCount;
    const int* glyphOffsets;
    const int* glyphWidths;
    const unsigned char* glyphChars;
    unsigned int imageStride;  // pixels when given; bytes after the build
    unsigned int glyphHeight;
    const unsigned char* imagePixels;
    int cellSize;
    unsigned char** glyphBuffers;
    GLuint* glyphTextures;
    unsigned int colourKey;
};

int BuildTextureFont(TextureFont* font);
void DeleteTextureFont(TextureFont* font);
int FindGlyphIndex(const unsigned char* list, unsigned int count, unsigned char ch);
int GlyphWidth(const TextureFont* font, unsigned char ch);
void DrawTextureFontText(float x, float y, const TextureFont* font, const char* text, int count);
