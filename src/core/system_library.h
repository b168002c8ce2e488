/// @file
/// Loading a Windows system DLL that the program calls through a record of
/// entry points (opengl32.dll, dinput8.dll) from System32 and nowhere else.
#pragma once

#include <windows.h>

/// Loads fileName (a bare DLL name) from System32 only, never from beside the
/// program: the module, or null when it cannot be loaded from there. Where
/// the platform has SetDefaultDllDirectories, it first limits every later
/// DLL search of the process to System32. The caller frees the module or
/// keeps it for the process. Callable at any time, on the one thread.
HMODULE LoadSystemLibrary(const wchar_t* fileName);
