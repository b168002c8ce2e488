// The two window chores every start-up reference does alike, written once
// with direct platform calls (no program code): the double-buffered RGBA
// pixel format with a 24-bit depth buffer, and holding the window up.
#ifndef WALKDEMO_BENCH_REF_WINDOW_H
#define WALKDEMO_BENCH_REF_WINDOW_H

#include <windows.h>

// Chooses and sets the references' pixel format on dc; nonzero on success.
inline int RefChooseAndSetPixelFormat(HDC dc)
{
    PIXELFORMATDESCRIPTOR pfd;
    ZeroMemory(&pfd, sizeof(pfd));
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(dc, &pfd);
    return format != 0 && SetPixelFormat(dc, format, &pfd);
}

// Keeps the window up until a close request (WM_QUIT) or 15 s, dispatching
// its messages and sleeping between them.
inline void RefHoldWindow()
{
    DWORD end = GetTickCount() + 15000;
    MSG msg;
    for (;;) {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return;
            DispatchMessageA(&msg);
        }
        DWORD now = GetTickCount();
        if ((LONG)(end - now) <= 0)
            return;
        MsgWaitForMultipleObjects(0, NULL, FALSE, end - now, QS_ALLINPUT);
    }
}

#endif
