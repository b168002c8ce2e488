// The frame timer (appState.lastCounter, counterFrequency) and the
// frames-per-second count: its one rule in CountFramesIn, on a record of the
// caller's, and the shell's own count on appState's fpsSeconds, fpsFrames
// and fps. The timer is never reset, so the first frame after a pause is
// handed the whole pause.
#include "core/app_state.h"

void TimerStart()
{
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    appState.counterFrequency = value.QuadPart;
    QueryPerformanceCounter(&value);
    appState.lastCounter = value.QuadPart;
}

// Seconds since the previous TimerStart or TimerDelta: the quotient is taken
// in double precision and only then rounded to the 32-bit float the scene gets.
float TimerDelta()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    double seconds = (double)(now.QuadPart - appState.lastCounter) / (double)appState.counterFrequency;
    appState.lastCounter = now.QuadPart;
    return (float)seconds;
}

// The sum is kept as a 32-bit float, and the time beyond the second is
// dropped rather than carried over: the frame that ends a second counts in it.
int CountFramesIn(float frameSeconds, float* seconds, int* frames, int* fps)
{
    *seconds += frameSeconds;
    *frames += 1;
    if (*seconds >= 1.0f) {
        *fps = *frames;
        *seconds = 0.0f;
        *frames = 0;
    }
    return *fps;
}

// Full-screen mode does not count: the figure of the last windowed second stays.
int CountFrames(float frameSeconds)
{
    if (appState.fullScreen != 0)
        return appState.fps;
    return CountFramesIn(frameSeconds, &appState.fpsSeconds, &appState.fpsFrames, &appState.fps);
}
