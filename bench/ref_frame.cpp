// The bare frame reference: the demo's window and context, its GL set-up and
// readout font, and per frame exactly the GL calls the demo scene issues for
// its steady state at the start position (clear, eleven readout lines through
// the bitmap-font lists in the 2D overlay, the camera matrix, floor, two
// cubes) and the swap, with one message check per frame as any Win32 program
// needs. No shell, no input, no formatting: the least that frame can cost.
//
//   ref_frame frames <warm-up> <count>      vsync off, frames per second
//   ref_frame idle <warm-up> <settle ms> <measure ms>   CPU while minimized
//   ref_frame vsync <warm-up> <measure ms>  CPU and frame rate, vsync on
//
// Prints one JSON object on stdout.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>
#include <GL/gl.h>

#include "bare_window.h"
#include "idle_probe.h"
#include "ref_scene.h"

// Handles what is waiting; returns 0 once WM_QUIT came.
static int PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return 0;
        DispatchMessageA(&msg);
    }
    return 1;
}

static double Seconds()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

static void RunFrames(int warmUp, int count)
{
    for (int i = 0; i < warmUp && PumpMessages(); ++i)
        DrawReferenceFrame();
    double start = Seconds();
    int done = 0;
    while (done < count && PumpMessages()) {
        DrawReferenceFrame();
        ++done;
    }
    double seconds = Seconds() - start;
    printf("{\"mode\":\"frames\",\"frames\":%d,\"seconds\":%.6f,\"fps\":%.3f,\"renderer\":\"%s\"}\n", done,
           seconds, seconds > 0.0 ? done / seconds : 0.0, (const char*)glGetString(GL_RENDERER));
}

// Minimizes after the warm-up and waits the way the demo's loop does, in
// WaitMessage, until the probe has measured and restored the window.
static void RunIdle(int warmUp, DWORD settleMs, DWORD measureMs)
{
    for (int i = 0; i < warmUp && PumpMessages(); ++i)
        DrawReferenceFrame();
    ShowWindow(bareWindow.window, SW_MINIMIZE);
    StartIdleProbe(bareWindow.window, settleMs, measureMs);
    int framesWhileMeasuring = 0;
    int sawMinimized = bareWindow.minimized;
    while (PumpMessages()) {
        if (bareWindow.minimized) {
            WaitMessage();
            continue;
        }
        if (idleProbe.done)
            break;
        if (idleProbe.measuring)
            ++framesWhileMeasuring;
        DrawReferenceFrame();
    }
    FinishIdleProbe();
    printf("{\"mode\":\"idle\",\"minimized\":%d,\"cpuMs\":%.3f,\"wallMs\":%.3f,\"cpuPercent\":%.4f,"
           "\"framesWhileMeasuring\":%d}\n",
           sawMinimized, idleProbe.cpuMs, idleProbe.wallMs,
           idleProbe.wallMs > 0.0 ? 100.0 * idleProbe.cpuMs / idleProbe.wallMs : 0.0, framesWhileMeasuring);
}

static void RunVsync(int warmUp, DWORD measureMs)
{
    for (int i = 0; i < warmUp && PumpMessages(); ++i)
        DrawReferenceFrame();
    CpuStretch s;
    BeginCpuStretch(s);
    double end = Seconds() + measureMs / 1000.0;
    int frames = 0;
    while (Seconds() < end && PumpMessages()) {
        DrawReferenceFrame();
        ++frames;
    }
    double percent = EndCpuStretch(s);
    printf("{\"mode\":\"vsync\",\"frames\":%d,\"cpuMs\":%.3f,\"wallMs\":%.3f,\"cpuPercent\":%.4f,\"fps\":%.3f}\n",
           frames, s.cpuMs, s.wallMs, percent, s.wallMs > 0.0 ? frames * 1000.0 / s.wallMs : 0.0);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: ref_frame frames|idle|vsync <warm-up> ...\n");
        return 2;
    }
    const char* mode = argv[1];
    int warmUp = atoi(argv[2]);
    if (!OpenBareWindow(800, 600) || !InitReferenceScene(bareWindow.deviceContext, 800, 600)) {
        fprintf(stderr, "ref_frame: no window, context or font\n");
        CloseBareWindow();
        return 1;
    }
    if (strcmp(mode, "frames") == 0 && argc >= 4) {
        SetBareSwapInterval(0);
        RunFrames(warmUp, atoi(argv[3]));
    } else if (strcmp(mode, "idle") == 0 && argc >= 5) {
        SetBareSwapInterval(0);
        RunIdle(warmUp, (DWORD)atoi(argv[3]), (DWORD)atoi(argv[4]));
    } else if (strcmp(mode, "vsync") == 0 && argc >= 4) {
        SetBareSwapInterval(1);
        RunVsync(warmUp, (DWORD)atoi(argv[3]));
    } else {
        fprintf(stderr, "ref_frame: unknown mode or missing arguments\n");
    }
    CleanupReferenceScene();
    CloseBareWindow();
    return 0;
}
