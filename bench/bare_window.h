// The reference programs' window: a bare Win32 + WGL window and context equal
// to the demo's windowed mode (class style, window styles, centred 800 x 600
// client area, the same pixel-format request), with a window procedure that
// does only what a Win32 program must. Also the clock the references share
// with the demo driver (bench_clock.h).
#pragma once

#include <windows.h>

#include "bench_clock.h"

struct BareWindow {
    HINSTANCE instance;
    HWND window;
    HDC deviceContext;
    HGLRC renderContext;
    int minimized;  // 1 between WM_SIZE SIZE_MINIMIZED and the restore
};

extern BareWindow bareWindow;

// Window, device context, pixel format and a current context; 1 or 0.
int OpenBareWindow(int width, int height);
void CloseBareWindow();
// 0 leaves the driver's interval alone when the extension is missing.
void SetBareSwapInterval(int interval);
