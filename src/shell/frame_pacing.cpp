// Pacing of the main loop to the scene's target frame rate
// (SetTargetFrameRate in runtime.h, FrameIsDue and WaitForFrame in
// runtime_shell.h). It owns the waitable timer the loop sleeps on and, where
// the platform has no high-resolution timer, the lowered period of the
// system timer (winmm.dll, loaded from System32 when first needed).
#include "shell/runtime.h"

#include <cmath>

#include "core/system_library.h"
#include "shell/internal/runtime_shell.h"

// Older headers lack it; Windows 10 1803 and later know it, earlier ones
// refuse the timer, and the loop then falls back to the system timer.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// The system timer's period asked for while pacing without the timer, in ms.
static const UINT kTimerPeriodMs = 1;
// Without the timer, a sleep may end up to a tick late, so sleeping stops
// this long before the frame is due and the rest is spent reading the counter.
static const double kSpinMs = 1.0;

typedef UINT(WINAPI* TimePeriodProc)(UINT);

struct FramePacer {
    /// Performance-counter ticks a frame; 0 while unpaced.
    long long period;
    /// Counter reading the next frame is due at; 0 when it is due at once.
    long long nextFrame;
    long long counterFrequency;
    /// High-resolution waitable timer, or null (not made yet, or refused).
    HANDLE timer;
    /// winmm.dll's timeEndPeriod, set while the system timer's period is lowered.
    TimePeriodProc endPeriod;
};

static FramePacer pacer;

static long long ReadCounter()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

static void LowerTimerPeriod()
{
    HMODULE winmm = LoadSystemLibrary(L"winmm.dll");
    if (winmm == NULL)
        return;
    TimePeriodProc beginPeriod = GetModuleProc<TimePeriodProc>(winmm, "timeBeginPeriod");
    TimePeriodProc endPeriod = GetModuleProc<TimePeriodProc>(winmm, "timeEndPeriod");
    if (beginPeriod != NULL && endPeriod != NULL && beginPeriod(kTimerPeriodMs) == 0)
        pacer.endPeriod = endPeriod;
}

// The high-resolution timer when the platform makes one, else the system
// timer at its finest period; the timer sleeps to the frame's tick, the
// system timer only to the millisecond.
static void PrepareWaiting()
{
    if (pacer.timer != NULL || pacer.endPeriod != NULL)
        return;
    pacer.timer = CreateWaitableTimerExW(NULL, NULL, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (pacer.timer == NULL)
        LowerTimerPeriod();
}

static void ReleaseWaiting()
{
    if (pacer.timer != NULL) {
        CloseHandle(pacer.timer);
        pacer.timer = NULL;
    }
    if (pacer.endPeriod != NULL) {
        pacer.endPeriod(kTimerPeriodMs);
        pacer.endPeriod = NULL;
    }
}

// Sleeps whole milliseconds until kSpinMs before the frame is due, then reads
// the counter until it is, leaving early when a message comes.
static void WaitOnSystemTimer(long long remaining)
{
    double remainingMs = (double)remaining * 1000.0 / (double)pacer.counterFrequency;
    DWORD sleepMs = (DWORD)(remainingMs - kSpinMs);
    if (sleepMs >= 1) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, sleepMs, QS_ALLINPUT);
        return;
    }
    while (ReadCounter() < pacer.nextFrame && GetQueueStatus(QS_ALLINPUT) == 0)
        YieldProcessor();
}

// Sleeps on the timer, armed relative to now in 100 ns units, or until a
// message comes. A timer that cannot be armed or waited on would leave the
// loop spinning until the frame is due, so it is given up for the system
// timer.
static void WaitOnTimer(long long remaining)
{
    LARGE_INTEGER due;
    due.QuadPart = -(LONGLONG)((double)remaining * 1.0e7 / (double)pacer.counterFrequency);
    if (due.QuadPart >= 0)
        return;
    if (SetWaitableTimer(pacer.timer, &due, 0, NULL, NULL, FALSE) &&
        MsgWaitForMultipleObjects(1, &pacer.timer, FALSE, INFINITE, QS_ALLINPUT) != WAIT_FAILED)
        return;
    CloseHandle(pacer.timer);
    pacer.timer = NULL;
    LowerTimerPeriod();
    WaitOnSystemTimer(remaining);
}

int SetTargetFrameRate(double fps)
{
    if (!std::isfinite(fps) || fps < 0.0)
        return 0;
    pacer.nextFrame = 0;
    if (fps == 0.0) {
        pacer.period = 0;
        ReleaseWaiting();
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    pacer.counterFrequency = frequency.QuadPart;
    long long period = std::llround((double)frequency.QuadPart / fps);
    pacer.period = period > 0 ? period : 1;
    PrepareWaiting();
    return 1;
}

// A frame more than a period late starts the schedule afresh from now, so a
// pause or a slow frame is not followed by a burst of frames.
int FrameIsDue()
{
    if (pacer.period == 0)
        return 1;
    long long now = ReadCounter();
    if (pacer.nextFrame != 0 && now < pacer.nextFrame)
        return 0;
    if (pacer.nextFrame == 0 || now - pacer.nextFrame >= pacer.period)
        pacer.nextFrame = now + pacer.period;
    else
        pacer.nextFrame += pacer.period;
    return 1;
}

void WaitForFrame()
{
    if (pacer.period == 0)
        return;
    long long remaining = pacer.nextFrame - ReadCounter();
    if (remaining <= 0)
        return;
    if (pacer.timer != NULL)
        WaitOnTimer(remaining);
    else
        WaitOnSystemTimer(remaining);
}
