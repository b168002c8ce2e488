/// @file
/// The optional OpenGL and WGL pieces the program uses beyond OpenGL 1.1:
/// constants, and the types of the entry points fetched with
/// wglGetProcAddress. Declared here so that the product and its tests need only
/// the headers every Windows compiler has (windows.h, GL/gl.h); the values are
/// those of the OpenGL registry. Each constant is defined only when no other
/// header has, and the types are the same as the registry headers' (a repeated
/// typedef of one type is allowed), so GL/glext.h and GL/wglext.h may be
/// included beside this one, before it or after it. Which of them the driver
/// offers is asked with HasExtension and LoadExtensions (gl/extensions.h).
#pragma once

#include <windows.h>
#include <GL/gl.h>

/// @name OpenGL 1.2
/// @{
#ifndef GL_TEXTURE_WRAP_R
/// Registry values of OpenGL 1.2 that the toolkit uses on 1.1 drivers.
#define GL_TEXTURE_WRAP_R 0x8072
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
/// @}

/// @name GL_ARB_multitexture
/// @{
#ifndef GL_TEXTURE0_ARB
/// Registry values and entry-point types of GL_ARB_multitexture.
#define GL_TEXTURE0_ARB 0x84C0
#define GL_TEXTURE1_ARB 0x84C1
#define GL_TEXTURE2_ARB 0x84C2
#define GL_TEXTURE3_ARB 0x84C3
#define GL_ACTIVE_TEXTURE_ARB 0x84E0
#define GL_MAX_TEXTURE_UNITS_ARB 0x84E2
#endif
typedef void(APIENTRY* PFNGLACTIVETEXTUREARBPROC)(GLenum texture);
typedef void(APIENTRY* PFNGLMULTITEXCOORD2FARBPROC)(GLenum target, GLfloat s, GLfloat t);
typedef void(APIENTRY* PFNGLMULTITEXCOORD3FARBPROC)(GLenum target, GLfloat s, GLfloat t, GLfloat r);
/// @}

/// @name GL_ARB_multisample
/// @{
#ifndef GL_MULTISAMPLE_ARB
/// Registry values and entry-point types of GL_ARB_multisample.
#define GL_MULTISAMPLE_ARB 0x809D
#define GL_SAMPLES_ARB 0x80A9
#endif
/// @}

/// @name GL_ARB_texture_cube_map
/// @{
#ifndef GL_TEXTURE_CUBE_MAP_ARB
/// Registry values and entry-point types of GL_ARB_texture_cube_map.
#define GL_TEXTURE_CUBE_MAP_ARB 0x8513
#define GL_TEXTURE_BINDING_CUBE_MAP_ARB 0x8514
#define GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB 0x8515
#define GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB 0x8516
#define GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB 0x8517
#define GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB 0x8518
#define GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB 0x8519
#define GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB 0x851A
#endif
/// @}

/// @name GL_SGIS_generate_mipmap
/// @{
#ifndef GL_GENERATE_MIPMAP_SGIS
/// Registry values and entry-point types of GL_SGIS_generate_mipmap.
#define GL_GENERATE_MIPMAP_SGIS 0x8191
#define GL_GENERATE_MIPMAP_HINT_SGIS 0x8192
#endif
/// @}

/// @name GL_ARB_texture_compression and GL_EXT_texture_compression_s3tc
/// @{
#ifndef GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB
/// Registry values and entry-point types of GL_ARB_texture_compression and GL_EXT_texture_compression_s3tc.
#define GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB 0x86A0
#define GL_TEXTURE_COMPRESSED_ARB 0x86A1
#endif
typedef void(APIENTRY* PFNGLCOMPRESSEDTEXIMAGE2DARBPROC)(GLenum target, GLint level, GLenum internalformat,
                                                         GLsizei width, GLsizei height, GLint border,
                                                         GLsizei imageSize, const void* data);
#ifndef GL_COMPRESSED_RGB_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGB_S3TC_DXT1_EXT 0x83F0
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif
/// @}

/// @name GL_ARB_texture_env_combine and GL_ARB_texture_env_dot3
/// @{
#ifndef GL_COMBINE_ARB
/// Registry values and entry-point types of GL_ARB_texture_env_combine and GL_ARB_texture_env_dot3.
#define GL_COMBINE_ARB 0x8570
#define GL_COMBINE_RGB_ARB 0x8571
#define GL_PRIMARY_COLOR_ARB 0x8577
#define GL_PREVIOUS_ARB 0x8578
#define GL_SOURCE0_RGB_ARB 0x8580
#define GL_SOURCE1_RGB_ARB 0x8581
#define GL_OPERAND0_RGB_ARB 0x8590
#define GL_OPERAND1_RGB_ARB 0x8591
#endif
#ifndef GL_DOT3_RGB_ARB
#define GL_DOT3_RGB_ARB 0x86AE
#endif
/// @}

/// @name WGL_ARB_extensions_string, WGL_ARB_pixel_format with WGL_ARB_multisample, WGL_EXT_swap_control
/// @{
/// Registry values and entry-point types of WGL_ARB_extensions_string,
/// WGL_ARB_pixel_format with WGL_ARB_multisample, and WGL_EXT_swap_control.
typedef const char*(WINAPI* PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC hdc);
#ifndef WGL_DRAW_TO_WINDOW_ARB
/// Pixel-format attributes of WGL_ARB_pixel_format and WGL_ARB_multisample.
#define WGL_DRAW_TO_WINDOW_ARB 0x2001
#define WGL_ACCELERATION_ARB 0x2003
#define WGL_SUPPORT_OPENGL_ARB 0x2010
#define WGL_DOUBLE_BUFFER_ARB 0x2011
#define WGL_COLOR_BITS_ARB 0x2014
#define WGL_ALPHA_BITS_ARB 0x201B
#define WGL_DEPTH_BITS_ARB 0x2022
#define WGL_STENCIL_BITS_ARB 0x2023
#define WGL_FULL_ACCELERATION_ARB 0x2027
#endif
#ifndef WGL_SAMPLE_BUFFERS_ARB
#define WGL_SAMPLE_BUFFERS_ARB 0x2041
#define WGL_SAMPLES_ARB 0x2042
#endif
typedef BOOL(WINAPI* PFNWGLCHOOSEPIXELFORMATARBPROC)(HDC hdc, const int* piAttribIList, const FLOAT* pfAttribFList,
                                                     UINT nMaxFormats, int* piFormats, UINT* nNumFormats);
typedef BOOL(WINAPI* PFNWGLSWAPINTERVALEXTPROC)(int interval);
/// @}