// The main window: its class, styles and geometry, the full-screen display
// mode and the refresh-rate query, and WindowProc, which decides when the
// program is active and when input is acquired.
#pragma once

#include <windows.h>

// The size given to the platform for displayMode: the record up to and
// including dmReserved2, without the two panning fields at its end.
enum { kDisplayModeSize = 148 };

struct MainWindow {
    DWORD style;
    DWORD exStyle;
    int width;   // window size, frame and caption included in windowed mode
    int height;
    int windowX;  // top-left corner in screen pixels
    int windowY;
    DEVMODEA displayMode;
};

extern MainWindow mainWindow;

// Registers "ZAVN" with WindowProc; 1 or 0.
int RegisterWindowClass();
// Styles, clamped size and centred position from appState and the screen.
void ComputeWindowGeometry();
// Creates the main window from mainWindow into appState.window; the handle or null.
HWND CreateMainWindow();
int SetFullscreenMode(int width, int height, int depth);
void ReadDisplayMode();
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
