// Display-list fonts: 256 consecutive lists per font, filled by WGL from a GDI
// font on the main window's device context; text is one list call per byte.
#pragma once

#include "gl/gl_headers.h"

GLuint CreateBitmapFont(const char* faceName, int height, int weight);
// format: WGL_FONT_LINES or WGL_FONT_POLYGONS.
GLuint CreateOutlineFont(const char* faceName, int height, int format, int weight);
void DeleteFont(GLuint listBase);
void DrawListText(GLuint listBase, const char* text, int count);
void DrawTextAt(float x, float y, GLuint listBase, const char* text, int count);
