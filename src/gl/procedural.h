// Generated textures for per-pixel lighting: vectors packed into RGBA bytes,
// the normalization cube map and normal maps from height maps.
#pragma once

#include "gl/gl_headers.h"
#include "math/vec3.h"

unsigned char* PackNormalToRGBA(Vec3& v, unsigned char* out);
GLuint CreateNormalizationCubeMap(unsigned int size);
float SampleHeight(const unsigned char* pixels, int column, int row, int width);
// Returns a GlobalAlloc buffer of size * size * 4 bytes that the caller frees
// with GlobalFree, or null.
unsigned char* BuildNormalMap(const unsigned char* heights, int size, float normalZ);
