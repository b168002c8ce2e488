/// @file
/// The steps every texture the toolkit makes from pixels goes through, for
/// textures.cpp and the picture loader (gl/picture.h): a new name bound to
/// its target with the wrap and filter rules of CreateTexture2D, and after
/// the caller's upload the mipmap generation turned off again and the target
/// disabled. The toolkit's own, not for scenes; needs the context current.
#pragma once

#include "gl/gl_headers.h"

/// How BeginTextureUpload sets up a new texture and EndTextureUpload leaves it.
struct TextureSetup {
    GLenum target;  ///< GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP_ARB
    GLint wrap;     ///< wrap mode on S and T
    int wrapR;      ///< 1: the same wrap mode on R as well
    /// 1: linear filtering; any other value nearest filtering.
    int filtered;
    /// 1: where filtered is 1 and glExtensions.hasGenerateMipmap is 1,
    /// mipmaps generated from the upload (GL_LINEAR_MIPMAP_LINEAR); 0: never
    /// a mipmapped filter, as for pre-compressed levels.
    int mipmaps;
    /// 1: the target is enabled during the upload and disabled afterwards;
    /// 0 in a context that has no texture enables (core or forward-compatible).
    int enable;
};

/// Generates a texture name and binds it to setup->target on the active
/// unit, enables the target where setup->enable is 1, and sets the wrap and
/// filter parameters. The name, ready for the caller's glTexImage2D or
/// glCompressedTexImage2DARB; 0 when OpenGL gave none, with nothing changed.
GLuint BeginTextureUpload(const TextureSetup* setup);
/// After the upload: turns mipmap generation off again where
/// BeginTextureUpload turned it on, so that later changes of level 0 keep the
/// mipmaps made from the upload, and disables the target where setup->enable
/// is 1. The texture stays bound.
void EndTextureUpload(const TextureSetup* setup);
