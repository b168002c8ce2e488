// One window, its device context and one rendering context, made with the
// same requests as the demo's windowed start, released in reverse order.
// opengl32.dll is loaded as the demo loads it, into glEntryPoints.
#include "bare_window.h"
#include "ref_window.h"

#include "gl/entry_points.h"

// Opens and closes one OpenGL window whose handles and minimized flag live in the global
// bareWindow. OpenBareWindow fills it step by step and returns 0 at the first failure, leaving
// what was already made for CloseBareWindow, which tests the handles for NULL. The window
// procedure keeps the minimized flag current and turns close or Escape into a quit message.
BareWindow bareWindow;

static const char* const kBareClassName = "WalkdemoBareReference";

static LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Returning 0 keeps DefWindowProcA from destroying the window here, so the context and the
    // device context are released before it in CloseBareWindow.
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            PostQuitMessage(0);
            return 0;
        }
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            bareWindow.minimized = 1;
        else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
            bareWindow.minimized = 0;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int OpenBareWindow(int width, int height)
{
    if (!LoadOpenGl())
        return 0;
    bareWindow.instance = GetModuleHandleA(NULL);
    WNDCLASSEXA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    // CS_OWNDC gives the window a private device context, so the pixel format and the context stay
    // tied to one DC for the window's life.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    wc.lpfnWndProc = BareWindowProc;
    wc.hInstance = bareWindow.instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = kBareClassName;
    if (!RegisterClassExA(&wc))
        return 0;

    // The demo centres its client size and then adds frame and caption.
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    int screenH = GetSystemMetrics(SM_CYSCREEN);
    // A width of 800 on a 1920 pixel screen gives x = 560; a size as large as the screen or larger
    // starts at 0.
    int x = width < screenW ? (screenW - width) / 2 : 0;
    int y = height < screenH ? (screenH - height) / 2 : 0;
    int w = width + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    int h = height + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
    bareWindow.window = CreateWindowExA(WS_EX_APPWINDOW, kBareClassName, "bare reference", style, x, y, w, h,
                                        NULL, NULL, bareWindow.instance, NULL);
    if (bareWindow.window == NULL)
        return 0;
    bareWindow.deviceContext = GetDC(bareWindow.window);
    if (bareWindow.deviceContext == NULL || !RefChooseAndSetPixelFormat(bareWindow.deviceContext))
        return 0;
    bareWindow.renderContext = wglCreateContext(bareWindow.deviceContext);
    if (bareWindow.renderContext == NULL)
        return 0;
    return wglMakeCurrent(bareWindow.deviceContext, bareWindow.renderContext) ? 1 : 0;
}

void CloseBareWindow()
{
    if (bareWindow.renderContext != NULL) {
        // The context is made non-current before it is deleted.
        wglMakeCurrent(NULL, NULL);
        wglDeleteContext(bareWindow.renderContext);
        bareWindow.renderContext = NULL;
    }
    if (bareWindow.deviceContext != NULL) {
        ReleaseDC(bareWindow.window, bareWindow.deviceContext);
        bareWindow.deviceContext = NULL;
    }
    if (bareWindow.window != NULL) {
        DestroyWindow(bareWindow.window);
        bareWindow.window = NULL;
    }
    UnregisterClassA(kBareClassName, bareWindow.instance);
}

void SetBareSwapInterval(int interval)
{
    typedef BOOL(WINAPI * SwapIntervalProc)(int);
    // wglGetProcAddress needs a current context, so this comes after a successful OpenBareWindow.
    SwapIntervalProc proc = (SwapIntervalProc)(void*)wglGetProcAddress("wglSwapIntervalEXT");
    if (proc != NULL)
        proc(interval);
}
