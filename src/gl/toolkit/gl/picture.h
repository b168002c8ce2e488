/// @file
/// Pictures from files as textures: one call loads a PNG, JPEG, BMP or TGA
/// file (told by its content, whatever its name says) from a path or from
/// the program's folder into a GL_TEXTURE_2D texture, at any size, and a
/// second makes such a texture from RGBA texels in memory. On a failure the
/// call gives 0 and PictureError() says why, in a text a scene can show.
///
/// Conventions of both calls:
/// - The rendering context must be current (from SceneInit on), after
///   LoadExtensions, which tells whether the driver takes sizes that are not
///   powers of two (glExtensions.hasNonPowerOfTwo: OpenGL 2.0 or
///   GL_ARB_texture_non_power_of_two). Without it (an OpenGL 1.1 driver such
///   as Windows' own, or LoadExtensions not called) the picture is scaled,
///   filtered, to the nearest power of two on each side, so that texture
///   coordinates 0..1 still cover the whole picture. A side beyond the
///   driver's GL_MAX_TEXTURE_SIZE, or a size its proxy test refuses, is
///   scaled down too (with the aspect kept where sizes need not be powers of
///   two). PictureInfo tells both sizes.
/// - Texture row t = 0 is the picture's top row, as CreateTexture2D takes the
///   first row in memory: in the 2D overlay (y down) put texture coordinate
///   (0, 0) at the top-left corner; in the 3D view give the upper corners
///   t = 0.
/// - Wrap GL_REPEAT on S and T; filtered 1 gives linear filtering with
///   mipmaps generated from the upload where glExtensions.hasGenerateMipmap
///   is 1, any other value nearest filtering: the rules of CreateTexture2D.
///   Texels are GL_RGBA, alpha from the file (opaque where it has none).
/// - Afterwards the new texture is bound to GL_TEXTURE_2D on the active unit
///   and GL_TEXTURE_2D is disabled there (in a core or forward-compatible
///   context, which has no such enable, left alone); no other state is changed. Delete
///   the texture with DeleteTexture (gl/textures.h) while the context is
///   current.
/// - The decoding buffers come from the C heap and are freed before the call
///   returns: load pictures in SceneInit, not in the frame path.
/// - These calls are the library walkdemo::picture, with stb's decoder: a
///   program takes it in with PICTURES in its walkdemo_add_program call
///   (PictureError alone is the toolkit's own).
#pragma once

#include "gl/gl_headers.h"

/// The sizes LoadPictureTexture and CreatePictureTexture worked with.
struct PictureInfo {
    int width;          ///< the picture's width in texels
    int height;         ///< the picture's height in texels
    int textureWidth;   ///< the texture's level 0 width, after any scaling
    int textureHeight;  ///< the texture's level 0 height, after any scaling
};

/// Loads the picture file name (UTF-8) into a new texture: name itself when
/// it is absolute ("C:\...", "\\server\..."), else the file of that name in
/// the program's folder (GetProgramFolder), never the current directory. The
/// texture name on success, and info (may be null) filled. 0 on failure,
/// info zeroed, no texture left, and PictureError() is "Can't read NAME:
/// REASON", NAME as given; REASON is one of the file's ("file not found",
/// "access denied", "it is a folder", "file larger than 256 MiB", ...), the
/// content's ("not a PNG, JPEG, BMP or TGA picture", "truncated PNG file",
/// "corrupt or unsupported JPEG data", "the picture has no pixels (zero width
/// or height)", "the picture is larger than 16384 pixels on a side", ...; see
/// gl/picture_codec.h) or the driver's ("OpenGL gave no texture name",
/// "OpenGL refused the texture"), or "out of memory". See the file's
/// conventions.
GLuint LoadPictureTexture(const char* name, int filtered, PictureInfo* info);
/// Makes a texture from width x height RGBA texels (4 bytes each, rows top
/// first without gaps, read during the call only), scaled as the file's
/// conventions say. The texture name, or 0 with info zeroed and
/// PictureError() "Can't make a texture: REASON" (REASON "the picture has no
/// pixels (zero width or height)", "the picture is larger than 16384 pixels
/// on a side", "out of memory" or the driver's, as above).
GLuint CreatePictureTexture(const unsigned char* texels, int width, int height, int filtered, PictureInfo* info);
/// The text of the last failure of a picture or screenshot call
/// (gl/screenshot.h), or "" before any. It lives in one buffer that the next
/// failure overwrites; successes leave it alone. SetErrorText keeps the
/// pointer, not the text, so a scene may pass it on when it returns 0 from
/// SceneInit right away; one that goes on loading should copy it first.
const char* PictureError();
