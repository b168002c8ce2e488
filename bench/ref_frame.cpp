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

static const char* const kLines[11] = {
    "Pos X: 0",       "Pos Y: 0",        "Pos Z: 0",         "Mouse X: 0",
    "Mouse Y: 0",     "Mouse Z: 0",      "Left Button: 0",   "Right Button: 0",
    "Middle Button: 0", "Cam_Heading: 0", "Cam_Pitch: 0",
};

// The camera at heading 0 and pitch 0 is the identity rotation.
static const GLfloat kCamera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

static GLuint fontBase;
static int lineLengths[11];

static void SetUpGl(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double top = 0.0049999998882413;
    double right = top * ((double)width / (double)height);
    glFrustum(-right, right, -top, top, 0.01, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
}

static int CreateReadoutFont()
{
    fontBase = glGenLists(256);
    if (fontBase == 0)
        return 0;
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_OUTLINE_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, "Courier New");
    if (font == NULL)
        return 0;
    SelectObject(bareWindow.deviceContext, font);
    wglUseFontBitmapsA(bareWindow.deviceContext, 0, 255, fontBase);
    DeleteObject(font);
    for (int i = 0; i < 11; ++i)
        lineLengths[i] = lstrlenA(kLines[i]);
    return 1;
}

static void DrawCube(float a)
{
    glBegin(GL_QUADS);
    glColor3f(a, 0.2f, 0.3f);
    glVertex3f(1, 1, -1), glVertex3f(-1, 1, -1), glVertex3f(-1, 1, 1), glVertex3f(1, 1, 1);
    glVertex3f(1, -1, 1), glVertex3f(-1, -1, 1), glVertex3f(-1, -1, -1), glVertex3f(1, -1, -1);
    glColor3f(0.2f, a, 0.5f);
    glVertex3f(1, 1, 1), glVertex3f(-1, 1, 1), glVertex3f(-1, -1, 1), glVertex3f(1, -1, 1);
    glVertex3f(1, -1, -1), glVertex3f(-1, -1, -1), glVertex3f(-1, 1, -1), glVertex3f(1, 1, -1);
    glColor3f(0.4f, 0.6f, a);
    glVertex3f(-1, 1, 1), glVertex3f(-1, 1, -1), glVertex3f(-1, -1, -1), glVertex3f(-1, -1, 1);
    glVertex3f(1, 1, -1), glVertex3f(1, 1, 1), glVertex3f(1, -1, 1), glVertex3f(1, -1, -1);
    glEnd();
}

static void DrawFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 800.0, 600.0, 0.0, 0.1, 100.0);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -1.0f);
    glColor3f(0.4f, 0.8f, 0.3f);
    for (int i = 0; i < 11; ++i) {
        glRasterPos2f(0.0f, (float)(10 + 12 * i));
        glListBase(fontBase);
        glCallLists(lineLengths[i], GL_BYTE, kLines[i]);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    glPushMatrix();
    glLoadMatrixf(kCamera);
    glBegin(GL_QUADS);
    glColor3f(0.5333f, 0.0f, 0.0f);
    glVertex3f(-100.0f, -1.01f, -100.0f);
    glVertex3f(-100.0f, -1.01f, 100.0f);
    glVertex3f(100.0f, -1.01f, 100.0f);
    glVertex3f(100.0f, -1.01f, -100.0f);
    glEnd();
    glTranslatef(0.0f, 0.0f, 0.0f);
    glTranslatef(-2.0f, 0.0f, -4.0f);
    DrawCube(0.0f);
    glTranslatef(4.0f, 0.0f, 0.0f);
    DrawCube(0.0f);
    glPopMatrix();

    SwapBuffers(bareWindow.deviceContext);
}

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
        DrawFrame();
    double start = Seconds();
    int done = 0;
    while (done < count && PumpMessages()) {
        DrawFrame();
        ++done;
    }
    double seconds = Seconds() - start;
    printf("{\"mode\":\"frames\",\"frames\":%d,\"seconds\":%.6f,\"fps\":%.3f}\n", done, seconds,
           seconds > 0.0 ? done / seconds : 0.0);
}

// Minimizes after the warm-up and waits the way the demo's loop does, in
// WaitMessage, until the probe has measured and restored the window.
static void RunIdle(int warmUp, DWORD settleMs, DWORD measureMs)
{
    for (int i = 0; i < warmUp && PumpMessages(); ++i)
        DrawFrame();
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
        DrawFrame();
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
        DrawFrame();
    CpuStretch s;
    BeginCpuStretch(s);
    double end = Seconds() + measureMs / 1000.0;
    int frames = 0;
    while (Seconds() < end && PumpMessages()) {
        DrawFrame();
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
    if (!OpenBareWindow(800, 600) || (SetUpGl(800, 600), !CreateReadoutFont())) {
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
    glDeleteLists(fontBase, 256);
    CloseBareWindow();
    return 0;
}
