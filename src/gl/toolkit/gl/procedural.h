/// @file
/// Generated textures for per-pixel lighting: vectors packed into RGBA bytes,
/// the normalization cube map and normal maps from height maps.
///
/// A packed vector is 4 bytes R, G, B, A: x, y and z mapped from [-1, 1] to
/// 0..255 (nearest, ties to even), A 255. Both maps store y negated against
/// the texture's own axes, so the two negations cancel in a DOT3 product of
/// a normal-map texel with a cube-map lookup.
#pragma once

#include "gl/gl_headers.h"
#include "math/vec3.h"

/// Normalises v in place, maps it to [0, 1] (Vec3ToUnitRange: v keeps those
/// values) and writes it as a packed vector at out. A zero vector packs as
/// mid-grey (128, 128, 128, 255). Calls no OpenGL.
/// @return out + 4, where the next vector goes.
unsigned char* PackNormalToRGBA(Vec3& v, unsigned char* out);
/// A cube map of size x size texels per face whose texel for lookup direction
/// (x, y, z) holds the packed unit vector of (x, -y, z); made with
/// CreateCubeMapTexture and filtered 1 (linear, clamp to edge), so it leaves
/// the GL state that creation leaves. The six work buffers are freed before
/// it returns. The name, or 0 when a buffer or the texture could not be had.
/// Needs the context current.
GLuint CreateNormalizationCubeMap(unsigned int size);
/// The red byte of pixel (column, row) of a 4-byte-per-pixel image width
/// pixels wide, as a float 0..255. Not bounds-checked.
float SampleHeight(const unsigned char* pixels, int column, int row, int width);
/// A normal map from a size x size height map (4 bytes a pixel, the red byte
/// is the height): a Sobel filter whose neighbours wrap at the edges, nx
/// positive where the height falls from left to right, ny where it rises
/// from one row to the next, and nz = normalZ before normalising (a larger
/// normalZ gives flatter normals; a flat spot with normalZ 0 packs as
/// mid-grey). Calls no OpenGL: upload it with CreateTexture2D.
/// @return a GlobalAlloc buffer of size * size * 4 bytes that the caller frees
///         with GlobalFree; null for a size below 1 or when the buffer could
///         not be had.
unsigned char* BuildNormalMap(const unsigned char* heights, int size, float normalZ);
