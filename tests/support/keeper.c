/* keeper: holds the Wine prefix's default desktop for the whole test run.
 * Wine's explorer.exe for the default desktop ends about a second after the
 * last program on that desktop goes, and the next program that needs the
 * desktop starts it again with that program's own standard output and error.
 * A test runner waiting for the end of a test's output then waits for that
 * explorer, long after the test printed its verdict. The test environment
 * (scripts/wine-env.sh) starts this program once per prefix, before any test,
 * with its output in a file of its own: its one hidden window keeps it on the
 * desktop, so the desktop's one explorer carries no test's output and never
 * ends early. It says so on its output once the window (and so the desktop's
 * explorer) exists, and ends when the environment stops. */
#include <stdio.h>
#include <windows.h>

static LRESULT CALLBACK KeeperProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(window, message, wparam, lparam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
    WNDCLASSA window_class;
    HWND window;
    MSG message;
    (void)previous;
    (void)command_line;
    (void)show;
    ZeroMemory(&window_class, sizeof window_class);
    window_class.lpfnWndProc = KeeperProc;
    window_class.hInstance = instance;
    window_class.lpszClassName = "walkdemo_keeper";
    if (!RegisterClassA(&window_class))
        return 1;
    /* Never shown: a hidden window is enough to hold the desktop, and it can
     * take neither the pointer nor a test's pictures. */
    window = CreateWindowExA(WS_EX_TOOLWINDOW, "walkdemo_keeper", "walkdemo keeper", WS_POPUP, 0, 0, 1, 1,
                             NULL, NULL, instance, NULL);
    if (!window)
        return 1;
    printf("keeper: holding the default desktop\n");
    fflush(stdout);
    while (GetMessageA(&message, NULL, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
