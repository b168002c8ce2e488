// The bare start-up reference: from process start, an equal window and
// context and one cleared, presented frame, then exit. The frame is cleared
// to the demo floor's dark red, so that a timer outside finds the first
// frame of either program by the same pixels. With the argument "hold" the
// window stays after the frame until Escape or a close request (or 15 s),
// so that those pixels can be seen from outside. Prints the moments on
// the same clock as the demo driver (milliseconds since process creation).
#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <GL/gl.h>

#include "bare_window.h"
#include "ref_window.h"

int main(int argc, char** argv)
{
    double mainEntry = MsSinceProcessStart();
    if (!OpenBareWindow(800, 600)) {
        fprintf(stderr, "ref_startup: no window or context\n");
        CloseBareWindow();
        return 1;
    }
    double contextReady = MsSinceProcessStart();
    SetBareSwapInterval(1);
    glViewport(0, 0, 800, 600);
    glClearColor(0.5333f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapBuffers(bareWindow.deviceContext);
    double firstFrame = MsSinceProcessStart();
    double cpu = ProcessCpuMs();
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    ULARGE_INTEGER unixTime;
    unixTime.LowPart = now.dwLowDateTime;
    unixTime.HighPart = now.dwHighDateTime;
    if (argc > 1 && strcmp(argv[1], "hold") == 0)
        RefHoldWindow();
    CloseBareWindow();
    printf("{\"mode\":\"startup\",\"mainEntryMs\":%.3f,\"windowAndContextMs\":%.3f,\"firstFrameMs\":%.3f,"
           "\"totalMs\":%.3f,\"firstFrameUnixMs\":%.3f,\"cpuMs\":%.3f}\n",
           mainEntry, contextReady - mainEntry, firstFrame - contextReady, firstFrame,
           (double)unixTime.QuadPart / 10000.0 - 11644473600000.0, cpu);
    return 0;
}
