// Loads opengl32.dll and dinput8.dll from System32 only. Neither is among
// Windows' KnownDLLs, so a plain LoadLibrary would take a DLL of that name
// lying beside the program first. SetDefaultDllDirectories limits every
// later search of the process to System32; it is looked up, not imported,
// because Vista, Windows 7 without KB2533623 and XP x64 lack it and would
// refuse to start a program importing it. There the DLL is named by its full
// System32 path, and LOAD_WITH_ALTERED_SEARCH_PATH makes the DLLs it imports
// in turn be searched for beside it, not beside the program.
//
// System DLLs also load DLLs by name later, long after the program started,
// with the plain search that looks beside the program first (under Wine also
// after SetDefaultDllDirectories, which limits only the program's own
// searches there; on Windows without it, always): opengl32.dll loads
// glu32.dll inside wglUseFontOutlinesA and W; Wine's imm32.dll loads
// ole32.dll for the first window, whose imports combase.dll and rpcrt4.dll
// are then searched for the same way; and where SetDefaultDllDirectories is
// missing, user32.dll loads uxtheme.dll for the first dialog or box. A search
// by name takes a module of that name already loaded instead, so the first
// call here loads those three from System32 as well (ole32's imports with
// it) and keeps them for the process. (Windows holds ole32, combase and
// rpcrt4 among its KnownDLLs, which no search takes from elsewhere; Wine has
// none.)
#include "core/system_library.h"

typedef BOOL(WINAPI* SetDefaultDllDirectoriesProc)(DWORD);

static const wchar_t* const kLoadedLaterBySystemDlls[] = {L"glu32.dll", L"uxtheme.dll", L"ole32.dll"};

struct SystemLibraries {
    int laterLoadsDone;  // 1 once kLoadedLaterBySystemDlls were loaded (or tried)
};

static SystemLibraries systemLibraries;

static int LimitSearchToSystem32()
{
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    if (kernel32 == NULL)
        return 0;
    SetDefaultDllDirectoriesProc setDefaultDllDirectories =
        GetModuleProc<SetDefaultDllDirectoriesProc>(kernel32, "SetDefaultDllDirectories");
    if (setDefaultDllDirectories == NULL)
        return 0;
    return setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) ? 1 : 0;
}

static HMODULE LoadFromSystem32(const wchar_t* fileName)
{
    if (LimitSearchToSystem32())
        return LoadLibraryExW(fileName, NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
    wchar_t path[MAX_PATH];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + lstrlenW(fileName) >= MAX_PATH)
        return NULL;
    path[length] = L'\\';
    lstrcpyW(path + length + 1, fileName);
    return LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadSystemLibrary(const wchar_t* fileName)
{
    if (!systemLibraries.laterLoadsDone) {
        systemLibraries.laterLoadsDone = 1;
        // A DLL missing from System32 is left to the caller that needs it
        // (CreateOutlineFont refuses without glu32.dll).
        for (const wchar_t* name : kLoadedLaterBySystemDlls)
            LoadFromSystem32(name);
    }
    return LoadFromSystem32(fileName);
}
