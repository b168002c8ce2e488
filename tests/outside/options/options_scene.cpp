// The options program's scene: the viewport filled green through the
// identity projection, so a viewport that did not follow a resize leaves
// black beside it, and a red square of 8 x 8 pixels in the top-right corner
// placed from GetClientSize, so a wrong size puts it elsewhere. Escape quits.
#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "input/input.h"

static void Rectangle(float left, float bottom, float right, float top)
{
    glBegin(GL_QUADS);
    glVertex3f(left, bottom, 0.0f);
    glVertex3f(right, bottom, 0.0f);
    glVertex3f(right, top, 0.0f);
    glVertex3f(left, top, 0.0f);
    glEnd();
}

int SceneInit()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return 1;
}

void SceneCleanup() {}

void SceneUpdate(float)
{
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

void SceneDraw()
{
    glClear(GL_COLOR_BUFFER_BIT);
    int width = 0, height = 0;
    GetClientSize(width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0.0f, 1.0f, 0.0f);
    Rectangle(-1.0f, -1.0f, 1.0f, 1.0f);
    float squareWidth = 16.0f / (float)width, squareHeight = 16.0f / (float)height;
    glColor3f(1.0f, 0.0f, 0.0f);
    Rectangle(1.0f - squareWidth, 1.0f - squareHeight, 1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
