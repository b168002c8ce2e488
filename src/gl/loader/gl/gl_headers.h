/// @file
/// The OpenGL headers of a program: the platform's OpenGL 1.1 (windows.h
/// first, since GL/gl.h needs its calling-convention macros on Windows) and
/// everything beyond it from the Khronos registry (gl/generated/gl_registry.h:
/// the constants, types and PFN...PROC entry-point types of every later
/// version and extension, and of WGL's extensions). Include this rather than
/// GL/gl.h; GL/glext.h and GL/wglext.h may be included beside it.
///
/// Every OpenGL 1.0 and 1.1 function and the wgl functions of WGL 1.0 are
/// callable by their names (gl/entry_points.h), and so is every command of
/// OpenGL 1.2 to 4.6 and of the ARB, EXT and KHR extensions, declared here
/// (gl/gl_commands.h); the other extensions' and WGL's are fetched with
/// GetGlProc (gl/wgl_proc.h) once a context is current.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "gl/generated/gl_registry.h"
