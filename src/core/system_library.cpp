// Loads opengl32.dll and dinput8.dll from System32 only. Neither is among
// Windows' KnownDLLs, so a plain LoadLibrary would take a DLL of that name
// lying beside the program first. SetDefaultDllDirectories limits every
// later search of the process to System32; it is looked up, not imported,
// because Vista, Windows 7 without KB2533623 and XP x64 lack it and would
// refuse to start a program importing it. There the DLL is named by its full
// System32 path, and LOAD_WITH_ALTERED_SEARCH_PATH makes the DLLs it imports
// in turn be searched for beside it, not beside the program.
#include "core/system_library.h"

typedef BOOL(WINAPI* SetDefaultDllDirectoriesProc)(DWORD);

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

HMODULE LoadSystemLibrary(const wchar_t* fileName)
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
