/// @file
/// The main window's record: its styles, size and position, the full-screen
/// display mode and the refresh-rate query, and the client area as it is.
/// Below the window (shell/internal/window.h) and the full-screen switch
/// (shell/fullscreen.h), which both call it; it calls only the platform.
#pragma once

#include <windows.h>

/// The size given to the platform for displayMode: the record up to and
/// including dmReserved2, without the two panning fields at its end.
enum { kDisplayModeSize = 148 };

/// The main window's styles, geometry and display mode, zero at process
/// start; written by ComputeWindowGeometry and SetFullscreenMode.
struct MainWindow {
    DWORD style;    ///< window style; WS_VISIBLE is added by the context stage
    DWORD exStyle;  ///< extended window style
    int width;   ///< window size, frame and caption included in windowed mode
    int height;  ///< window height, as width
    int windowX;  ///< top-left corner in screen pixels
    int windowY;  ///< top-left corner in screen pixels
    /// The full-screen mode asked for, and the mode read back by ReadDisplayMode.
    DEVMODEA displayMode;
    /// 1 while the window-and-context stage runs (CreateWindowAndContext):
    /// WindowProc then leaves WM_ACTIVATE to DefWindowProcA, so that making,
    /// activating and destroying the stage's windows switches no display mode.
    int ignoreActivation;
};

/// The one MainWindow of the process.
extern MainWindow mainWindow;

/// Fills mainWindow's styles, size and position from `appState.screenWidth`,
/// `screenHeight`, `fullScreen` and `resizable`: the size is clamped to the
/// desktop as it is before any mode switch; in windowed mode the client area
/// is centred and the frame and caption are added to the right and below (a
/// dialog frame, or for a resizable window a sizing frame with a maximize
/// box, measured by AdjustWindowRectEx). Full-screen mode ignores resizable.
void ComputeWindowGeometry();
/// The main window's client area in pixels into width and height; both are
/// left as they were when the window has none (no window, or minimised).
void ReadClientArea(int* width, int* height);
/// Switches the display to width x height pixels at depth bits per pixel and
/// 60 Hz (CDS_FULLSCREEN, so the registry keeps the desktop's mode); the mode
/// asked for stays in `mainWindow.displayMode`. 1, or 0 when the platform
/// refused the mode.
int SetFullscreenMode(int width, int height, int depth);
/// Reads the current display mode into `mainWindow.displayMode` and its
/// frequency into `appState.refreshRate`; a failed query leaves the frequency
/// that displayMode already held.
void ReadDisplayMode();
