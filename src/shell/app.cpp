// AppMain: the order of start-up, the main loop, the tear-down and the three
// ways out (quiet, reporting, after the full tear-down). It owns the calls
// into the scene and the input module; the window, the dialog and the context
// are made by window.cpp, dialog.cpp and context.cpp.
#include "shell/app.h"

#include "shell/internal/context.h"

#include "gl/entry_points.h"

#include "core/internal/pending_work.h"
#include "core/scene_entry.h"
#include "input/input.h"
#include "input/internal/devices.h"
#include "input/pads.h"
#include "shell/internal/dialog.h"
#include "shell/runtime.h"
#include "shell/internal/runtime_shell.h"
#include "shell/internal/window.h"

enum { kSettingsNotShown = 0, kSettingsClosed = 1, kSettingsOk = 2 };

static const int kRequestedDepth = 32;
static const int kDialogWidth = 200;
static const int kDialogHeight = 103;

// 1 once AppMain has left by a failure, whether or not it recorded a text
// (a SceneInit may fail without one); AppExitCode reads it.
static int runFailed;

// Texts shown at exit stay in place until the process ends; literals do.
static void ReportingExit()
{
    PumpOneMessage();
    if (appState.errorText != NULL)
        MessageBoxA(NULL, appState.errorText, programSettings.title, MB_ICONERROR);
}

static void QuietExit()
{
    UnregisterClassA(kWindowClassName, appState.instance);
}

// Also safe after a start-up that stopped half-way: each handle is released
// only if it was made, and set back to null.
static void FullTearDown()
{
    SceneCleanup();
    EndRunTime();
    ChangeDisplaySettingsA(NULL, 0);
    ReleaseWindowAndContext();
    ShowCursor(TRUE);
    UnregisterClassA(kWindowClassName, appState.instance);
    // A screenshot asked for in the last frames is still being written.
    WaitForPendingWork();
}

// 1 to go on, 0 when the user backed out. When the dialog cannot be shown the
// question box decides full-screen mode alone; vsync and multisample then
// keep their start values.
static int AskForSettings()
{
    CreateDialogFont();
    int result = ShowSettingsDialog(-1, -1, kDialogWidth, kDialogHeight, SettingsDialogProc, WS_CAPTION | WS_SYSMENU, 1);
    DeleteDialogFont();
    if (result == kSettingsOk)
        return 1;
    if (result == kSettingsClosed)
        return 0;
    int answer =
        MessageBoxA(NULL, "Run in fullscreen ?", programSettings.title, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return 0;
    appState.fullScreen = answer == IDYES ? 1 : 0;
    return 1;
}

// A program that starts without the dialog chose in its settings record what
// the dialog would have asked; the sample count then goes the same way as a
// choice from the anti-aliasing list, step-down and plain fallback included.
static void TakeStartSettings()
{
    appState.fullScreen = programSettings.fullScreen == 1 ? 1 : 0;
    appState.vsync = programSettings.vsync == 1 ? 1 : 0;
    contextState.sampleCount = programSettings.samples;
    appState.multisample = programSettings.samples > 0 ? 1 : 0;
}

// The requested size, as the fixed window has always had it; a resizable
// window's client area may already differ (clamped to a smaller desktop), and
// from here on WindowProc keeps the viewport on it.
static void SetUpRendering()
{
    appState.active = 1;
    int width = appState.screenWidth;
    int height = appState.screenHeight;
    if (appState.resizable == 1 && appState.fullScreen == 0)
        ReadClientArea(&width, &height);
    ResizeViewport(width, height);
    LoadSwapIntervalProc();
    if (appState.multisampleFormat == 1)
        glEnable(GL_MULTISAMPLE_ARB);
    SetSwapInterval(appState.vsync == 1 ? 1 : 0);
    ReadDisplayMode();
    StartRunTime();
}

static void RenderFrame()
{
    PollMouse();
    PollKeyboard();
    // Nothing until the scene first asks for a pad.
    PollPads();
    float frameSeconds = TimerDelta();
    SceneUpdate(frameSeconds);
    SceneDraw();
    if (appState.skipSwap == 0)
        SwapBuffers(appState.deviceContext);
}

// Every waiting message is handled before the next frame; with nothing to do
// and the window inactive the loop sleeps in WaitMessage instead of spinning,
// and a paced loop sleeps until its next frame is due.
// A quit asked for during a frame lets that frame finish and be presented.
static void RunMainLoop()
{
    MSG message;
    ZeroMemory(&message, sizeof(message));
    while (message.message != WM_QUIT) {
        // Translated into characters only when the scene asked for text.
        if (DispatchNextMessage(message))
            continue;
        if (appState.active == 0) {
            WaitMessage();
        } else if (FrameIsDue()) {
            RenderFrame();
        } else {
            WaitForFrame();
        }
    }
}

int AppMain()
{
    runFailed = 0;
    // First of all: nothing is made yet that would need releasing, and the
    // pixel-format calls of gdi32.dll load opengl32.dll by name themselves,
    // which must then find the one already loaded from System32.
    if (!LoadOpenGl()) {
        SetErrorText("Can't load OpenGL");
        runFailed = 1;
        ReportingExit();
        return 0;
    }
    appState.instance = GetModuleHandleA(NULL);
    appState.screenWidth = programSettings.width;
    appState.screenHeight = programSettings.height;
    appState.screenDepth = kRequestedDepth;
    appState.resizable = programSettings.resizable == 1 ? 1 : 0;
    if (!RegisterWindowClass()) {
        SetErrorText("Can't create window class");
        runFailed = 1;
        ReportingExit();
        return 0;
    }
    if (programSettings.noDialog == 1) {
        TakeStartSettings();
    } else if (!AskForSettings()) {
        QuietExit();
        return 0;
    }
    ComputeWindowGeometry();
    contextState.pixelFormatDescriptor.cColorBits = (BYTE)(appState.screenDepth & 0xFF);
    // A failed stage has already taken its windows down, shown the cursor
    // and given the display its mode back, so the box can be seen.
    if (!CreateWindowAndContext()) {
        runFailed = 1;
        ReportingExit();
        return 0;
    }
    SetUpRendering();
    if (!SceneInit()) {
        PostQuit();
        FullTearDown();
        runFailed = 1;
        ReportingExit();
        return 0;
    }
    if (InitInput(appState.window) == 1) {
        SetErrorText("Can't open direct input");
        // The box would come up with the cursor hidden, and in full-screen
        // mode under the topmost window on a screen in the program's mode:
        // everything goes first, as at the normal end.
        FullTearDown();
        runFailed = 1;
        ReportingExit();
        return 0;
    }
    TimerStart();
    RunMainLoop();
    ReleasePads();
    ReleaseInput();
    FullTearDown();
    ReportingExit();
    return 1;
}

// A failure, or an error text recorded on a run that went on (it was shown in
// the box all the same), ends with the program's failure code; backing out of
// the dialog is no failure.
int AppExitCode()
{
    if (runFailed == 0 && appState.errorText == NULL)
        return 0;
    return programSettings.failureExitCode;
}
