// The product's entry point, compiled into each program. It runs AppMain,
// which loads opengl32.dll from System32 before anything else, and ends the
// process with AppExitCode: 0, or after the error box the program's
// FAILURE_EXIT_CODE when it has one.

#include <windows.h>

#include "shell/app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    (void)instance;
    (void)previousInstance;
    (void)commandLine;
    (void)showCommand;
    AppMain();
    ExitProcess((UINT)AppExitCode());
    return 0;
}
