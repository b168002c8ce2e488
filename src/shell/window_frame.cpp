// The main window's styles, size and position (mainWindow), the full-screen
// display mode and the refresh-rate query (displayMode,
// appState.refreshRate): below the window and the full-screen switch.
#include "shell/internal/window_frame.h"

#include "core/app_state.h"

static const DWORD kFullScreenStyle = WS_POPUP;
static const DWORD kFullScreenExStyle = WS_EX_TOPMOST;
// A caption with the system menu and a minimize box; no sizing border and no
// maximize box, so the client area keeps the size the viewport was set for.
static const DWORD kWindowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// A program made RESIZABLE adds a sizing border and a maximize box.
static const DWORD kResizableStyle = kWindowedStyle | WS_THICKFRAME | WS_MAXIMIZEBOX;
static const DWORD kWindowedExStyle = WS_EX_APPWINDOW;
static const DWORD kFullScreenRefreshRate = 60;

MainWindow mainWindow;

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

