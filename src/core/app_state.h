// The bottom layer every module may use: the shell's record AppState, read by
// the other modules, with the error-text slot, the quit request, one-message
// pumping, the frame timer and the frame counter. It calls nothing above it;
// AppMain, which runs the whole program, is the shell's (shell/app.h).
#pragma once

#include <windows.h>

struct AppState {
    // What was made, and what the others read.
    const char* errorText;
    HWND window;
    HDC deviceContext;
    HGLRC renderContext;
    HINSTANCE instance;

    // What was requested.
    int screenWidth;
    int screenHeight;
    int screenDepth;
    int fullScreen;
    int vsync;  // 1 from process start until the settings dialog says otherwise
    int multisample;

    // What is going on.
    int active;
    int cursorShown;
    int skipSwap;
    int refreshRate;
    int pixelFormat;
    int multisampleFormat;

    // Frame timer and frames-per-second counter.
    long long lastCounter;
    long long counterFrequency;
    float fpsSeconds;
    int fpsFrames;
    int fps;
};

extern AppState appState;

extern const char* const kWindowClassName;  // "ZAVN"
extern const char* const kCaption;          // "Written by Quorvin."

// The text must live until the process ends; callers pass literals.
void SetErrorText(const char* text);
void PostQuit();
void PumpOneMessage();

void TimerStart();
float TimerDelta();
int CountFrames(float frameSeconds);
