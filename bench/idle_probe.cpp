// The helper thread of the idle figures. It is the benchmark's own thread,
// not the program's; it sleeps while it measures, so it adds nothing.
#include "idle_probe.h"

#include "bare_window.h"

// Measures CPU time against wall time, either from a helper thread or between two calls by the
// running program. StartIdleProbe fills idleProbe before creating the thread, which writes its
// figures there; FinishIdleProbe joins it, after which they can be read.
IdleProbe idleProbe;

static double WallMs()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

static DWORD WINAPI IdleProbeThread(void*)
{
    Sleep(idleProbe.settleMs);
    double cpu0 = ProcessCpuMs();
    double wall0 = WallMs();
    idleProbe.measureStartUnixMs = UnixNowMs();
    InterlockedExchange(&idleProbe.measuring, 1);
    Sleep(idleProbe.measureMs);
    InterlockedExchange(&idleProbe.measuring, 0);
    idleProbe.measureEndUnixMs = UnixNowMs();
    idleProbe.cpuMs = ProcessCpuMs() - cpu0;
    idleProbe.wallMs = WallMs() - wall0;
    // Set before the restore is posted, so a frame presented because of the restore already finds
    // done at 1 and can end the run.
    InterlockedExchange(&idleProbe.done, 1);
    PostMessageA(idleProbe.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    return 0;
}

void StartIdleProbe(HWND window, DWORD settleMs, DWORD measureMs)
{
    idleProbe.window = window;
    idleProbe.settleMs = settleMs;
    idleProbe.measureMs = measureMs;
    idleProbe.done = 0;
    idleProbe.measuring = 0;
    idleProbe.thread = CreateThread(NULL, 0, IdleProbeThread, NULL, 0, NULL);
}

void FinishIdleProbe()
{
    if (idleProbe.thread != NULL) {
        WaitForSingleObject(idleProbe.thread, INFINITE);
        CloseHandle(idleProbe.thread);
        idleProbe.thread = NULL;
    }
}

void BeginCpuStretch(CpuStretch& s)
{
    s.cpuMs = ProcessCpuMs();
    s.wallMs = WallMs();
}

double EndCpuStretch(CpuStretch& s)
{
    // The start readings become differences here, so each End needs a fresh Begin. 500 ms of CPU
    // in 2000 ms gives 25; several busy threads can exceed 100.
    s.cpuMs = ProcessCpuMs() - s.cpuMs;
    s.wallMs = WallMs() - s.wallMs;
    return s.wallMs > 0.0 ? 100.0 * s.cpuMs / s.wallMs : 0.0;
}
