// The main window's class "ZAVN", its styles, size and position (mainWindow),
// the full-screen display mode and the refresh-rate query (displayMode,
// appState.refreshRate), and WindowProc, which owns appState.active and
// tells the input module when to acquire and let go, hands it the cursor's
// messages (input/pointer.cpp owns appState.cursorShown) and the keys' repeats
// and keeps a resizable window's viewport on its client area. Creating the
// rendering context on the window is left to context.cpp.
#include "shell/internal/window.h"

#include "gl/entry_points.h"
#include "input/input.h"
#include "input/internal/devices.h"
#include "core/app_state.h"
#include "shell/internal/viewport.h"
#include "shell/fullscreen.h"
#include "shell/internal/runtime_shell.h"

static const DWORD kFullScreenStyle = WS_POPUP;
static const DWORD kFullScreenExStyle = WS_EX_TOPMOST;
// A caption with the system menu and a minimize box; no sizing border and no
// maximize box, so the client area keeps the size the viewport was set for.
static const DWORD kWindowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// A program made RESIZABLE adds a sizing border and a maximize box.
static const DWORD kResizableStyle = kWindowedStyle | WS_THICKFRAME | WS_MAXIMIZEBOX;
static const DWORD kWindowedExStyle = WS_EX_APPWINDOW;
// The ICON given to walkdemo_add_program (src/shell/resources/program.rc.in);
// a program without one has no icon resource and gets the system's.
static const WORD kProgramIconId = 1;
static const DWORD kFullScreenRefreshRate = 60;

MainWindow mainWindow;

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

// Sizes are compared unsigned and clamped to the desktop as it is before any
// mode switch. In windowed mode the client size is centred first and the
// frame and caption are added afterwards, to the right and downwards. A
// resizable window's sizing frame is the platform's to measure.
void ComputeWindowGeometry()
{
    unsigned int screenWidth = (unsigned int)GetSystemMetrics(SM_CXSCREEN);
    unsigned int screenHeight = (unsigned int)GetSystemMetrics(SM_CYSCREEN);
    unsigned int width = (unsigned int)appState.screenWidth;
    unsigned int height = (unsigned int)appState.screenHeight;
    if (width > screenWidth)
        width = screenWidth;
    if (height > screenHeight)
        height = screenHeight;

    if (appState.fullScreen == 1) {
        mainWindow.style = kFullScreenStyle;
        mainWindow.exStyle = kFullScreenExStyle;
    } else {
        mainWindow.style = appState.resizable == 1 ? kResizableStyle : kWindowedStyle;
        mainWindow.exStyle = kWindowedExStyle;
        if (width < screenWidth)
            mainWindow.windowX = (int)((screenWidth - width) / 2);
        if (height < screenHeight)
            mainWindow.windowY = (int)((screenHeight - height) / 2);
        if (appState.resizable == 1) {
            RECT frame = {0, 0, (LONG)width, (LONG)height};
            AdjustWindowRectEx(&frame, mainWindow.style, FALSE, mainWindow.exStyle);
            width = (unsigned int)(frame.right - frame.left);
            height = (unsigned int)(frame.bottom - frame.top);
        } else {
            width += 2 * GetSystemMetrics(SM_CXDLGFRAME);
            height += 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
        }
    }
    mainWindow.width = (int)width;
    mainWindow.height = (int)height;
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

void ReadClientArea(int* width, int* height)
{
    RECT client;
    if (appState.window == NULL || !GetClientRect(appState.window, &client))
        return;
    if (client.right > 0 && client.bottom > 0) {
        *width = (int)client.right;
        *height = (int)client.bottom;
    }
}

// Always asks for 60 Hz together with the size and depth.
int SetFullscreenMode(int width, int height, int depth)
{
    ZeroMemory(&mainWindow.displayMode, sizeof(mainWindow.displayMode));
    mainWindow.displayMode.dmSize = kDisplayModeSize;
    mainWindow.displayMode.dmPelsWidth = (DWORD)width;
    mainWindow.displayMode.dmPelsHeight = (DWORD)height;
    mainWindow.displayMode.dmBitsPerPel = (DWORD)depth;
    mainWindow.displayMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mainWindow.displayMode.dmDisplayFrequency = kFullScreenRefreshRate;
    return ChangeDisplaySettingsA(&mainWindow.displayMode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}

// A failed query leaves the frequency that displayMode already held.
void ReadDisplayMode()
{
    mainWindow.displayMode.dmSize = kDisplayModeSize;
    EnumDisplaySettingsA(NULL, ENUM_CURRENT_SETTINGS, &mainWindow.displayMode);
    appState.refreshRate = (int)mainWindow.displayMode.dmDisplayFrequency;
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
