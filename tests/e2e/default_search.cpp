// Test-only, linked into a copy of walkdemo beside
// hide_default_dll_directories.cpp: the program loads its DLLs as a plain
// LoadLibrary would, with Windows' default search, which looks beside the
// program first. Before the entry point runs, this program's own import of
// LoadLibraryExW is replaced by one that drops the folder and the flags it is
// given. The planting test shows with it that a look-alike it plants would be
// loaded if the program did not keep to System32.
#include <windows.h>

#include "support/import_patch.h"

typedef HMODULE(WINAPI* LoadLibraryExWProc)(LPCWSTR, HANDLE, DWORD);

static LoadLibraryExWProc realLoadLibraryExW;

static HMODULE WINAPI LoadWithDefaultSearch(LPCWSTR fileName, HANDLE file, DWORD flags)
{
    (void)flags;
    const wchar_t* name = fileName;
    for (const wchar_t* c = fileName; *c != L'\0'; ++c)
        if (*c == L'\\' || *c == L'/')
            name = c + 1;
    return realLoadLibraryExW(name, file, 0);
}

static int UseDefaultSearch()
{
    realLoadLibraryExW = reinterpret_cast<LoadLibraryExWProc>(
        PatchImport("KERNEL32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&LoadWithDefaultSearch)));
    return realLoadLibraryExW != NULL ? 1 : 0;
}

static const int used = UseDefaultSearch();
