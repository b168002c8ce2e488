// The product's entry point, and where the program's DLLs may come from.
// opengl32.dll and dinput8.dll are delay-loaded (see cmake/delay_load.cmake):
// nothing loads them before the entry point has limited the search for DLLs to
// System32, so a look-alike lying beside the program is never loaded. The
// process always ends with exit code 0, whatever AppMain met on its way.

#include <windows.h>
#include <delayimp.h>

#include "shell/app.h"

// Stands in for DirectInput8Create when dinput8.dll cannot be had at all, so
// that InitInput meets a failing create, as it would on a system whose
// DirectInput is broken, and reports it, instead of the process ending in
// the delay-load helper's exception.
static HRESULT WINAPI DirectInputUnavailable(HINSTANCE, DWORD, const IID&, void** out, void*)
{
    if (out != NULL)
        *out = NULL;
    return E_FAIL;
}

// The delay-load helper asks here before it gives up. A library that cannot
// be loaded is answered with this program's own module, whose exports lack the
// name, so the helper asks again for the entry point; only DirectInput8Create
// has a stand-in. Anything else still ends in the helper's exception, as a
// missing DLL ends an ordinary import.
static FARPROC WINAPI DelayLoadFailure(unsigned notification, PDelayLoadInfo info)
{
    if (lstrcmpiA(info->szDll, "dinput8.dll") != 0)
        return NULL;
    if (notification == dliFailLoadLib)
        return reinterpret_cast<FARPROC>(GetModuleHandleA(NULL));
    if (notification == dliFailGetProc && info->dlp.fImportByName &&
        lstrcmpA(info->dlp.szProcName, "DirectInput8Create") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(DirectInputUnavailable));
    return NULL;
}

#if defined(_MSC_VER)
extern "C" const PfnDliHook __pfnDliFailureHook2 = DelayLoadFailure;
#else
extern "C" { PfnDliHook __pfnDliFailureHook2 = DelayLoadFailure; }
#endif

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    (void)instance;
    (void)previousInstance;
    (void)commandLine;
    (void)showCommand;
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    AppMain();
    ExitProcess(0);
    return 0;
}
