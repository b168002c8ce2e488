/// @file
/// The main window: its class, the window itself and WindowProc, which
/// decides when the program is active and when input is acquired. Its
/// record, geometry and display mode are shell/internal/window_frame.h's,
/// below this file and the full-screen switch (shell/fullscreen.h), which
/// both call them.
///
/// All of it runs on the one thread, called by AppMain and the
/// window-and-context stage (shell/internal/context.h); a scene needs none of it.
#pragma once

#include <windows.h>

#include "shell/internal/window_frame.h"

/// Registers the class "ZAVN" with WindowProc, CS_OWNDC (so the device
/// context stays valid for the window's life), a black background and the
/// program's icon resource when it has one, for `appState.instance`; 1 or 0.
int RegisterWindowClass();
/// Creates the main window from mainWindow into `appState.window`, with
/// kWindowClassName and the program's title (programSettings.title); the
/// handle, or null. WindowProc runs during
/// the call.
HWND CreateMainWindow();
/// Destroys the main window, if there is one, and sets `appState.window`
/// back to null. WindowProc runs during the call.
void DestroyMainWindow();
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
