/// @file
/// Extension discovery: whether the driver advertises a name (OpenGL string
/// first, then the WGL string), and the one record of optional entry points and
/// support flags that texture and multitexture code relies on.
///
/// Both need the rendering context current: call LoadExtensions once from
/// SceneInit, before the texture operations that read the record.
#pragma once

#include "gl/gl_headers.h"

/// Optional entry points and support flags, zero at process start and filled
/// by LoadExtensions, and the wrap mode that clamps to a texture's edge. They
/// belong to the context that was current then; flags are only ever raised,
/// the wrap is chosen anew on each call.
struct GlExtensions {
    PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB;  ///< or null
    PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB;  ///< or null
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;      ///< or null
    /// Or null; CreateCompressedTexture makes nothing without it.
    PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB;
    /// 1 with GL_SGIS_generate_mipmap: filtered textures get generated mipmaps.
    int hasGenerateMipmap;
    /// 1 when the three multitexture entry points above were all found (the
    /// extension string is not read).
    int hasMultitexture;
    /// 1 with GL_ARB_texture_compression; whether S3TC formats are there is
    /// the caller's to ask (HasExtension("GL_EXT_texture_compression_s3tc")).
    int hasTextureCompression;
    /// 1 with GL_ARB_texture_cube_map; CreateCubeMapTexture does not test it.
    int hasCubeMap;
    /// 1 when textures may have any size: OpenGL 2.0 or later, or
    /// GL_ARB_texture_non_power_of_two. The picture loader (gl/picture.h)
    /// scales pictures to powers of two without it.
    int hasNonPowerOfTwo;
    /// The wrap that clamps to the edge texel: GL_CLAMP_TO_EDGE, or GL_CLAMP
    /// on a driver that has neither OpenGL 1.2 nor GL_EXT_texture_edge_clamp
    /// or GL_SGIS_texture_edge_clamp (Windows' own 1.1 renderer refuses
    /// GL_CLAMP_TO_EDGE as an invalid enum). Until LoadExtensions has seen the
    /// driver, and in a record made afresh, it is GL_CLAMP_TO_EDGE, as every
    /// driver since OpenGL 1.2 offers it.
    GLint edgeClampWrap = GL_CLAMP_TO_EDGE;
};

/// The one GlExtensions of the process.
extern GlExtensions glExtensions;

/// 1 when name is a whole, case-sensitive token of the OpenGL extension
/// string, or else of the WGL string (wglGetExtensionsStringARB of the
/// screen's device context); 0 otherwise, for a null or empty name, and when
/// no context is current (no OpenGL string).
/// In a context without an extension string (a core or forward-compatible
/// one, as glContextMade records it: gl/context_info.h) the names are read
/// one by one (glGetStringi) instead.
int HasExtension(const char* name);
/// Fetches the entry points into glExtensions, raises its flags and chooses
/// its edge-clamp wrap; with GL_SGIS_generate_mipmap also sets
/// GL_GENERATE_MIPMAP_HINT_SGIS to GL_NICEST. No other GL state changes.
/// Needs the context current. A wglGetProcAddress answer of 1, 2, 3 or -1
/// counts as missing, as null does.
void LoadExtensions();
