// Texture objects from pixel data in memory: square 2D, pre-compressed mip
// chains, cube maps, six-face sets; the texture matrix helpers. The pixel
// data stays the caller's.
#pragma once

#include "gl/gl_headers.h"

struct CompressedImage {
    const unsigned char* data;  // every level's blocks, level 0 first
    unsigned int size;          // side of level 0 in texels
    int reserved0;
    int reserved1;
    unsigned int mipCount;
    GLenum format;
};

int GetMaxTextureUnits();
GLuint CreateTexture2D(const void* pixels, int size, int filtered, GLenum format, GLenum internalFormat);
GLuint CreateCompressedTexture(const CompressedImage* image, int filtered);
// faces: six pixel pointers in the order +X, -X, +Y, -Y, +Z, -Z.
GLuint CreateCubeMapTexture(const void* const* faces, int size, int filtered, GLenum format,
                            GLenum internalFormat);
int CreateFaceTextures(const void* const* faces, GLuint* names, int size, int filtered, GLenum format,
                       GLenum internalFormat);
void DeleteTexture(GLuint name);
void DeleteFaceTextures(const GLuint* names);
void BeginTextureMatrix();
void SelectModelviewMatrix();
void ResetTextureMatrix();
