// A program that marks its client area's four corners, for the scripted
// runs' window steps: the client cleared dark grey, then an 8 x 8 square in
// each corner (top-left red, top-right green, bottom-left blue, bottom-right
// white) cut by the scissor from GetClientSize, so that a client size the
// program was not told of, or a picture that stops short of the client's
// far corner, shows at the corners. F12 saves the frame beside the
// program; Escape quits.
#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "gl/screenshot.h"
#include "input/input.h"

static const int kCorner = 8;

static int shotWanted;  // 1 from F12 in SceneUpdate to the end of SceneDraw

static void Fill(int x, int y, float red, float green, float blue)
{
    glScissor(x, y, kCorner, kCorner);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

int SceneInit()
{
    return 1;
}

void SceneCleanup() {}

void SceneUpdate(float)
{
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
    if (KeyPressedOnce(KEY_F12))
        shotWanted = 1;
}

void SceneDraw()
{
    int width = 0, height = 0;
    GetClientSize(width, height);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL's y runs up from the bottom row.
    glEnable(GL_SCISSOR_TEST);
    Fill(0, height - kCorner, 1.0f, 0.0f, 0.0f);
    Fill(width - kCorner, height - kCorner, 0.0f, 1.0f, 0.0f);
    Fill(0, 0, 0.0f, 0.0f, 1.0f);
    Fill(width - kCorner, 0, 1.0f, 1.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    if (shotWanted) {
        SaveNumberedScreenshot();
        shotWanted = 0;
    }
}
