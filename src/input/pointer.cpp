// The pointer over the main window: the cursor's mode (pointerState), the
// show count's one step that `appState.cursorShown` records, the capture's
// clip rectangle, and the position in client pixels. The window and its
// procedure are the shell's; it hands every message to TakeCursorMessage.
#include "input/pointer.h"
#include "input/internal/devices.h"

#include "core/app_state.h"

struct PointerState {
    int mode;     // CURSOR_HIDDEN, CURSOR_SHOWN or CURSOR_CAPTURED
    int clipped;  // 1 while this module holds the cursor with ClipCursor
};

static PointerState pointerState;

// Start-up hid the cursor once; cursorShown lets each side move the show
// count by exactly one step, so switching never drifts.
static void SetCursorShown(int shown)
{
    if (appState.cursorShown == shown)
        return;
    appState.cursorShown = shown;
    ShowCursor(shown ? TRUE : FALSE);
}

static void ReleaseClip()
{
    if (pointerState.clipped) {
        ClipCursor(NULL);
        pointerState.clipped = 0;
    }
}

// The clip rectangle is in screen pixels and is the system's, not the
// window's: it is set again after every move and resize, and let go while
// another window has the user.
static void HoldCursor(HWND window, int active)
{
    RECT client;
    if (pointerState.mode != CURSOR_CAPTURED || window == NULL || !active || IsIconic(window) ||
        !GetClientRect(window, &client)) {
        ReleaseClip();
        return;
    }
    POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
    MapWindowPoints(window, NULL, corners, 2);
    RECT screen = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    RECT current;
    if (GetClipCursor(&current) && EqualRect(&current, &screen)) {
        pointerState.clipped = 1;
        return;
    }
    if (ClipCursor(&screen))
        pointerState.clipped = 1;
}

static int PointerOverClient(HWND window)
{
    POINT point;
    RECT client;
    if (window == NULL || !GetCursorPos(&point) || WindowFromPoint(point) != window)
        return 0;
    ScreenToClient(window, &point);
    return GetClientRect(window, &client) && PtInRect(&client, point);
}

void SetCursorMode(int mode)
{
    if (mode != CURSOR_HIDDEN && mode != CURSOR_SHOWN && mode != CURSOR_CAPTURED)
        return;
    pointerState.mode = mode;
    if (mode == CURSOR_SHOWN)
        SetCursorShown(1);
    else if (mode == CURSOR_CAPTURED || PointerOverClient(appState.window))
        SetCursorShown(0);
    HoldCursor(appState.window, appState.window != NULL && GetForegroundWindow() == appState.window);
}

int GetCursorMode()
{
    return pointerState.mode;
}

int GetCursorPosition(int& x, int& y)
{
    HWND window = appState.window;
    POINT point;
    if (window == NULL || GetForegroundWindow() != window || !GetCursorPos(&point) ||
        !ScreenToClient(window, &point))
        return 0;
    x = static_cast<int>(point.x);
    y = static_cast<int>(point.y);
    return 1;
}

int TakeCursorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != appState.window)
        return 0;
    switch (message) {
    case WM_MOUSEMOVE:
        if (pointerState.mode != CURSOR_SHOWN)
            SetCursorShown(0);
        // Wine lets the clip go after the activation's messages; the first
        // move over the window takes the cursor again.
        if (pointerState.mode == CURSOR_CAPTURED)
            HoldCursor(window, GetForegroundWindow() == window);
        return 0;
    case WM_NCMOUSEMOVE:
        SetCursorShown(1);
        return 0;
    case WM_SETCURSOR:
        // The class has no cursor of its own, so a shown one is set here;
        // over the frame DefWindowProc sets the sizing arrows.
        if (pointerState.mode == CURSOR_SHOWN && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursor(NULL, IDC_ARROW));
            return 1;
        }
        return 0;
    case WM_ACTIVATE:
        HoldCursor(window, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        HoldCursor(window, 1);
        return 0;
    case WM_KILLFOCUS:
        ReleaseClip();
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        HoldCursor(window, GetForegroundWindow() == window);
        return 0;
    case WM_DESTROY:
        ReleaseClip();
        return 0;
    default:
        return 0;
    }
}
