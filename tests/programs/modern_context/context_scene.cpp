// One scene for the programs that ask for an OpenGL context by
// walkdemo_add_program's GL_ options: it checks the context it got against
// what its own programSettings.glContext asked for, and the debug output
// against GL_DEBUG (a planted error reaches the log file beside the program,
// as its only line: the shell's own set-up left none; without GL_DEBUG
// nothing is installed and no log is written), then clears the window to
// say so: green when all held, else the colour of the first check that did
// not (red: version or profile; blue: flags; cyan: the extensions asked;
// yellow: debug output; magenta: a GL error left by the shell's set-up).
#include <string.h>

#include <string>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/context_info.h"
#include "gl/debug_output.h"
#include "gl/extensions.h"
#include "gl/gl_headers.h"
#include "input/input.h"

namespace {

float verdict[3] = {0.0f, 1.0f, 0.0f};

void Fail(float r, float g, float b)
{
    if (verdict[0] == 0.0f && verdict[1] == 1.0f && verdict[2] == 0.0f) {
        verdict[0] = r;
        verdict[1] = g;
        verdict[2] = b;
    }
}

std::string ReadLog()
{
    char path[MAX_PATH];
    if (!GetGlDebugLogPath(path, MAX_PATH))
        return "";
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string text;
    char buffer[2048];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, NULL) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

void CheckContext()
{
    const ProgramGlContext& asked = programSettings.glContext;
    GlContextInfo got;
    GetGlContextInfo(&got);
    if (got.major < asked.major || (got.major == asked.major && got.minor < asked.minor))
        Fail(1.0f, 0.0f, 0.0f);
    if ((asked.profile == kGlProfileCore) != (got.core == 1))
        Fail(1.0f, 0.0f, 0.0f);
    if (asked.debug != got.debug || asked.forwardCompatible != got.forwardCompatible)
        Fail(0.0f, 0.0f, 1.0f);
    // The extensions, read one by one where the context has no string, with
    // no error left either way; a made-up name is never there.
    if (HasExtension("GL_ARB_vertex_array_object") != 1 || HasExtension("GL_ARB_no_such_extension") != 0 ||
        glGetError() != GL_NO_ERROR)
        Fail(0.0f, 1.0f, 1.0f);
}

void CheckDebugOutput()
{
    void* callback = NULL;
    glGetPointerv(GL_DEBUG_CALLBACK_FUNCTION, &callback);
    const int messagesBefore = glDebugOutput.messages;
    glEnable(0xFFFF);
    if (glGetError() != GL_INVALID_ENUM)
        Fail(1.0f, 1.0f, 0.0f);
    const std::string log = ReadLog();
    if (programSettings.glContext.debug) {
        if (glDebugOutput.installed != 1 || callback == NULL || !glIsEnabled(GL_DEBUG_OUTPUT))
            Fail(1.0f, 1.0f, 0.0f);
        // One line, the planted error's.
        const size_t first = log.find("GL debug: source API, type ERROR, id ");
        if (first != 0 || log.find("severity HIGH: ") == std::string::npos || log.find("\r\n") != log.size() - 2)
            Fail(1.0f, 1.0f, 0.0f);
    } else {
        if (glDebugOutput.installed != 0 || callback != NULL || glDebugOutput.messages != messagesBefore ||
            !log.empty())
            Fail(1.0f, 1.0f, 0.0f);
    }
}

}  // namespace

int SceneInit()
{
    // Whatever the shell did to make and set up the context left no error.
    if (glGetError() != GL_NO_ERROR)
        Fail(1.0f, 0.0f, 1.0f);
    CheckContext();
    CheckDebugOutput();
    return 1;
}

void SceneUpdate(float)
{
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

void SceneDraw()
{
    glClearColor(verdict[0], verdict[1], verdict[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SceneCleanup() {}
