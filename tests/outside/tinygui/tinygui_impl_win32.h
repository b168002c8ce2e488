/* tinygui's Win32 platform part: the window's mouse and character messages
 * turned into the core's input, and the display size from the window's
 * client area. */
#ifndef TINYGUI_IMPL_WIN32_H
#define TINYGUI_IMPL_WIN32_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

int TinyGui_ImplWin32_Init(HWND window);
void TinyGui_ImplWin32_Shutdown(void);
/* The client area's size for the core; call before TinyGui_NewFrame. */
void TinyGui_ImplWin32_NewFrame(void);
/* Reads WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_MOUSEWHEEL and
 * WM_CHAR of its window into the core's queue. Returns 0 always, as such
 * handlers do: the program's own handling goes on. */
LRESULT TinyGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif

#endif
