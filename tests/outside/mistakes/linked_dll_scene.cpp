// A scene that calls one function the toolkit does not offer straight from
// the DLL it lives in, as a user does who then links that DLL: a WGL
// function of opengl32.dll's own (CALLS_OPENGL32), gluPerspective
// (CALLS_GLU32), DirectInput8Create (CALLS_DINPUT8) or XInputGetState
// (CALLS_XINPUT). The program never
// runs; its import table is what counts.
#include "core/scene_entry.h"
#if defined(CALLS_DINPUT8)
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>
#elif defined(CALLS_XINPUT)
#include <windows.h>
#include <xinput.h>
#elif defined(CALLS_GLU32)
#include <windows.h>
#include <GL/glu.h>
#else
#include "gl/gl_headers.h"
#endif

int SceneInit() { return 1; }
void SceneUpdate(float) {}
void SceneCleanup() {}

void SceneDraw()
{
#if defined(CALLS_DINPUT8)
    DirectInput8Create(NULL, DIRECTINPUT_VERSION, IID_IDirectInput8A, NULL, NULL);
#elif defined(CALLS_XINPUT)
    XInputGetState(0, NULL);
#elif defined(CALLS_GLU32)
    gluPerspective(60.0, 1.0, 1.0, 10.0);
#else
    wglSwapMultipleBuffers(0, NULL);
#endif
}
