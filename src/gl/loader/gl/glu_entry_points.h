/// @file
/// glu32.dll, loaded at run time from System32 on the first GLU call: the
/// one record of its entry points and LoadGlu, which fills it. Every function
/// MinGW-w64's GL/glu.h declares (gluPerspective, gluLookAt, gluOrtho2D,
/// gluBuild2DMipmaps, gluErrorString, the quadrics, the tessellator and the
/// NURBS renderer: 52, one line each in gl/glu_entries.inc) is defined in
/// glu_entry_points.cpp as a function of that name calling through the
/// record, so a program calls GLU as usual, links no glu32 import library and
/// imports no glu32.dll. glu32.dll imports opengl32.dll itself, which is by
/// then loaded from System32 (gl/entry_points.h).
///
/// A program that never calls GLU never links this: its functions sit in an
/// object of their own that the linker leaves out unless one is called, and
/// the record is filled by the first call. The DLL itself is loaded with
/// opengl32.dll already, by LoadSystemLibrary (core/system_library.h says
/// why). Where glu32.dll or one of its entry
/// points cannot be had, a call does nothing and gives the answer its line
/// of the list names: null for gluNewQuadric, gluNewTess and
/// gluNewNurbsRenderer, GL_FALSE for gluProject and gluUnProject,
/// GLU_OUT_OF_MEMORY for gluScaleImage and the gluBuild*Mipmaps, an empty
/// string for gluErrorString, gluErrorUnicodeStringEXT and gluGetString.
/// Call LoadGlu first to know beforehand.
///
/// GLU 1.3's additions (gluBuild1DMipmapLevels, gluBuild2DMipmapLevels,
/// gluBuild3DMipmapLevels, gluBuild3DMipmaps, gluCheckExtension,
/// gluUnProject4, gluNurbsCallbackData) are not among them: Windows'
/// glu32.dll is GLU 1.2 and exports none of them, and GL/glu.h declares none.
#pragma once

#include "gl/gl_headers.h"

#include <GL/glu.h>

/// The entry points of glu32.dll, zero at process start; one record for the
/// process. Each field has the type of GL/glu.h's declaration of its function.
struct GluEntryPoints {
    HMODULE module;  ///< null until glu32.dll is loaded
    int loadTried;   ///< 1 once LoadGlu tried, whether or not it succeeded
/// One field per line of gl/glu_entries.inc: the entry point of that name in
/// glu32.dll, or null before it is loaded and where glu32.dll lacks it.
#define WALKDEMO_GLU_ENTRY(result, name, parameters, arguments, answer) decltype(&::name) name;
#include "gl/glu_entries.inc"
#undef WALKDEMO_GLU_ENTRY
};

/// The one GluEntryPoints of the process.
extern GluEntryPoints gluEntryPoints;

/// Loads glu32.dll from System32 (LoadSystemLibrary) and fills gluEntryPoints
/// on its first call; the DLL then stays loaded for the process. Later calls
/// try nothing again and give the first call's answer: 1 when glu32.dll was
/// loaded (an entry point it lacks stays null), 0 when it could not be. Every
/// GLU function calls it when its own entry point is still null, so a program
/// need not; callable before or after a context is current.
int LoadGlu();
