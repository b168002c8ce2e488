/// @file
/// Loading a Windows system DLL that the program calls through a record of
/// entry points (opengl32.dll, dinput8.dll) from System32 and nowhere else,
/// and the typed look-up of a DLL's functions: ProcCast, the one conversion
/// of the platform's untyped FARPROC and PROC to a function's own type, and
/// GetModuleProc, GetProcAddress through it.
#pragma once

#include <windows.h>

/// The function pointer raw (a FARPROC from GetProcAddress, a PROC from
/// wglGetProcAddress, or any other function pointer) as the function type
/// Proc, null staying null, e.g.
/// `ProcCast<PFNWGLSWAPINTERVALEXTPROC>(wglGetProcAddress("wglSwapIntervalEXT"))`.
/// The platform gives every entry point one parameterless type; the caller
/// names the real one, and calls through it only if it is the function's.
template <typename Proc, typename Raw>
inline Proc ProcCast(Raw raw)
{
    // Going through the parameterless function type says that the real type
    // is restored here, not that one function type is called as another.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)(void)>(raw));
}

/// GetProcAddress(module, name) as the function type Proc, or null where
/// module does not export name, e.g.
/// `GetModuleProc<HRESULT(WINAPI*)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN)>(dinput8, "DirectInput8Create")`.
template <typename Proc>
inline Proc GetModuleProc(HMODULE module, const char* name)
{
    return ProcCast<Proc>(GetProcAddress(module, name));
}

/// Loads fileName (a bare DLL name) from System32 only, never from beside the
/// program: the module, or null when it cannot be loaded from there. Where
/// the platform has SetDefaultDllDirectories, it first limits every later
/// DLL search of the process to System32. The first call also loads, from
/// System32, the DLLs that system DLLs load by name later on, by a search
/// that looks beside the program first (glu32.dll, uxtheme.dll, ole32.dll),
/// and keeps them for the process, so that those searches find them loaded.
/// The caller frees the module or keeps it for the process. Callable at any
/// time, on the one thread.
HMODULE LoadSystemLibrary(const wchar_t* fileName);
