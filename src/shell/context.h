// The pixel format (with depth fallbacks and multisample retries), the
// window-and-context stage, the swap interval and the viewport projection.
#pragma once

#include <windows.h>
#include <GL/gl.h>
#include <GL/wglext.h>

// Index of the WGL_SAMPLES_ARB value in pixelFormatAttributes: the sample
// count that the settings dialog stores and the retries lower.
enum { kSampleCountIndex = 19 };

struct ContextState {
    PIXELFORMATDESCRIPTOR pixelFormatDescriptor;
    int pixelFormatAttributes[22];
    float pixelFormatFloatAttributes[2];
    PFNWGLCHOOSEPIXELFORMATARBPROC choosePixelFormatProc;
    PFNWGLSWAPINTERVALEXTPROC swapIntervalProc;
    UINT formatCount;
};

extern ContextState contextState;

// Creates the main window and a current rendering context; 1 or 0 with the
// error text recorded and what was made released.
int CreateWindowAndContext();
int ChoosePixelFormatIndex();
void SetSwapInterval(int interval);
void ResizeViewport(int width, int height);
