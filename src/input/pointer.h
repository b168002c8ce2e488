/// @file
/// The pointer over the main window: where it is in client pixels
/// (GetCursorPosition) and how the cursor behaves over the client area
/// (SetCursorMode): hidden, as the demo has it, shown as the system's arrow,
/// or captured (hidden and held inside the window, for relative motion
/// only). The window procedure hands its messages here (TakeCursorMessage)
/// and `appState.cursorShown` follows what the cursor really does.
///
/// Everything runs on the program's one thread; a scene may change the mode
/// in SceneInit or in any frame.
#pragma once

#include <windows.h>

/// What the cursor does over the main window's client area (GLFW's
/// GLFW_CURSOR_HIDDEN, GLFW_CURSOR_NORMAL, GLFW_CURSOR_DISABLED).
enum CursorMode {
    /// Hidden over the client area, shown over the frame and caption: the
    /// default, as the demo and the showcase have it.
    CURSOR_HIDDEN = 0,
    /// Shown everywhere, as the system's arrow over the client area.
    CURSOR_SHOWN = 1,
    /// Hidden and held inside the client area (ClipCursor) while the window
    /// has the foreground, let go while another window has it; a scene reads
    /// only the relative motion (`inputState.mouseSnapshot`).
    CURSOR_CAPTURED = 2
};

/// Sets the cursor's mode; other values are ignored. Takes effect at once
/// (a shown cursor appears, a hidden one goes when the pointer is over the
/// client area, a captured one is held) and stays until the next call.
void SetCursorMode(int mode);
/// The mode last set, CURSOR_HIDDEN until then.
int GetCursorMode();
/// The pointer's position in the main window's client pixels, (0, 0) at the
/// top-left pixel, x right and y down, in the numbers GetClientSize uses (a
/// RESIZABLE window's client area as it is, the whole screen in full-screen
/// mode). Read from the system at the call, not at the frame's poll.
/// @return 1 while the main window has the foreground, with x and y set
///         (outside the client area they lie beyond it, or below 0); 0
///         otherwise (another window has the user, or no window), with x and
///         y left as they were.
int GetCursorPosition(int& x, int& y);
