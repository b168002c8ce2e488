// The options example: a square turns at 90 degrees a second of the time
// since start, over a dark blue clear colour; the title shows that time and
// the frames of the last second ("walkdemo options example - 12.3 s - 60
// fps"); the shell paces the loop to 60 frames a second; Alt+Enter switches
// full screen (ALT_ENTER, CMakeLists.txt), F11 too, through SetFullscreen;
// Escape quits. The angle comes from the time, not from a count of frames, so
// the square turns at one speed whatever the frame rate.
#include <stdio.h>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "input/input.h"
#include "shell/fullscreen.h"
#include "shell/runtime.h"

static const double kDegreesPerSecond = 90.0;
static const double kFramesPerSecond = 60.0;

// The title last set, by tenths of a second and frames: a title is set only
// when what it shows changed, not every frame.
static long shownTenths = -1;
static int shownFps = -1;

static void ShowTimeInTitle(int fps)
{
    long tenths = (long)(GetElapsedSeconds() * 10.0);
    if (tenths == shownTenths && fps == shownFps)
        return;
    char title[96];
    snprintf(title, sizeof(title), "walkdemo options example - %ld.%ld s - %d fps", tenths / 10, tenths % 10, fps);
    SetWindowTitle(title);
    shownTenths = tenths;
    shownFps = fps;
}

int SceneInit()
{
    glClearColor(0.1f, 0.15f, 0.3f, 1.0f);
    SetTargetFrameRate(kFramesPerSecond);
    ShowTimeInTitle(0);
    return 1;
}

void SceneCleanup() {}

void SceneUpdate(float frameSeconds)
{
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
    if (KeyPressedOnce(KEY_F11))
        SetFullscreen(appState.fullScreen == 1 ? 0 : 1);
    ShowTimeInTitle(CountFrames(frameSeconds));
}

void SceneDraw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int width = 0, height = 0;
    GetClientSize(width, height);
    double angle = GetElapsedSeconds() * kDegreesPerSecond;
    angle -= 360.0 * (double)(long)(angle / 360.0);
    // Square pixels at any client size: the square's half-side is a quarter
    // of the client's height.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-(double)width / (double)height, (double)width / (double)height, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotated(angle, 0.0, 0.0, 1.0);
    glBegin(GL_QUADS);
    glColor3f(1.0f, 0.8f, 0.2f);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glColor3f(0.9f, 0.3f, 0.1f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
