// The scene of the programs that start without the dialog (start_windowed,
// start_fullscreen; tests/e2e/start_e2e.py runs them). It covers the
// viewport with a texture made once in SceneInit, so a switch between
// windowed and full-screen mode that lost or replaced the context shows as
// white or black instead of its colour. On its first frame, and whenever the
// mode changed, it prints what is in force to its standard output, which the
// test reads: "start samples=S sample_buffers=B interval=I fullscreen=F
// client=WxH". F11 asks SetFullscreen for the other mode and prints its
// answer: "switch asked=A result=R error=TEXT" (TEXT from
// GetFullscreenError, "-" when none). With WALKDEMO_START_TEST_FAIL set in its
// environment SceneInit fails with "Can't start the test scene", so the test
// sees the exit code after the error box. Escape quits.
#include <windows.h>

#include <cstdio>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "gl/wgl_proc.h"
#include "input/input.h"
#include "shell/fullscreen.h"

// The texture's colour, which start_e2e.py looks for.
static const unsigned char kColour[3] = {40, 200, 120};

static GLuint texture;
static int reportedFullScreen = -1;

typedef int(WINAPI* GetSwapIntervalProc)(void);

static void Report()
{
    GLint samples = 0, sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLES_ARB, &samples);
    glGetIntegerv(GL_SAMPLE_BUFFERS_ARB, &sampleBuffers);
    GetSwapIntervalProc getInterval = GetGlProc<GetSwapIntervalProc>("wglGetSwapIntervalEXT");
    int interval = getInterval != NULL ? getInterval() : -1;
    int width = 0, height = 0;
    GetClientSize(width, height);
    std::printf("start samples=%d sample_buffers=%d interval=%d fullscreen=%d client=%dx%d\n", (int)samples,
                (int)sampleBuffers, interval, appState.fullScreen, width, height);
    std::fflush(stdout);
    reportedFullScreen = appState.fullScreen;
}

int SceneInit()
{
    char flag[8];
    if (GetEnvironmentVariableA("WALKDEMO_START_TEST_FAIL", flag, sizeof(flag)) != 0) {
        SetErrorText("Can't start the test scene");
        return 0;
    }
    unsigned char texels[2 * 2 * 3];
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            texels[i * 3 + c] = kColour[c];
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return 1;
}

void SceneCleanup()
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
    texture = 0;
}

static void AskForTheOtherMode()
{
    int asked = appState.fullScreen == 1 ? 0 : 1;
    int result = SetFullscreen(asked);
    const char* error = GetFullscreenError();
    std::printf("switch asked=%d result=%d error=%s\n", asked, result, error != NULL ? error : "-");
    std::fflush(stdout);
}

void SceneUpdate(float)
{
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
    if (KeyPressedOnce(KEY_F11))
        AskForTheOtherMode();
}

void SceneDraw()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    if (appState.fullScreen != reportedFullScreen)
        Report();
}
