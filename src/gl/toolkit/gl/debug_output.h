/// @file
/// The driver's debug output (KHR_debug, OpenGL 4.3): where the messages of
/// a debug context go. A program built with GL_DEBUG (walkdemo_add_program)
/// gets a debug context, and the shell calls EnableGlDebugOutput once it is
/// current, before SceneInit. Each message then reaches the scene's callback
/// if it set one (SetGlDebugCallback, at any time), and otherwise a line of
/// the log file beside the program, `NAME-gl-debug.log` (written afresh at
/// the first message of a run, each line written as it comes):
///
///     GL debug: source API, type ERROR, id 1280, severity HIGH: <the driver's text>
///
/// Messages come synchronously (GL_DEBUG_OUTPUT_SYNCHRONOUS), inside the GL
/// call that caused them, so a debugger's break in the callback shows the
/// call. A call of a command the driver lacks (gl/gl_commands.h) comes the
/// same way, from the toolkit: source GL_DEBUG_SOURCE_THIRD_PARTY, type
/// GL_DEBUG_TYPE_ERROR, id 0, severity HIGH, "glGenVertexArrays is not
/// offered by the driver: ...". Without GL_DEBUG nothing of this is
/// installed, or linked.
#pragma once

#include "gl/gl_headers.h"

/// A scene's receiver of the driver's debug messages: the message's source
/// (GL_DEBUG_SOURCE_API ...), type (GL_DEBUG_TYPE_ERROR ...), id and
/// severity (GL_DEBUG_SEVERITY_HIGH ...), its text (NUL-ended, valid during
/// the call) and the user value given to SetGlDebugCallback.
typedef void (*GlDebugCallback)(GLenum source, GLenum type, GLuint id, GLenum severity, const char* message,
                                void* user);

/// What the debug output holds: one record for the process, zero at start.
struct GlDebugOutput {
    GlDebugCallback callback;  ///< the scene's receiver, or null for the log file
    void* user;                ///< handed to callback
    int installed;             ///< 1 once EnableGlDebugOutput succeeded
    int messages;              ///< messages received since process start
    HANDLE log;                ///< the log file, opened at the first message it takes; or null
};

/// The one GlDebugOutput of the process.
extern GlDebugOutput glDebugOutput;

/// Sends the driver's debug messages to callback (with user), or, with a
/// null callback, to the log file beside the program. May be called before
/// or after EnableGlDebugOutput.
void SetGlDebugCallback(GlDebugCallback callback, void* user);

/// Turns the current context's debug output on, synchronous, into this
/// module (glDebugMessageCallback). 1 when done; 0 when the driver lacks
/// glDebugMessageCallback (no OpenGL 4.3 nor KHR_debug), nothing changed.
int EnableGlDebugOutput();

/// The log file's path beside the program: the program's path with
/// ".exe" replaced by "-gl-debug.log". 1 when it fits into size bytes.
int GetGlDebugLogPath(char* path, int size);
