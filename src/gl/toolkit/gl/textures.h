/// @file
/// Texture objects from pixel data in memory: square 2D, pre-compressed mip
/// chains, cube maps, six-face sets; the texture matrix helpers. The pixel
/// data stays the caller's.
///
/// Conventions of every creation here:
/// - The rendering context must be current (from SceneInit on). Textures are
///   the caller's, deleted with DeleteTexture or DeleteFaceTextures while the
///   context is still current (SceneCleanup).
/// - Pixels are read during the call only, size x size texels of
///   GL_UNSIGNED_BYTE components in format, first row in memory at t = 0,
///   under OpenGL's current unpack settings (never changed here). size is not
///   checked: OpenGL 1.1 wants a power of two, and a size the driver refuses
///   leaves the texture without an image while its name is still returned.
/// - filtered is compared with 1: exactly 1 gives linear filtering, with
///   mipmaps generated from the upload when glExtensions.hasGenerateMipmap is
///   1 (LoadExtensions first); any other value gives nearest filtering.
/// - Afterwards the new texture is bound to its target on the active unit and
///   that target is disabled there (glDisable, whatever it was before); no
///   other state is changed. OpenGL errors are not queried.
/// - The result is the texture name, or 0 when OpenGL gave no name.
#pragma once

#include "gl/gl_headers.h"

/// A square pre-compressed image with its mip chain, for CreateCompressedTexture.
struct CompressedImage {
    const unsigned char* data;  ///< every level's blocks, level 0 first
    unsigned int size;          ///< side of level 0 in texels
    int reserved0;              ///< not read
    int reserved1;              ///< not read
    unsigned int mipCount;      ///< levels in data; level 0 is uploaded even at 0
    GLenum format;              ///< compressed internal format of every level
};

/// The number of texture units (GL_MAX_TEXTURE_UNITS_ARB), or 0 when the
/// driver does not know the query (which leaves GL_INVALID_ENUM pending).
/// Needs the context current.
int GetMaxTextureUnits();
/// A GL_TEXTURE_2D texture with GL_REPEAT on S and T; see the file's conventions.
GLuint CreateTexture2D(const void* pixels, int size, int filtered, GLenum format, GLenum internalFormat);
/// A GL_TEXTURE_2D texture from image's compressed levels, GL_REPEAT on S and
/// T; filtered 1 gives GL_LINEAR, any other value GL_NEAREST, never a
/// mipmapped filter. Level bytes are whole 4x4 blocks of 8 bytes for both
/// DXT1 formats (GL_COMPRESSED_RGB_S3TC_DXT1_EXT and
/// GL_COMPRESSED_RGBA_S3TC_DXT1_EXT) and 16 for every other format, the
/// width halving per level. 0 without glExtensions.glCompressedTexImage2DARB
/// (LoadExtensions first); the caller checks hasTextureCompression and the
/// format's extension. image and its data are read during the call only.
GLuint CreateCompressedTexture(const CompressedImage* image, int filtered);
/// A GL_TEXTURE_CUBE_MAP_ARB texture with glExtensions.edgeClampWrap
/// (GL_CLAMP_TO_EDGE, GL_CLAMP on a 1.1 driver) on S, T and R, from
/// six images in the order +X, -X, +Y, -Y, +Z, -Z. Does not test
/// glExtensions.hasCubeMap; the caller does. See the file's conventions.
GLuint CreateCubeMapTexture(const void* const* faces, int size, int filtered, GLenum format,
                            GLenum internalFormat);
/// Six GL_TEXTURE_2D textures with glExtensions.edgeClampWrap on S and T, one per
/// image of faces, their names written to names[0..5] in the same order
/// (the skybox's SkyboxTextures order is its own). 1 when all six were made;
/// 0 at the first face that got no name: the earlier names are written and
/// their textures exist (delete them with DeleteFaceTextures on a zeroed
/// array), the failing slot and those after it are not written. The last
/// texture made stays bound to GL_TEXTURE_2D.
int CreateFaceTextures(const void* const* faces, GLuint* names, int size, int filtered, GLenum format,
                       GLenum internalFormat);
/// Deletes one texture; name 0 is ignored. Needs the context current.
void DeleteTexture(GLuint name);
/// Deletes the six textures of names; zeros are ignored, the array is not cleared.
void DeleteFaceTextures(const GLuint* names);
/// Makes GL_TEXTURE the matrix mode and loads the identity into the active
/// unit's texture matrix; the texture mode stays current, so the caller can
/// load or multiply a transform into it and then call SelectModelviewMatrix.
void BeginTextureMatrix();
/// Makes GL_MODELVIEW the matrix mode.
void SelectModelviewMatrix();
/// Loads the identity into the active unit's texture matrix and leaves
/// GL_MODELVIEW the matrix mode.
void ResetTextureMatrix();
