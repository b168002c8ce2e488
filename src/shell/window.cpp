// The main window's class "ZAVN", the window itself, and WindowProc, which
// owns appState.active and tells the input module when to acquire and let
// go, hands it the cursor's messages (input/pointer.cpp owns
// appState.cursorShown) and the keys' repeats and keeps a resizable window's
// viewport on its client area. The window's record, geometry and display
// mode are window_frame.cpp's; creating the rendering context on the window
// is left to context.cpp.
#include "shell/internal/window.h"

#include "gl/entry_points.h"
#include "input/input.h"
#include "input/internal/devices.h"
#include "core/app_state.h"
#include "shell/internal/viewport.h"
#include "shell/fullscreen.h"
#include "shell/internal/runtime_shell.h"

// The ICON given to walkdemo_add_program (src/shell/resources/program.rc.in);
// a program without one has no icon resource and gets the system's.
static const WORD kProgramIconId = 1;

static LRESULT OnSysCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
        return 0;
    return DefWindowProcA(window, WM_SYSCOMMAND, wParam, lParam);
}

// Only full-screen mode reacts: the display mode goes back to the desktop's
// while another program has the user, and the window gets out of the way.
// While the window and its context are being made, the stage switches the
// mode itself, once: with anti-aliasing its hidden first window is activated
// and destroyed before the second is made, which would otherwise switch to
// the program's mode, back to the desktop's and to the program's again.
static void OnActivate(HWND window, WPARAM wParam)
{
    if (appState.fullScreen == 0 || mainWindow.ignoreActivation == 1)
        return;
    if ((LOWORD(wParam) & (WA_ACTIVE | WA_CLICKACTIVE)) != 0) {
        SetFullscreenMode(appState.screenWidth, appState.screenHeight, appState.screenDepth);
        SetWindowPos(window, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_SHOWWINDOW);
        AcquireInput();
        appState.active = 1;
    } else {
        ChangeDisplaySettingsA(NULL, 0);
        SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_SHOWWINDOW);
        ShowWindow(window, SW_MINIMIZE);
        UnacquireInput();
        appState.active = 0;
    }
}

// Only a resizable window in windowed mode follows its client area; a fixed
// one keeps the requested size. WM_SIZE also comes while the window is being
// made, before its context is current (or after the first window's context
// is gone), and a size of 0 would give a zero viewport and a 0/0 aspect:
// both are left alone.
static void FollowClientArea(int width, int height)
{
    if (appState.resizable != 1 || appState.fullScreen != 0 || width <= 0 || height <= 0)
        return;
    if (appState.renderContext == NULL || wglGetCurrentContext() != appState.renderContext)
        return;
    ResizeViewport(width, height);
}

static void OnSize(WPARAM wParam, LPARAM lParam)
{
    if (wParam == SIZE_MINIMIZED) {
        UnacquireInput();
        appState.active = 0;
    } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
        AcquireInput();
        appState.active = 1;
        FollowClientArea((int)LOWORD(lParam), (int)HIWORD(lParam));
    }
}

// Alt+Enter, in a program made with ALT_ENTER: bit 29 of lParam says Alt is
// down, bit 30 that the key was already down (auto-repeat, which must not
// switch back and forth). Its character, should the message ever be
// translated, is swallowed too, or DefWindowProcA would beep for it.
static int IsAltEnter(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (programSettings.altEnter != 1 || (lParam & (1 << 29)) == 0)
        return 0;
    if (message == WM_SYSKEYDOWN)
        return wParam == VK_RETURN;
    return message == WM_SYSCHAR && wParam == '\r';
}

static void OnAltEnter(UINT message, LPARAM lParam)
{
    if (message == WM_SYSKEYDOWN && (lParam & (1 << 30)) == 0)
        SetFullscreen(appState.fullScreen == 1 ? 0 : 1);
}

int RegisterWindowClass()
{
    WNDCLASSEXA windowClass;
    ZeroMemory(&windowClass, sizeof(windowClass));
    // The record's real size: a 32-bit build's 48 makes the registration fail
    // on x86-64.
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    // CS_OWNDC: the window keeps one device context for its whole life, so
    // appState.deviceContext stays valid for the fonts and the swaps.
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = appState.instance;
    windowClass.hIcon = LoadIconA(appState.instance, MAKEINTRESOURCEA(kProgramIconId));
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = kWindowClassName;
    return RegisterClassExA(&windowClass) != 0 ? 1 : 0;
}

HWND CreateMainWindow()
{
    appState.window = CreateWindowExA(mainWindow.exStyle, kWindowClassName, programSettings.title, mainWindow.style,
                                      mainWindow.windowX, mainWindow.windowY, mainWindow.width, mainWindow.height,
                                      NULL, NULL, appState.instance, NULL);
    return appState.window;
}

void DestroyMainWindow()
{
    if (appState.window == NULL)
        return;
    DestroyWindow(appState.window);
    appState.window = NULL;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A scene's hook sees each message first (shell/runtime.h), then the
    // cursor's mode (input/pointer.h); the messages the shell keeps reach
    // both whatever the hook answers.
    LRESULT hookResult = 0;
    if (RunMessageHook(window, message, wParam, lParam, &hookResult))
        return hookResult;
    if (TakeCursorMessage(window, message, wParam, lParam))
        return TRUE;
    switch (message) {
    case WM_SYSCOMMAND:
        return OnSysCommand(window, wParam, lParam);
    case WM_DISPLAYCHANGE:
        ReadDisplayMode();
        break;
    case WM_CLOSE:
        // The window stays until the tear-down after the main loop.
        PostQuit();
        return 0;
    case WM_ACTIVATE:
        OnActivate(window, wParam);
        break;
    case WM_SIZE:
        OnSize(wParam, lParam);
        break;
    case WM_KEYDOWN:
        // DirectInput reports no typematic repeat; the messages do.
        TakeKeyMessage(message, lParam, GetMessageTime());
        break;
    case WM_SYSKEYDOWN:
        TakeKeyMessage(message, lParam, GetMessageTime());
        if (IsAltEnter(message, wParam, lParam)) {
            OnAltEnter(message, lParam);
            return 0;
        }
        break;
    case WM_SYSCHAR:
        if (IsAltEnter(message, wParam, lParam)) {
            OnAltEnter(message, lParam);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
