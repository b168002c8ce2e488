/* tinygui's Win32 platform part (tinygui_impl_win32.h): its window's mouse
 * and character messages queued for the core, in the order they came, and
 * the client area's size. */
#include <windows.h>

#include "tinygui.h"
#include "tinygui_impl_win32.h"

static HWND guiWindow;

int TinyGui_ImplWin32_Init(HWND window)
{
    guiWindow = window;
    return window != NULL;
}

void TinyGui_ImplWin32_Shutdown(void)
{
    guiWindow = NULL;
}

void TinyGui_ImplWin32_NewFrame(void)
{
    RECT client;
    if (guiWindow != NULL && GetClientRect(guiWindow, &client))
        TinyGui_SetDisplaySize(client.right - client.left, client.bottom - client.top);
}

LRESULT TinyGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    if (window != guiWindow)
        return 0;
    switch (message) {
    case WM_MOUSEMOVE:
        /* Client coordinates, signed: a captured pointer may be left or above. */
        TinyGui_AddMousePos((float)(short)LOWORD(lParam), (float)(short)HIWORD(lParam));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        TinyGui_AddMousePos((float)(short)LOWORD(lParam), (float)(short)HIWORD(lParam));
        TinyGui_AddMouseButton(1);
        break;
    case WM_LBUTTONUP:
        TinyGui_AddMousePos((float)(short)LOWORD(lParam), (float)(short)HIWORD(lParam));
        TinyGui_AddMouseButton(0);
        break;
    case WM_MOUSEWHEEL:
        TinyGui_AddMouseWheel((float)GET_WHEEL_DELTA_WPARAM(wParam) / (float)WHEEL_DELTA);
        break;
    case WM_CHAR:
        TinyGui_AddChar((unsigned int)wParam);
        break;
    default:
        break;
    }
    return 0;
}
