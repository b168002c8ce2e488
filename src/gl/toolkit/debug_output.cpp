// Owns glDebugOutput: the receiver the driver's debug messages are handed
// to (the scene's callback or the log file beside the program), the log
// file's handle, and the one call that installs it on the current context.
// The shell calls EnableGlDebugOutput for a program built with GL_DEBUG.
#include "gl/debug_output.h"

#include <string.h>

#include "gl/gl_commands.h"

GlDebugOutput glDebugOutput;

static const char* SourceName(GLenum source)
{
    switch (source) {
    case GL_DEBUG_SOURCE_API: return "API";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "WINDOW_SYSTEM";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "SHADER_COMPILER";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "THIRD_PARTY";
    case GL_DEBUG_SOURCE_APPLICATION: return "APPLICATION";
    default: return "OTHER";
    }
}

static const char* TypeName(GLenum type)
{
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "ERROR";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "DEPRECATED_BEHAVIOR";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "UNDEFINED_BEHAVIOR";
    case GL_DEBUG_TYPE_PORTABILITY: return "PORTABILITY";
    case GL_DEBUG_TYPE_PERFORMANCE: return "PERFORMANCE";
    case GL_DEBUG_TYPE_MARKER: return "MARKER";
    case GL_DEBUG_TYPE_PUSH_GROUP: return "PUSH_GROUP";
    case GL_DEBUG_TYPE_POP_GROUP: return "POP_GROUP";
    default: return "OTHER";
    }
}

static const char* SeverityName(GLenum severity)
{
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH: return "HIGH";
    case GL_DEBUG_SEVERITY_MEDIUM: return "MEDIUM";
    case GL_DEBUG_SEVERITY_LOW: return "LOW";
    default: return "NOTIFICATION";
    }
}

int GetGlDebugLogPath(char* path, int size)
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 0;
    if (length > 4 && _stricmp(program + length - 4, ".exe") == 0)
        length -= 4;
    static const char kSuffix[] = "-gl-debug.log";
    if (static_cast<int>(length + sizeof(kSuffix)) > size)
        return 0;
    memcpy(path, program, length);
    memcpy(path + length, kSuffix, sizeof(kSuffix));
    return 1;
}

// The file is made afresh by the run's first message, so that a run
// without messages leaves the last run's file as it was, and shared for
// reading, so that it can be read while the program runs.
static void WriteLogLine(const char* line, DWORD length)
{
    if (glDebugOutput.log == NULL) {
        char path[MAX_PATH];
        HANDLE file = INVALID_HANDLE_VALUE;
        if (GetGlDebugLogPath(path, MAX_PATH))
            file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
        glDebugOutput.log = file;
    }
    if (glDebugOutput.log == INVALID_HANDLE_VALUE) {
        // A folder the program may not write to: the debugger's output instead.
        OutputDebugStringA(line);
        return;
    }
    DWORD written = 0;
    WriteFile(glDebugOutput.log, line, length, &written, NULL);
}

static void APIENTRY ReceiveMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                                    const void*)
{
    ++glDebugOutput.messages;
    if (glDebugOutput.callback != NULL) {
        glDebugOutput.callback(source, type, id, severity, message, glDebugOutput.user);
        return;
    }
    // wsprintfA writes at most 1024 characters; the text is cut to fit.
    char line[1024];
    int length = wsprintfA(line, "GL debug: source %s, type %s, id %u, severity %s: %.900s\r\n", SourceName(source),
                           TypeName(type), id, SeverityName(severity), message != NULL ? message : "");
    if (length > 0)
        WriteLogLine(line, static_cast<DWORD>(length));
}

// A command the driver lacks, called (gl/gl_commands.h): told as the
// driver's own messages are, from the toolkit's loader.
static void ReportMissingCommand(const char* name)
{
    char text[160];
    wsprintfA(text, "%.80s is not offered by the driver: the call did nothing and left GL_INVALID_OPERATION", name);
    ReceiveMessage(GL_DEBUG_SOURCE_THIRD_PARTY, GL_DEBUG_TYPE_ERROR, 0, GL_DEBUG_SEVERITY_HIGH, -1, text, NULL);
}

void SetGlDebugCallback(GlDebugCallback callback, void* user)
{
    glDebugOutput.callback = callback;
    glDebugOutput.user = user;
}

int EnableGlDebugOutput()
{
    if (!HasGlCommand("glDebugMessageCallback"))
        return 0;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(&ReceiveMessage, NULL);
    glCommands.reportMissing = &ReportMissingCommand;
    glDebugOutput.installed = 1;
    return 1;
}
