// A hidden or visible window with a 24-bit depth, double-buffered RGBA
// context made current on the calling thread.
#include "gl_window.h"

#include "gl/entry_points.h"

// Builds a native window and a current OpenGL context in steps that each need the one before:
// entry points, window class, window, device context, pixel format, render context.
// CreateTestGlWindow records each handle in the caller's struct as it is made, and
// DestroyTestGlWindow releases the non-null ones in reverse, so it also cleans up a half-built
// window.
static LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

int CreateTestGlWindow(TestGlWindow& w, int width, int height, int visible)
{
    // Null handles mark what does not exist yet; the cleanup on the failure paths below relies on
    // that.
    ZeroMemory(&w, sizeof(w));
    if (!LoadOpenGl())
        return 0;
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSEXA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "WalkdemoTestGl";
    RegisterClassExA(&wc);  // a second registration fails harmlessly

    // WS_POPUP has no frame, so a 64 by 48 request stays 64 by 48, and the client area is the size
    // asked for.
    RECT rect = {0, 0, width, height};
    AdjustWindowRectEx(&rect, WS_POPUP, FALSE, 0);
    w.window = CreateWindowExA(0, "WalkdemoTestGl", "gl test", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0,
                               rect.right - rect.left, rect.bottom - rect.top, NULL, NULL, instance, NULL);
    if (w.window == NULL)
        return 0;
    w.deviceContext = GetDC(w.window);
    PIXELFORMATDESCRIPTOR pfd;
    ZeroMemory(&pfd, sizeof(pfd));
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(w.deviceContext, &pfd);
    // The format must be set before wglCreateContext, which takes it from the device context.
    if (format == 0 || !SetPixelFormat(w.deviceContext, format, &pfd)) {
        DestroyTestGlWindow(w);
        return 0;
    }
    w.renderContext = wglCreateContext(w.deviceContext);
    if (w.renderContext == NULL || !wglMakeCurrent(w.deviceContext, w.renderContext)) {
        DestroyTestGlWindow(w);
        return 0;
    }
    w.width = width;
    w.height = height;
    return 1;
}

void DestroyTestGlWindow(TestGlWindow& w)
{
    // The context is released from the thread before it is deleted. Nulling each handle makes a
    // second call do nothing.
    if (w.renderContext != NULL) {
        wglMakeCurrent(NULL, NULL);
        wglDeleteContext(w.renderContext);
        w.renderContext = NULL;
    }
    if (w.deviceContext != NULL) {
        ReleaseDC(w.window, w.deviceContext);
        w.deviceContext = NULL;
    }
    if (w.window != NULL) {
        DestroyWindow(w.window);
        w.window = NULL;
    }
}
