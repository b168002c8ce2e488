/// @file
/// The main window: its class, styles and geometry, the full-screen display
/// mode and the refresh-rate query, and WindowProc, which decides when the
/// program is active and when input is acquired.
///
/// All of it runs on the one thread, called by AppMain and the
/// window-and-context stage (shell/internal/context.h); a scene needs none of it.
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

/// Registers the class "ZAVN" with WindowProc, CS_OWNDC (so the device
/// context stays valid for the window's life), a black background and the
/// program's icon resource when it has one, for `appState.instance`; 1 or 0.
int RegisterWindowClass();
/// Fills mainWindow's styles, size and position from `appState.screenWidth`,
/// `screenHeight`, `fullScreen` and `resizable`: the size is clamped to the
/// desktop as it is before any mode switch; in windowed mode the client area
/// is centred and the frame and caption are added to the right and below (a
/// dialog frame, or for a resizable window a sizing frame with a maximize
/// box, measured by AdjustWindowRectEx). Full-screen mode ignores resizable.
void ComputeWindowGeometry();
/// Creates the main window from mainWindow into `appState.window`, with
/// kWindowClassName and the program's title (programSettings.title); the
/// handle, or null. WindowProc runs during
/// the call.
HWND CreateMainWindow();
/// Destroys the main window, if there is one, and sets `appState.window`
/// back to null. WindowProc runs during the call.
void DestroyMainWindow();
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
/// The main window's procedure. Refuses the screen saver and monitor
/// power-down; WM_CLOSE calls PostQuit (the window stays until the
/// tear-down); minimize and restore, and in full-screen mode deactivation and
/// activation (which also leave and re-enter the display mode; not while
/// `mainWindow.ignoreActivation` is 1), set `appState.active` and unacquire
/// or acquire the input devices; a resizable window's new client area, once
/// its context is current and while neither side is 0, gets the viewport and
/// projection (ResizeViewport); a scene's message hook (SetMessageHook,
/// shell/runtime.h) sees each message first and may take all but the ones
/// the shell keeps; then the cursor's mode (TakeCursorMessage: by default
/// mouse moves over the client area hide the cursor and over the frame show
/// it), and key messages go to the keys' repeats (TakeKeyMessage); in a
/// program made with ALT_ENTER, Alt+Enter switches between windowed and
/// full-screen mode (SetFullscreen, shell/fullscreen.h).
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
