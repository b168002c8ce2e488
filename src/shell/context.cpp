// The pixel format and the rendering context of the main window: the
// descriptor and the multisample attribute list (contextState), the optional
// WGL entry points, and the window-and-context stage that fills
// appState.window, deviceContext, renderContext, pixelFormat and
// multisampleFormat. The window's class, styles and geometry come from
// window.cpp; releasing the context at the end is the tear-down's in app.cpp.
#include "shell/context.h"

#include "core/app_state.h"
#include "gl/wgl_proc.h"
#include "shell/runtime.h"
#include "shell/window.h"

const double kFrustumHalfHeight = 0.0049999998882413;
const double kFrustumNear = 0.01;
const double kFrustumFar = 500.0;

static const BYTE kDepthFallbacks[2] = {32, 16};

ContextState contextState = {
    {
        sizeof(PIXELFORMATDESCRIPTOR), 1,
        PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE,
        PFD_TYPE_RGBA,
        0,                 // cColorBits: the requested depth, copied in before the stage
        0, 0, 0, 0, 0, 0,  // red, green, blue bits and shifts
        0, 0,              // alpha bits and shift
        0, 0, 0, 0, 0,     // accumulation buffer
        24,                // cDepthBits: 32 and then 16 when no format is found
        0, 0, PFD_MAIN_PLANE, 0, 0, 0, 0,
    },
    {
        WGL_DRAW_TO_WINDOW_ARB, 1,
        WGL_SUPPORT_OPENGL_ARB, 1,
        WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB,
        WGL_COLOR_BITS_ARB, 0,
        WGL_ALPHA_BITS_ARB, 0,
        WGL_DEPTH_BITS_ARB, 0,
        WGL_STENCIL_BITS_ARB, 0,
        WGL_DOUBLE_BUFFER_ARB, 1,
        WGL_SAMPLE_BUFFERS_ARB, 1,
        WGL_SAMPLES_ARB, 0,
        0, 0,
    },
    {0.0f, 0.0f},
    NULL,
    NULL,
    0,
    0,
    0,
};

// Where in pixelFormatAttributes the values copied in before every
// multisample try stand: the second of their pairs.
enum { kColorBitsIndex = 7, kAlphaBitsIndex = 9, kDepthBitsIndex = 11, kStencilBitsIndex = 13, kSampleCountIndex = 19 };

static int ChoosePlainFormat()
{
    appState.multisampleFormat = 0;
    return ChoosePixelFormat(appState.deviceContext, &contextState.pixelFormatDescriptor);
}

static int TryMultisampleFormat()
{
    contextState.pixelFormatAttributes[kSampleCountIndex] = contextState.sampleCount;
    BOOL chosen = contextState.choosePixelFormatProc(
        appState.deviceContext, contextState.pixelFormatAttributes, contextState.pixelFormatFloatAttributes, 1,
        &contextState.chosenFormat, &contextState.formatCount);
    return chosen == 1 && contextState.formatCount >= 1;
}

// Releases the context, device context and window of the first pass; each
// handle only if it was made.
static void ReleaseWindowAndContext()
{
    if (appState.renderContext != NULL) {
        wglMakeCurrent(appState.deviceContext, NULL);
        wglDeleteContext(appState.renderContext);
        appState.renderContext = NULL;
    }
    if (appState.deviceContext != NULL) {
        ReleaseDC(appState.window, appState.deviceContext);
        appState.deviceContext = NULL;
    }
    DestroyWindow(appState.window);
    appState.window = NULL;
}

static int FailContext()
{
    ReleaseDC(appState.window, appState.deviceContext);
    appState.deviceContext = NULL;
    DestroyWindow(appState.window);
    appState.window = NULL;
    SetErrorText("Can't create opengl context");
    return 0;
}

// The depth that finally worked stays in the descriptor.
static int ChooseFormatWithDepthFallback()
{
    appState.pixelFormat = ChoosePixelFormatIndex();
    for (int i = 0; i < 2 && appState.pixelFormat == 0; ++i) {
        contextState.pixelFormatDescriptor.cDepthBits = kDepthFallbacks[i];
        appState.pixelFormat = ChoosePixelFormatIndex();
    }
    return appState.pixelFormat != 0;
}

static int CreateContextForWindow()
{
    appState.deviceContext = GetDC(appState.window);
    if (appState.deviceContext == NULL) {
        DestroyWindow(appState.window);
        appState.window = NULL;
        SetErrorText("Can't create opengl context");
        return 0;
    }
    if (!ChooseFormatWithDepthFallback())
        return FailContext();
    if (!SetPixelFormat(appState.deviceContext, appState.pixelFormat, &contextState.pixelFormatDescriptor))
        return FailContext();
    appState.renderContext = wglCreateContext(appState.deviceContext);
    if (appState.renderContext == NULL)
        return FailContext();
    if (!wglMakeCurrent(appState.deviceContext, appState.renderContext)) {
        wglDeleteContext(appState.renderContext);
        appState.renderContext = NULL;
        return FailContext();
    }
    return 1;
}

// The cursor is hidden and the display switched once, on the first window.
// A refused switch (no 800 x 600 at 60 Hz: a remote session, a virtual
// machine, some monitors) takes the window down and shows the cursor: the
// box would otherwise come up under the topmost black window, with no
// pointer to answer it with. The display never left the desktop's mode.
static int OpenMainWindow(int secondPass)
{
    if (CreateMainWindow() == NULL) {
        SetErrorText("Can't create window");
        return 0;
    }
    PumpOneMessage();
    SetForegroundWindow(appState.window);
    if (secondPass) {
        // Activation does not fit the second window to the switched screen
        // while the stage runs, so this does.
        if (appState.fullScreen == 1)
            MoveWindow(appState.window, 0, 0, appState.screenWidth, appState.screenHeight, TRUE);
        return 1;
    }
    ShowCursor(FALSE);
    if (appState.fullScreen == 1) {
        if (!SetFullscreenMode(appState.screenWidth, appState.screenHeight, appState.screenDepth)) {
            DestroyWindow(appState.window);
            appState.window = NULL;
            ShowCursor(TRUE);
            SetErrorText("Can't change screen resolution");
            return 0;
        }
        MoveWindow(appState.window, 0, 0, appState.screenWidth, appState.screenHeight, TRUE);
    }
    return 1;
}

// A failure after the first window hid the cursor and, in full-screen mode,
// switched the display; the failing step has already taken the window down.
// The cursor is shown, and in full-screen mode the desktop gets its own mode
// back, before the box: it would otherwise come up with no pointer to answer
// it with, on a screen still in the program's mode.
static int FailAfterCursorHidden()
{
    if (appState.fullScreen == 1)
        ChangeDisplaySettingsA(NULL, 0);
    ShowCursor(TRUE);
    return 0;
}

// No wglChoosePixelFormatARB even with a context current: the first window's
// single-sampled context serves on, and the window, created hidden in
// expectation of a second one, is shown.
static int KeepFirstWindow()
{
    ShowWindow(appState.window, SW_SHOW);
    SetForegroundWindow(appState.window);
    return 1;
}

// NOTE: a window's pixel format can be set only once, and
// wglChoosePixelFormatARB can be had only while a context is current. So with
// multisampling asked for, a hidden first window gets a plain context, the
// entry point is looked up, and the window is thrown away and made anew with
// a multisample format.
static int MakeWindowAndContext()
{
    int secondPass = 0;
    appState.multisampleFormat = 0;
    if (appState.multisample == 0)
        mainWindow.style |= WS_VISIBLE;
    if (!OpenMainWindow(secondPass))
        return 0;
    for (;;) {
        if (appState.multisample == 1 && appState.multisampleFormat == 0) {
            contextState.choosePixelFormatProc =
                GetGlProc<PFNWGLCHOOSEPIXELFORMATARBPROC>("wglChoosePixelFormatARB");
            if (contextState.choosePixelFormatProc != NULL) {
                // Found even before the first context (a context was already
                // current on the thread): the second window is made all the
                // same, and counts as the second pass, so the cursor and the
                // display mode are not touched again and no third context is made.
                ReleaseWindowAndContext();
                appState.multisampleFormat = 1;
                mainWindow.style |= WS_VISIBLE;
                secondPass = 1;
                if (!OpenMainWindow(secondPass))
                    return FailAfterCursorHidden();
            } else if (secondPass) {
                return KeepFirstWindow();
            }
        }
        if (!CreateContextForWindow())
            return FailAfterCursorHidden();
        if (appState.multisample == 1 && secondPass == 0) {
            secondPass = 1;
            continue;
        }
        return 1;
    }
}

// The windows made and destroyed here are activated and deactivated on the
// way; WindowProc leaves that alone until the stage is over (window.h).
int CreateWindowAndContext()
{
    mainWindow.ignoreActivation = 1;
    int made = MakeWindowAndContext();
    mainWindow.ignoreActivation = 0;
    return made;
}

// The sample count is lowered by 2 per retry and the lowered value stays.
// The retries stop once the count is 2 or less, compared signed, so that a
// count of 0 or less cannot send them round for ever.
int ChoosePixelFormatIndex()
{
    if (appState.multisampleFormat != 1)
        return ChoosePlainFormat();
    const PIXELFORMATDESCRIPTOR& descriptor = contextState.pixelFormatDescriptor;
    int* attributes = contextState.pixelFormatAttributes;
    attributes[kColorBitsIndex] = descriptor.cColorBits;
    attributes[kAlphaBitsIndex] = descriptor.cAlphaBits;
    attributes[kDepthBitsIndex] = descriptor.cDepthBits;
    attributes[kStencilBitsIndex] = descriptor.cStencilBits;
    if (TryMultisampleFormat())
        return contextState.chosenFormat;
    do {
        contextState.sampleCount -= 2;
        if (TryMultisampleFormat())
            return contextState.chosenFormat;
    } while (contextState.sampleCount > 2);
    return ChoosePlainFormat();
}

void LoadSwapIntervalProc()
{
    contextState.swapIntervalProc = GetGlProc<PFNWGLSWAPINTERVALEXTPROC>("wglSwapIntervalEXT");
}

int SetSwapInterval(int interval)
{
    if (contextState.swapIntervalProc == NULL)
        return 0;
    return contextState.swapIntervalProc(interval) ? 1 : 0;
}

// Height must not be 0. The aspect and the frustum edges are computed in
// double precision; the requested size is used, not the clamped window.
void ResizeViewport(int width, int height)
{
    appState.clientWidth = width;
    appState.clientHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double top = kFrustumHalfHeight;
    double right = top * ((double)width / (double)height);
    glFrustum(-right, right, -top, top, kFrustumNear, kFrustumFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
