// The pixel format (with depth fallbacks and multisample retries), the
// window-and-context stage, the swap interval and the viewport projection.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "gl/gl_ext.h"

// Index of the WGL_SAMPLES_ARB value in pixelFormatAttributes: the sample
// count that the settings dialog stores and the retries lower.
enum { kSampleCountIndex = 19 };

// Indices of the values copied from the descriptor before every multisample try.
enum { kColorBitsIndex = 7, kAlphaBitsIndex = 9, kDepthBitsIndex = 11, kStencilBitsIndex = 13 };

// The projection's half-height at the near plane: 0.005 rounded to a 32-bit
// float, widened, and ten units in the last place above that (bits
// 3F747AE14000000A), not 0.005 itself.
extern const double kFrustumHalfHeight;
extern const double kFrustumNear;
extern const double kFrustumFar;

struct ContextState {
    PIXELFORMATDESCRIPTOR pixelFormatDescriptor;
    int pixelFormatAttributes[22];
    float pixelFormatFloatAttributes[2];
    PFNWGLCHOOSEPIXELFORMATARBPROC choosePixelFormatProc;
    PFNWGLSWAPINTERVALEXTPROC swapIntervalProc;
    int chosenFormat;  // the format slot wglChoosePixelFormatARB fills in
    UINT formatCount;
};

extern ContextState contextState;

// Creates the main window and a current rendering context; 1, or 0 with the
// error text recorded. A refused display switch leaves the window in place;
// after a later failure what was made has been released.
int CreateWindowAndContext();
int ChoosePixelFormatIndex();
// Looks up wglSwapIntervalEXT, null or not, once the context is current.
void LoadSwapIntervalProc();
void SetSwapInterval(int interval);
void ResizeViewport(int width, int height);
