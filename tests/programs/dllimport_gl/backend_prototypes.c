/* The other half of the back end: no OpenGL header at all, only prototypes
 * of its own, marked dllimport as opengl32.dll's import library would have
 * them, for the few GL and WGL functions it calls. */
#define BACKEND_GL_IMPORT __declspec(dllimport)

typedef unsigned int BackendEnum;
typedef void* BackendContext;

BACKEND_GL_IMPORT BackendContext __stdcall wglGetCurrentContext(void);
BACKEND_GL_IMPORT void __stdcall glEnable(BackendEnum cap);
BACKEND_GL_IMPORT void __stdcall glDisable(BackendEnum cap);
BACKEND_GL_IMPORT void __stdcall glScissor(int x, int y, int width, int height);
BACKEND_GL_IMPORT void __stdcall glClearColor(float red, float green, float blue, float alpha);
BACKEND_GL_IMPORT void __stdcall glClear(unsigned int mask);

#include "backend.h"

enum { kScissorTest = 0x0C11, kColorBufferBit = 0x00004000 };

int BackendClearBox(int x, int y, int width, int height, float r, float g, float b)
{
    if (wglGetCurrentContext() == 0)
        return 0;
    glEnable(kScissorTest);
    glScissor(x, y, width, height);
    glClearColor(r, g, b, 1.0f);
    glClear(kColorBufferBit);
    glDisable(kScissorTest);
    return 1;
}
