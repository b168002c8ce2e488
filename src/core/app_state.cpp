// The core's record AppState and the small services every module may call: the
// error-text slot shown at exit, the quit request and one-message pumping.
// Kept apart from AppMain so that libraries and tests can use the record
// without pulling in the whole program.
#include "core/app_state.h"

const char* const kWindowClassName = "ZAVN";
const char kCaption[] = "Written by Quorvin.";

// Constant-initialized, so vsync already holds 1 before any code runs; every
// other field starts at zero.
AppState appState = {
    NULL, NULL, NULL, NULL, NULL,  // errorText, window, deviceContext, renderContext, instance
    0, 0, 0,                       // screenWidth, screenHeight, screenDepth
    0, 1, 0, 0,                    // fullScreen, vsync, multisample, resizable
    0, 0, 0, 0, 0, 0,              // active, cursorShown, skipSwap, refreshRate, pixelFormat, multisampleFormat
    0, 0,                          // clientWidth, clientHeight
    0, 0, 0.0f, 0, 0,              // lastCounter, counterFrequency, fpsSeconds, fpsFrames, fps
};

void SetErrorText(const char* text)
{
    appState.errorText = text;
}

// A message addressed to the window, not PostQuitMessage: the main loop sees
// WM_QUIT come out of its PeekMessageA like any other message.
void PostQuit()
{
    PostMessageA(appState.window, WM_QUIT, 0, 0);
}

void GetClientSize(int& width, int& height)
{
    width = appState.clientWidth;
    height = appState.clientHeight;
}

// Messages are never translated: keyboard input comes through DirectInput.
void PumpOneMessage()
{
    MSG message;
    if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}
