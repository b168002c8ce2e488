// The viewport and the projection of the client area (viewport.h).
#include "shell/internal/viewport.h"

#include <windows.h>

#include "core/app_state.h"
#include "gl/gl_headers.h"

const double kFrustumHalfHeight = 0.0049999998882413;
const double kFrustumNear = 0.01;
const double kFrustumFar = 500.0;

ViewportState viewportState;

// Height must not be 0. The aspect and the frustum edges are computed in
// double precision; the requested size is used, not the clamped window.
void ResizeViewport(int width, int height)
{
    appState.clientWidth = width;
    appState.clientHeight = height;
    glViewport(0, 0, width, height);
    if (viewportState.noFixedFunction)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double top = kFrustumHalfHeight;
    double right = top * ((double)width / (double)height);
    glFrustum(-right, right, -top, top, kFrustumNear, kFrustumFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
