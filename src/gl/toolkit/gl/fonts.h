/// @file
/// Display-list fonts: 256 consecutive lists per font, filled by WGL from a GDI
/// font on the main window's device context; text is one list call per byte.
///
/// A font is its list base: lists base + 0 to base + 254 hold the glyphs of
/// codes 0 to 254 (base + 255 is reserved and empty); 0 means no font. The
/// caller keeps the base and deletes it with DeleteFont. Fonts are made after
/// the rendering context is current and `appState.deviceContext` is valid
/// (from SceneInit on) and deleted before the context goes (SceneCleanup).
///
/// Where text shows: a bitmap font draws at the current raster position,
/// which OpenGL computes from (x, y, z) through the current matrices; a
/// position outside the clip volume is invalid and the text is silently not
/// drawn. In the overlay (gl/overlay.h, near plane 0.1) that is the case at
/// z = 0, so DrawTextAt there draws nothing unless the modelview has moved
/// into depth first; the overlay's DrawOverlayText draws at overlay point
/// (x, y) as it is. (x, y) is the left end of the baseline: glyphs rise
/// above it, towards smaller y in the overlay.
#pragma once

#include "gl/gl_headers.h"

// <windowsx.h> names GDI's DeleteObject of a font DeleteFont, as a macro: a
// call meant for this file's DeleteFont would compile into DeleteObject of a
// list base. Taking windowsx.h in here first (its guard keeps a later
// include from defining the macro again) and dropping that one macro makes
// DeleteFont this file's in whichever order a scene includes the two; a GDI
// font given to it fails to compile (no HFONT to GLuint conversion).
#include <windowsx.h>
#undef DeleteFont

/// A bitmap font (wglUseFontBitmapsA) of faceName at height pixels and GDI
/// weight (FW_NORMAL 400, FW_BOLD 700), ANSI character set, antialiased
/// quality asked for. height is the character height, internal leading
/// excluded (it is passed to CreateFontA negated); a negative height asks
/// for that cell height instead. The GDI font exists only during the call and
/// the device context's earlier font is selected again. Where the platform
/// leaves the lists of pixel-less glyphs (the space) without their advance,
/// a list that moves by neither the width GDI reports nor the advance of
/// GDI's own rendering of the glyph is rebuilt to move by the latter (by the
/// width where GDI cannot render it). The
/// matrices, matrix mode, colour and raster position are put back
/// afterwards; the platform's conversion may leave a GL error pending
/// (llvmpipe records GL_OUT_OF_MEMORY for the space). A failing WGL
/// conversion is not detected.
/// @return the list base; 0 when no lists or no GDI font could be had (the
///         lists are then released).
GLuint CreateBitmapFont(const char* faceName, int height, int weight);
/// An outline font (wglUseFontOutlinesA) of extruded glyph geometry, drawn
/// at the modelview's origin, one unit per em (height only picks the GDI
/// font, as CreateBitmapFont's does), chordal deviation 0.001 and extrusion
/// 0.2 em; each glyph moves the modelview by its advance. format is
/// WGL_FONT_LINES (0) or WGL_FONT_POLYGONS (1); note the order: format
/// third, weight fourth. Results and failures as CreateBitmapFont's; also 0
/// when glu32.dll, which the conversion needs, could not be loaded with
/// opengl32.dll (core/system_library.h).
GLuint CreateOutlineFont(const char* faceName, int height, int format, int weight);
/// Deletes the font's 256 lists; base 0 does nothing. Needs the context current.
void DeleteFont(GLuint listBase);
/// Draws count bytes of text (no terminating NUL needed; count 0 draws
/// nothing) with the font: glListBase(listBase), which stays set, then one
/// list per byte as GL_BYTE, so text holds ASCII (bytes below 0x80). A
/// bitmap font draws at the current raster position in the colour current
/// when it was set, and moves it; an outline font draws at the modelview's
/// origin and leaves the modelview moved past the text (push and pop
/// around it).
void DrawListText(GLuint listBase, const char* text, int count);
/// glRasterPos2f(x, y), then DrawListText: set the colour before the call.
/// The raster position has z = 0, which the overlay clips (see the file
/// comment): in the overlay, use DrawOverlayText (gl/overlay.h).
void DrawTextAt(float x, float y, GLuint listBase, const char* text, int count);
