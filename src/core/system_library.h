// Loading a Windows system DLL that the program calls through a record of
// entry points (opengl32.dll, dinput8.dll) from System32 and nowhere else.
#pragma once

#include <windows.h>

// The module, or null when it cannot be loaded from System32.
HMODULE LoadSystemLibrary(const wchar_t* fileName);
