// The frame timer (appState.lastCounter, counterFrequency) and the
// frames-per-second counter (fpsSeconds, fpsFrames, fps). The timer is never
// reset, so the first frame after a pause is handed the whole pause.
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

// Frame count of the last completed second. The sum is kept as a 32-bit
// float, and the time beyond the second is dropped rather than carried over.
// Full-screen mode does not count.
int CountFrames(float frameSeconds)
{
    if (appState.fullScreen != 0)
        return appState.fps;
    appState.fpsSeconds += frameSeconds;
    appState.fpsFrames += 1;
    if (appState.fpsSeconds >= 1.0f) {
        appState.fps = appState.fpsFrames;
        appState.fpsSeconds = 0.0f;
        appState.fpsFrames = 0;
    }
    return appState.fps;
}
