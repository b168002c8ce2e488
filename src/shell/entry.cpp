// The product's entry point, compiled into each program. It runs AppMain,
// which loads opengl32.dll from System32 before anything else, and ends the
// process with exit code 0, whatever AppMain met on its way.

#include <windows.h>

#include "shell/app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    (void)instance;
    (void)previousInstance;
    (void)commandLine;
    (void)showCommand;
    AppMain();
    ExitProcess(0);
    return 0;
}
