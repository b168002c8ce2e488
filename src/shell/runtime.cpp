// The scene's run-time calls on the main window and the context: the title,
// the windowed client size, the swap interval, the clock since start and the
// message hook (runtime.h), with the shell's side of them (runtime_shell.h).
// The record here holds what only these calls need; the window, the context
// and the size in force stay in appState, the swap-interval entry point in
// contextState. Pacing the loop is frame_pacing.cpp's.
#include "shell/runtime.h"

#include "core/app_state.h"
#include "gl/wgl_proc.h"
#include "shell/internal/context.h"
#include "shell/internal/runtime_shell.h"

// UTF-16 units a title of the usual length fits in without an allocation.
static const int kTitleBufferLength = 256;

struct RunTime {
    /// Performance-counter reading and frequency when the clock started.
    long long startCounter;
    long long counterFrequency;
    MessageHook messageHook;
    /// wglGetSwapIntervalEXT of renderContextSeen, looked up on first use:
    /// an entry point belongs to the context it was fetched with.
    PFNWGLGETSWAPINTERVALEXTPROC getSwapIntervalProc;
    HGLRC renderContextSeen;
};

static RunTime runTime;

// Messages whose handling the shell's own state depends on, so the shell
// handles them whatever a hook answers. WM_WINDOWPOSCHANGED is where the
// default handling makes WM_SIZE, and WM_SYSCOMMAND where it makes WM_CLOSE
// and the minimise, and where the screen saver is refused.
static int ShellAlwaysHandles(UINT message)
{
    switch (message) {
    case WM_ACTIVATE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_SYSCOMMAND:
    case WM_CLOSE:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_DISPLAYCHANGE:
        return 1;
    default:
        return 0;
    }
}

// The main window's procedure is an ANSI one, so SetWindowTextW would hand it
// the title converted to the ANSI code page, and every character outside it
// would come back as '?'. The Unicode default handling stores the UTF-16 text
// as it is and redraws the caption; WindowProc and the hook do not see this
// WM_SETTEXT.
static int SetWideTitle(const wchar_t* title)
{
    return DefWindowProcW(appState.window, WM_SETTEXT, 0, (LPARAM)title) ? 1 : 0;
}

int SetWindowTitle(const char* utf8)
{
    if (utf8 == NULL || appState.window == NULL)
        return 0;
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, NULL, 0);
    if (length <= 0)
        return 0;
    wchar_t buffer[kTitleBufferLength];
    if (length <= kTitleBufferLength) {
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, buffer, length);
        return SetWideTitle(buffer);
    }
    wchar_t* title = (wchar_t*)GlobalAlloc(GPTR, (SIZE_T)length * sizeof(wchar_t));
    if (title == NULL)
        return 0;
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, title, length);
    int result = SetWideTitle(title);
    GlobalFree(title);
    return result;
}

int GetSwapInterval()
{
    if (contextState.swapIntervalProc == NULL || appState.renderContext == NULL)
        return 0;
    if (runTime.renderContextSeen != appState.renderContext) {
        runTime.getSwapIntervalProc = GetGlProc<PFNWGLGETSWAPINTERVALEXTPROC>("wglGetSwapIntervalEXT");
        runTime.renderContextSeen = appState.renderContext;
    }
    return runTime.getSwapIntervalProc != NULL ? runTime.getSwapIntervalProc() : 0;
}

// The frame's and caption's share of the window is measured on the window as
// it is, so a fixed dialog frame and a sizing frame both keep their width.
int SetClientSize(int width, int height)
{
    HWND window = appState.window;
    if (window == NULL || appState.fullScreen != 0 || width < 1 || height < 1 || IsIconic(window))
        return 0;
    RECT outer;
    RECT client;
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client))
        return 0;
    int frameWidth = (outer.right - outer.left) - client.right;
    int frameHeight = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(window, NULL, 0, 0, width + frameWidth, height + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return 0;
    if (appState.renderContext != NULL && wglGetCurrentContext() == appState.renderContext)
        ResizeViewport((int)client.right, (int)client.bottom);
    return client.right == width && client.bottom == height ? 1 : 0;
}

double GetElapsedSeconds()
{
    if (runTime.counterFrequency == 0)
        return 0.0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)(now.QuadPart - runTime.startCounter) / (double)runTime.counterFrequency;
}

MessageHook SetMessageHook(MessageHook hook)
{
    MessageHook previous = runTime.messageHook;
    runTime.messageHook = hook;
    return previous;
}

void StartRunTime()
{
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    runTime.counterFrequency = value.QuadPart;
    QueryPerformanceCounter(&value);
    runTime.startCounter = value.QuadPart;
}

void EndRunTime()
{
    runTime.messageHook = NULL;
    runTime.getSwapIntervalProc = NULL;
    runTime.renderContextSeen = NULL;
    SetTargetFrameRate(0.0);
}

int RunMessageHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (runTime.messageHook == NULL)
        return 0;
    LRESULT answer = 0;
    int handled = runTime.messageHook(window, message, wParam, lParam, &answer);
    if (handled == 0 || ShellAlwaysHandles(message))
        return 0;
    *result = answer;
    return 1;
}
