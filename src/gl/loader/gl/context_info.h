/// @file
/// What a rendering context is: its version, profile and flags as the
/// driver reports them (GetGlContextInfo), and glContextMade, the record of
/// the context the shell made by attributes, which the toolkit reads where a
/// core or forward-compatible context needs other calls (HasExtension).
#pragma once

#include "gl/gl_headers.h"

/// A context's version, profile and flags.
struct GlContextInfo {
    int major;              ///< the version's first number: 4 of "4.5 (Core Profile) Mesa 22.3.6"
    int minor;              ///< and its second: 5
    int core;               ///< 1 for a core-profile context (3.2 and later)
    int debug;              ///< 1 for a debug context
    int forwardCompatible;  ///< 1 for a forward-compatible context
};

/// The context the shell made by wglCreateContextAttribsARB, as
/// GetGlContextInfo read it once it was current; all zero for the legacy
/// context (and in a program that makes its contexts itself, which may fill
/// it the same way for a core or forward-compatible one).
extern GlContextInfo glContextMade;

/// Reads the current context's version (GL_VERSION), profile and flags
/// (GL_CONTEXT_PROFILE_MASK, GL_CONTEXT_FLAGS, each asked only of a version
/// that has it, so no GL error is left) into info. 1 when done; 0, with info
/// all zero, when no context is current.
int GetGlContextInfo(GlContextInfo* info);

/// GL_VERSION's "major.minor" (then an optional release and the vendor's
/// text: "1.1.0", "4.5 (Compatibility Profile) Mesa 22.3.6") into major and
/// minor; 0 and 0 for null or a text that does not start so.
void ParseGlVersion(const char* version, int* major, int* minor);
