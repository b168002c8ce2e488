/// @file
/// The commands of OpenGL 1.2 to 4.6 and of the ARB, EXT and KHR extensions,
/// callable by their own names: each (glGenBuffers, glCreateShader,
/// glDebugMessageCallback ...) is a function of the toolkit
/// (gl_command_functions.cpp, one line each of the generated
/// gl/generated/gl_commands.inc) declared in gl/gl_headers.h. On its first call
/// with a context current it fetches the driver's entry point by
/// wglGetProcAddress (LoadWglProc's rule: null, 1, 2, 3 and -1 all mean
/// missing) and keeps it in a slot of its own; later calls go straight
/// through. The link keeps only the functions a program calls.
///
/// A command the driver lacks never jumps to null: the call does nothing,
/// gives 0 (or nothing), and leaves GL_INVALID_OPERATION for the next
/// glGetError, which answers for these before the driver's own errors; with
/// the debug output installed it is also reported there.
/// HasGlCommand says beforehand whether the driver has a command; GL_VERSION
/// (GetGlContextInfo, gl/context_info.h) and HasExtension (gl/extensions.h)
/// say which version and extensions it offers.
///
/// The slots belong to the context that was current when they were filled
/// (on Windows a driver may give other addresses for another pixel format):
/// the shell forgets them when it has made its context, and a program that
/// makes another context of its own calls ClearGlCommands after making it
/// current. Call them from the thread whose context is current, as every GL
/// call is.
#pragma once

#include <windows.h>

#include "gl/gl_headers.h"

/// One command's entry point, zero until its first call found it in the
/// driver; the filled slots are chained so that ClearGlCommands can reach
/// them.
struct GlCommandSlot {
    PROC proc;            ///< the driver's entry point, or null
    GlCommandSlot* next;  ///< the slot filled before this one
};

/// What the commands by name remember beyond their own slots: one record for
/// the process, zero at start.
struct GlCommands {
    GlCommandSlot* filled;  ///< the slot filled last, or null
    /// GL_INVALID_OPERATION once a command the driver lacks was called and
    /// glGetError has not answered it yet, else GL_NO_ERROR.
    GLenum pendingError;
    /// The last command called that the driver lacked, or null.
    const char* lastMissing;
    int missingCalls;  ///< calls of missing commands since process start
    /// Told the name of each missing command called, or null: the debug
    /// output sets it when it is installed (gl/debug_output.h), so that such
    /// a call also reaches the scene's callback or the log.
    void (*reportMissing)(const char* name);
};

/// The one GlCommands of the process.
extern GlCommands glCommands;

/// Fills slot with the current driver's entry point of the command name
/// (LoadWglProc) and chains it. 1 when found; 0 when the driver lacks it,
/// which leaves GL_INVALID_OPERATION pending for glGetError and the slot
/// empty, so that a later call with another context current tries again.
/// Called by the commands themselves on their first call.
int LoadGlCommand(GlCommandSlot* slot, const char* name);

/// Empties every filled slot, so that each command fetches its entry point
/// again on its next call: after another context was made current. The
/// pending error stays.
void ClearGlCommands();

/// 1 when the current context's driver has the command (or any OpenGL or WGL
/// function) name, by the same rule the commands fetch with; 0 when it lacks
/// it or no context is current.
int HasGlCommand(const char* name);
