// The bare frame reference: the demo's window and context, its GL set-up and
// readout font, and per frame exactly the GL calls the demo scene issues for
// its steady state at the start position (clear, eleven readout lines through
// the bitmap-font lists in the 2D overlay, the camera matrix, floor, two
// cubes) and the swap, with one message check per frame as any Win32 program
// needs. No shell, no formatting: the least that frame can cost. With the
// last argument "input" it is the input reference: each frame also makes the
// demo's DirectInput reads (ref_input.h) before drawing, so that the program
// beside it shows only its own overhead.
//
//   ref_frame frames <warm-up> <count> [input]   vsync off, frames per second
//   ref_frame idle <warm-up> <settle ms> <measure ms> [input]   CPU while minimized
//   ref_frame vsync <warm-up> <measure ms> [input]   CPU and frame rate, vsync on
//   ref_frame run <seconds> [input]   vsync on as the demo's dialog leaves it,
//                                     for frames counted from outside
//
// Prints one JSON object on stdout.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>
#include <GL/gl.h>

#include "bare_window.h"
#include "idle_probe.h"
#include "ref_input.h"
#include "ref_scene.h"

enum { kMaxFrameTimes = 4000 };

static int withInput;
static float frameTimesUs[kMaxFrameTimes];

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

// One frame: the input reference's reads first, as the demo polls before it
// draws, then the scene and the swap.
static void Frame()
{
    if (withInput)
        ReadReferenceInput();
    DrawReferenceFrame();
}

static void PrintFrameTimes(int count)
{
    printf(",\"frameTimesUs\":[");
    for (int i = 0; i < count && i < kMaxFrameTimes; ++i)
        printf("%s%.1f", i ? "," : "", frameTimesUs[i]);
    printf("]");
}

static void RunFrames(int warmUp, int count)
{
    for (int i = 0; i < warmUp && PumpMessages(); ++i)
        Frame();
    double start = Seconds();
    double last = start;
    int done = 0;
    while (done < count && PumpMessages()) {
        Frame();
        double now = Seconds();
        if (done < kMaxFrameTimes)
            frameTimesUs[done] = (float)((now - last) * 1e6);
        last = now;
        ++done;
    }
    double seconds = Seconds() - start;
    printf("{\"mode\":\"frames\",\"input\":%d,\"frames\":%d,\"seconds\":%.6f,\"fps\":%.3f,\"renderer\":\"%s\"",
           withInput, done, seconds, seconds > 0.0 ? done / seconds : 0.0, (const char*)glGetString(GL_RENDERER));
    PrintFrameTimes(done);
    printf("}\n");
}

// Renders for a stretch of wall time and says when it began and ended on the
// Unix clock, so that a counter outside (Mesa's frame-rate dump, /proc) can
// take the same stretch.
static void RunForSeconds(double seconds)
{
    double startUnix = UnixNowMs();
    double end = Seconds() + seconds;
    int frames = 0;
    while (Seconds() < end && PumpMessages()) {
        Frame();
        ++frames;
    }
    printf("{\"mode\":\"run\",\"input\":%d,\"frames\":%d,\"startUnixMs\":%.3f,\"endUnixMs\":%.3f}\n", withInput,
           frames, startUnix, UnixNowMs());
}

// Minimizes after the warm-up and waits the way the demo's loop does, in
// WaitMessage, until the probe has measured and restored the window.
static void RunIdle(int warmUp, DWORD settleMs, DWORD measureMs)
{
    for (int i = 0; i < warmUp && PumpMessages(); ++i)
        Frame();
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
        Frame();
    }
    FinishIdleProbe();
    printf("{\"mode\":\"idle\",\"input\":%d,\"minimized\":%d,\"cpuMs\":%.3f,\"wallMs\":%.3f,\"cpuPercent\":%.4f,"
           "\"framesWhileMeasuring\":%d,\"measureStartUnixMs\":%.3f,\"measureEndUnixMs\":%.3f}\n",
           withInput, sawMinimized, idleProbe.cpuMs, idleProbe.wallMs,
           idleProbe.wallMs > 0.0 ? 100.0 * idleProbe.cpuMs / idleProbe.wallMs : 0.0, framesWhileMeasuring,
           idleProbe.measureStartUnixMs, idleProbe.measureEndUnixMs);
}

static void RunVsync(int warmUp, DWORD measureMs)
{
    for (int i = 0; i < warmUp && PumpMessages(); ++i)
        Frame();
    CpuStretch s;
    BeginCpuStretch(s);
    double end = Seconds() + measureMs / 1000.0;
    int frames = 0;
    while (Seconds() < end && PumpMessages()) {
        Frame();
        ++frames;
    }
    double percent = EndCpuStretch(s);
    printf("{\"mode\":\"vsync\",\"input\":%d,\"frames\":%d,\"cpuMs\":%.3f,\"wallMs\":%.3f,\"cpuPercent\":%.4f,\"fps\":%.3f}\n",
           withInput, frames, s.cpuMs, s.wallMs, percent, s.wallMs > 0.0 ? frames * 1000.0 / s.wallMs : 0.0);
}

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[argc - 1], "input") == 0) {
        withInput = 1;
        --argc;
    }
    if (argc < 3) {
        fprintf(stderr, "usage: ref_frame frames|idle|vsync <warm-up> ... [input] | ref_frame run <seconds> [input]\n");
        return 2;
    }
    const char* mode = argv[1];
    int warmUp = atoi(argv[2]);
    if (!OpenBareWindow(800, 600) || !InitReferenceScene(bareWindow.deviceContext, 800, 600)) {
        fprintf(stderr, "ref_frame: no window, context or font\n");
        CloseBareWindow();
        return 1;
    }
    if (withInput && !OpenReferenceInput(bareWindow.instance, bareWindow.window)) {
        fprintf(stderr, "ref_frame: no DirectInput keyboard and mouse\n");
        CloseReferenceInput();
        CleanupReferenceScene();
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
    } else if (strcmp(mode, "run") == 0) {
        SetBareSwapInterval(1);
        RunForSeconds(atof(argv[2]));
    } else {
        fprintf(stderr, "ref_frame: unknown mode or missing arguments\n");
    }
    fflush(stdout);
    CloseReferenceInput();
    CleanupReferenceScene();
    CloseBareWindow();
    return 0;
}
