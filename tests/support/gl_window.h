// Test-only: a window of the test's own with a plain double-buffered pixel
// format and a current OpenGL context, for GL code read back with glGet* and
// glReadPixels. It loads opengl32.dll into glEntryPoints first, as the
// program's start-up does.
#pragma once

#include <windows.h>

struct TestGlWindow {
    HWND window;
    HDC deviceContext;
    HGLRC renderContext;
    int width;
    int height;
};

// visible 0 keeps the window hidden (rendering still reads back under Wine).
int CreateTestGlWindow(TestGlWindow& w, int width, int height, int visible);
void DestroyTestGlWindow(TestGlWindow& w);
