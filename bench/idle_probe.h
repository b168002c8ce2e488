// Measures what a program costs while it waits: a helper thread lets the
// waiting settle, reads the process's CPU time over a stretch of wall time,
// then asks the window to come back (SC_RESTORE posted to it).
#pragma once

#include <windows.h>

struct IdleProbe {
    HANDLE thread;
    HWND window;
    DWORD settleMs;
    DWORD measureMs;
    double cpuMs;
    double wallMs;
    double measureStartUnixMs;  // the measured stretch on the Unix clock, for counters outside
    double measureEndUnixMs;
    volatile LONG measuring;  // 1 while the CPU time is being read
    volatile LONG done;       // 1 once the figures are in and the restore was posted
};

extern IdleProbe idleProbe;

void StartIdleProbe(HWND window, DWORD settleMs, DWORD measureMs);
void FinishIdleProbe();

// CPU time over wall time of this process during a stretch of running, for
// the active figures: Begin, run, End gives the percentage of one core.
struct CpuStretch {
    double cpuMs;
    double wallMs;
};
void BeginCpuStretch(CpuStretch& s);
double EndCpuStretch(CpuStretch& s);
