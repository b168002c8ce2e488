// The bare start-up reference: from process start, an equal window and
// context and one cleared, presented frame, then exit. Prints the moments on
// the same clock as the demo driver (milliseconds since process creation).
#include <stdio.h>

#include <windows.h>
#include <GL/gl.h>

#include "bare_window.h"

int main()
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
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapBuffers(bareWindow.deviceContext);
    double firstFrame = MsSinceProcessStart();
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    ULARGE_INTEGER unixTime;
    unixTime.LowPart = now.dwLowDateTime;
    unixTime.HighPart = now.dwHighDateTime;
    CloseBareWindow();
    printf("{\"mode\":\"startup\",\"mainEntryMs\":%.3f,\"windowAndContextMs\":%.3f,\"firstFrameMs\":%.3f,"
           "\"totalMs\":%.3f,\"firstFrameUnixMs\":%.3f}\n",
           mainEntry, contextReady - mainEntry, firstFrame - contextReady, firstFrame,
           (double)unixTime.QuadPart / 10000.0 - 11644473600000.0);
    return 0;
}
