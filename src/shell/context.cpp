// The pixel format and the rendering context of the main window: the
// descriptor and the multisample attribute list (contextState), the optional
// WGL entry points, and the window-and-context stage that fills
// appState.window, deviceContext, renderContext, pixelFormat and
// multisampleFormat; the context a program asks for by attributes
// (programSettings.glContext) is made here too, from a legacy one. The window's class, styles and geometry come from
// window.cpp. ReleaseWindowAndContext takes it all down again, on every
// failure of the stage and in AppMain's tear-down.
#include "shell/internal/context.h"

#include "core/app_state.h"
#include "gl/context_info.h"
#include "gl/wgl_proc.h"
#include "shell/runtime.h"
#include "shell/internal/window.h"

static const BYTE kDepthFallbacks[2] = {32, 16};
static const char kNoContextText[] = "Can't create opengl context";

// The text of the error box when the driver cannot give the version asked
// for; SetErrorText keeps the pointer, so it lives here.
static char versionErrorText[96];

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

// The context current on the thread is let go before the shell's is
// deleted; after a failed wglMakeCurrent none is.
static void ReleaseRenderContext()
{
    if (appState.renderContext == NULL)
        return;
    if (wglGetCurrentContext() != NULL)
        wglMakeCurrent(appState.deviceContext, NULL);
    wglDeleteContext(appState.renderContext);
    appState.renderContext = NULL;
}

// Takes down what the stage has made so far and records text as the error.
static int FailContext(const char* text)
{
    ReleaseWindowAndContext();
    SetErrorText(text);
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

static int FailVersion(int offeredMajor, int offeredMinor)
{
    const ProgramGlContext& wanted = programSettings.glContext;
    if (wanted.major == 0)
        return FailContext(kNoContextText);
    wsprintfA(versionErrorText, "This program needs OpenGL %d.%d; the driver offers %d.%d", wanted.major, wanted.minor,
              offeredMajor, offeredMinor);
    return FailContext(versionErrorText);
}

static int VersionBelowWanted(const GlContextInfo& info)
{
    const ProgramGlContext& wanted = programSettings.glContext;
    return info.major < wanted.major || (info.major == wanted.major && info.minor < wanted.minor);
}

// wglCreateContextAttribsARB's list for programSettings.glContext, zero-ended;
// the version and the profile only where they were asked for.
static void FillContextAttributes(int* attributes)
{
    const ProgramGlContext& wanted = programSettings.glContext;
    int count = 0;
    if (wanted.major != 0) {
        attributes[count++] = WGL_CONTEXT_MAJOR_VERSION_ARB;
        attributes[count++] = wanted.major;
        attributes[count++] = WGL_CONTEXT_MINOR_VERSION_ARB;
        attributes[count++] = wanted.minor;
    }
    attributes[count++] = WGL_CONTEXT_FLAGS_ARB;
    attributes[count++] = (wanted.debug ? WGL_CONTEXT_DEBUG_BIT_ARB : 0) |
                          (wanted.forwardCompatible ? WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB : 0);
    if (wanted.profile != 0) {
        attributes[count++] = WGL_CONTEXT_PROFILE_MASK_ARB;
        attributes[count++] = wanted.profile == kGlProfileCore ? WGL_CONTEXT_CORE_PROFILE_BIT_ARB
                                                               : WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB;
    }
    attributes[count] = 0;
}

// NOTE: wglCreateContextAttribsARB can be had only while a context is
// current, so the legacy context just made serves to fetch it and to read
// what the driver offers, and is then replaced. A driver without the entry
// point keeps the legacy context if that is version enough and nothing else
// was asked for.
static int MakeRequestedContext()
{
    const ProgramGlContext& wanted = programSettings.glContext;
    GlContextInfo offered;
    GetGlContextInfo(&offered);
    PFNWGLCREATECONTEXTATTRIBSARBPROC createContext =
        GetGlProc<PFNWGLCREATECONTEXTATTRIBSARBPROC>("wglCreateContextAttribsARB");
    if (createContext == NULL) {
        if (wanted.profile == 0 && wanted.debug == 0 && wanted.forwardCompatible == 0 && !VersionBelowWanted(offered))
            return 1;
        return FailVersion(offered.major, offered.minor);
    }
    int attributes[12];
    FillContextAttributes(attributes);
    HGLRC made = createContext(appState.deviceContext, NULL, attributes);
    if (made == NULL)
        return FailVersion(offered.major, offered.minor);
    ReleaseRenderContext();
    appState.renderContext = made;
    if (!wglMakeCurrent(appState.deviceContext, made))
        return FailContext(kNoContextText);
    GlContextInfo got;
    GetGlContextInfo(&got);
    if (VersionBelowWanted(got))
        return FailVersion(got.major > offered.major ? got.major : offered.major,
                           got.major > offered.major ? got.minor : offered.minor);
    // Without the fixed-function matrices the projection is the scene's own,
    // and the extensions are listed one by one.
    viewportState.noFixedFunction = got.core || got.forwardCompatible;
    glContextMade = got;
    if (wanted.debug && wanted.installDebugOutput != NULL)
        wanted.installDebugOutput();
    return 1;
}

static int WantsRequestedContext()
{
    const ProgramGlContext& wanted = programSettings.glContext;
    return wanted.major != 0 || wanted.profile != 0 || wanted.debug != 0 || wanted.forwardCompatible != 0;
}

static int CreateContextForWindow()
{
    appState.deviceContext = GetDC(appState.window);
    if (appState.deviceContext == NULL)
        return FailContext(kNoContextText);
    if (!ChooseFormatWithDepthFallback())
        return FailContext(kNoContextText);
    if (!SetPixelFormat(appState.deviceContext, appState.pixelFormat, &contextState.pixelFormatDescriptor))
        return FailContext(kNoContextText);
    appState.renderContext = wglCreateContext(appState.deviceContext);
    if (appState.renderContext == NULL)
        return FailContext(kNoContextText);
    if (!wglMakeCurrent(appState.deviceContext, appState.renderContext))
        return FailContext(kNoContextText);
    if (WantsRequestedContext())
        return MakeRequestedContext();
    return 1;
}

// The cursor is hidden and the display switched once, on the first window.
// A refused switch (no mode of the program's size at 60 Hz: a remote
// session, a virtual machine, some monitors) takes the window down and shows
// the cursor: the box would otherwise come up under the topmost black
// window, with no pointer to answer it with. The display never left the desktop's mode.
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
            DestroyMainWindow();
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

void ReleaseWindowAndContext()
{
    ReleaseRenderContext();
    if (appState.deviceContext != NULL) {
        ReleaseDC(appState.window, appState.deviceContext);
        appState.deviceContext = NULL;
    }
    DestroyMainWindow();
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
