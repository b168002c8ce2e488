/* The drawing half of the back end: <GL/gl.h> taken in without <windows.h>,
 * with WINGDIAPI and APIENTRY defined here as such back ends define them,
 * so that every GL function is declared __declspec(dllimport) and each
 * call goes through its import-table pointer (__imp_glBegin). */
#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#endif
#if defined(_WIN32) && !defined(WINGDIAPI)
#define WINGDIAPI __declspec(dllimport)
#endif
#include <GL/gl.h>

#include "backend.h"

void BackendDrawRectangle(int width, int height, float r, float g, float b, double x0, double y0, double x1, double y1,
                          double r2, double g2, double b2)
{
    glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glViewport(0, 0, width, height);
    glClearColor(r, g, b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, (double)width, 0.0, (double)height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4d(r2, g2, b2, 1.0);
    glRectd(x0, y0, x1, y1);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}
