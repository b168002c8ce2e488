// Switching between windowed and full-screen mode at run time: the window's
// place before full screen (fullscreenSwitch) and the reason for a refusal.
// It changes only the window's styles, place and size and the display mode,
// never the window, device context, pixel format or rendering context, so
// what the scene made in the context lives on. The styles and the windowed
// geometry are window_frame.cpp's (ComputeWindowGeometry), the display mode too
// (SetFullscreenMode); the viewport is viewport.cpp's (ResizeViewport).
#include "shell/fullscreen.h"

#include <windows.h>

#include "core/app_state.h"
#include "shell/internal/viewport.h"
#include "shell/internal/window_frame.h"

struct FullscreenSwitch {
    /// The windowed window's placement (maximized or not, and its restored
    /// rectangle) when it went to full screen; valid while hasPlacement is 1.
    WINDOWPLACEMENT placement;
    int hasPlacement;
    /// Why the last switch was refused, or null.
    const char* error;
};

static FullscreenSwitch fullscreenSwitch;

static int Refuse(const char* reason)
{
    fullscreenSwitch.error = reason;
    return 0;
}

// A SetWindowPos with SWP_FRAMECHANGED follows each time: only then does the
// platform measure the frame anew for the new styles.
static void ApplyStyles()
{
    SetWindowLongPtrA(appState.window, GWL_STYLE, (LONG_PTR)(mainWindow.style | WS_VISIBLE));
    SetWindowLongPtrA(appState.window, GWL_EXSTYLE, (LONG_PTR)mainWindow.exStyle);
}

// The display is switched before the window is touched: a refused mode
// leaves the windowed window exactly as it was.
static int EnterFullscreen()
{
    if (!SetFullscreenMode(appState.screenWidth, appState.screenHeight, appState.screenDepth))
        return Refuse("Can't change screen resolution");
    fullscreenSwitch.placement.length = sizeof(WINDOWPLACEMENT);
    fullscreenSwitch.hasPlacement = GetWindowPlacement(appState.window, &fullscreenSwitch.placement) ? 1 : 0;
    appState.fullScreen = 1;
    ComputeWindowGeometry();
    ApplyStyles();
    SetWindowPos(appState.window, HWND_TOPMOST, 0, 0, appState.screenWidth, appState.screenHeight,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    // A windowed program renders while another has the foreground; a
    // full-screen one must have it, or leaving it would never give the
    // desktop its mode back.
    SetForegroundWindow(appState.window);
    // No frame is left to show the cursor over; it stays hidden, as in a
    // full-screen start.
    if (appState.cursorShown == 1) {
        appState.cursorShown = 0;
        ShowCursor(FALSE);
    }
    ResizeViewport(appState.screenWidth, appState.screenHeight);
    return 1;
}

// The desktop's mode comes back first, so that the windowed geometry is
// measured on the desktop, as at a windowed start. HWND_NOTOPMOST takes
// WS_EX_TOPMOST away: clearing the bit with SetWindowLongPtrA does not.
static void LeaveFullscreen()
{
    ChangeDisplaySettingsA(NULL, 0);
    appState.fullScreen = 0;
    mainWindow.windowX = 0;
    mainWindow.windowY = 0;
    ComputeWindowGeometry();
    ApplyStyles();
    if (fullscreenSwitch.hasPlacement == 1) {
        SetWindowPlacement(appState.window, &fullscreenSwitch.placement);
        SetWindowPos(appState.window, HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        SetWindowPos(appState.window, HWND_NOTOPMOST, mainWindow.windowX, mainWindow.windowY, mainWindow.width,
                     mainWindow.height, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    }
    fullscreenSwitch.hasPlacement = 0;
    // A fixed window's viewport is the requested size, as at start-up; a
    // resizable one follows its client area.
    int width = appState.screenWidth;
    int height = appState.screenHeight;
    if (appState.resizable == 1)
        ReadClientArea(&width, &height);
    ResizeViewport(width, height);
}

// WindowProc leaves activation alone meanwhile: the styles and SetWindowPos
// may activate the window, and its full-screen handling would switch the
// mode a second time in the middle of the switch.
int SetFullscreen(int on)
{
    fullscreenSwitch.error = NULL;
    if (appState.window == NULL || appState.renderContext == NULL)
        return Refuse("There is no main window");
    int wanted = on != 0 ? 1 : 0;
    if (wanted == appState.fullScreen)
        return 1;
    if (IsIconic(appState.window))
        return Refuse("The window is minimized");
    int previous = mainWindow.ignoreActivation;
    mainWindow.ignoreActivation = 1;
    int switched = 1;
    if (wanted == 1)
        switched = EnterFullscreen();
    else
        LeaveFullscreen();
    mainWindow.ignoreActivation = previous;
    return switched;
}

const char* GetFullscreenError()
{
    return fullscreenSwitch.error;
}
