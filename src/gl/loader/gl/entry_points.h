/// @file
/// opengl32.dll, loaded at run time from System32: the one record of its
/// entry points that a program calls by their own names, and LoadOpenGl,
/// which fills it. The record holds every command of OpenGL 1.0 and 1.1 (336)
/// and every wgl function of WGL 1.0 that opengl32.dll exports (18), one line
/// each in the list generated from the Khronos registry
/// (gl/generated/opengl32_entries.inc, made by
/// src/gl/loader/generate/generate_gl.py).
/// Each of them (glBegin, glShadeModel, wglCreateContext ...) is defined in
/// entry_points.cpp as a function of that name calling through this record,
/// so ordinary code compiled against GL/gl.h links without opengl32.dll's
/// import library and no program imports opengl32.dll.
///
/// Every target that links walkdemo::gl_entry_points (walkdemo::gl does) is
/// compiled with _GDI32_, the platform headers' own switch (wingdi.h, in the
/// Windows SDK and in MinGW-w64 alike) that declares the WINGDIAPI
/// functions without dllimport; GL/gl.h declares its functions with the same
/// WINGDIAPI. The GDI functions among them still come from gdi32.dll's
/// import library. Code compiled with them declared dllimport after all
/// calls through their import-table pointers (__imp_glBegin), which
/// import_pointers.cpp defines to hold these same functions.
///
/// Programs and tests call OpenGL as usual; AppMain calls LoadOpenGl before
/// anything else, and a test program calls it before its first GL call.
/// Functions beyond OpenGL 1.1 are not in the record: the commands of later
/// versions and of the ARB, EXT and KHR extensions fetch their own entry
/// points (gl/gl_commands.h), GetGlProc (gl/wgl_proc.h) the rest.
#pragma once

#include "gl/gl_headers.h"

/// The entry points of opengl32.dll that a program calls by their own names,
/// zero at process start; one record for the process. Each field has the
/// type of the platform header's declaration of its function.
struct GlEntryPoints {
    HMODULE module;  ///< null until LoadOpenGl succeeded
/// One field per line of gl/generated/opengl32_entries.inc: the entry point of
/// that name in opengl32.dll, typed as the platform header declares the
/// function, or null before LoadOpenGl.
#define WALKDEMO_OPENGL32_ENTRY(result, name, parameters, arguments) decltype(&::name) name;
#include "gl/generated/opengl32_entries.inc"
#undef WALKDEMO_OPENGL32_ENTRY
};

/// The one GlEntryPoints of the process.
extern GlEntryPoints glEntryPoints;

/// Loads opengl32.dll from System32 (LoadSystemLibrary) and fills
/// glEntryPoints; the DLL then stays loaded for the process. 1 when it is
/// loaded and every entry point of the record was found, also when an earlier
/// call loaded it already (the record is then left as it is). 0 when it cannot
/// be had or an entry point is missing; the record then stays empty and the
/// DLL is let go.
int LoadOpenGl();
