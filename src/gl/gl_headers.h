/// @file
/// The platform's OpenGL 1.1 headers with the extension declarations the
/// toolkit uses (gl/gl_ext.h). windows.h comes first because GL/gl.h needs its
/// calling convention macros on Windows. Include this rather than GL/gl.h.
/// The GL and WGL functions the program calls are defined in
/// gl/entry_points.cpp, through glEntryPoints.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "gl/gl_ext.h"
