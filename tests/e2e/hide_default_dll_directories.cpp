// Test-only, linked into a copy of walkdemo: the program runs as on a Windows
// without SetDefaultDllDirectories (Vista, Windows 7 without KB2533623, XP
// x64). Before the entry point runs, this program's own import of
// GetProcAddress is replaced by one that answers null for that one name; the
// first time it does so it leaves the file "SetDefaultDllDirectories.hidden"
// beside the program, so that the test sees the fallback was taken.
#include <windows.h>
#include <string.h>

#include "support/import_patch.h"

typedef FARPROC(WINAPI* GetProcAddressProc)(HMODULE, LPCSTR);

static GetProcAddressProc realGetProcAddress;
static int markLeft;

static void LeaveMark()
{
    char path[MAX_PATH + 32];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    char* folderEnd = strrchr(path, '\\');
    if (folderEnd == NULL)
        return;
    lstrcpyA(folderEnd + 1, "SetDefaultDllDirectories.hidden");
    HANDLE mark = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (mark != INVALID_HANDLE_VALUE)
        CloseHandle(mark);
}

// A name below 0x10000 is an ordinal, not a string.
static FARPROC WINAPI GetProcAddressWithoutDefaultDllDirectories(HMODULE module, LPCSTR name)
{
    if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) != 0 && strcmp(name, "SetDefaultDllDirectories") == 0) {
        if (!markLeft) {
            markLeft = 1;
            LeaveMark();
        }
        return NULL;
    }
    return realGetProcAddress(module, name);
}

static int HideDefaultDllDirectories()
{
    realGetProcAddress = reinterpret_cast<GetProcAddressProc>(
        PatchImport("KERNEL32.dll", "GetProcAddress",
                    reinterpret_cast<void*>(&GetProcAddressWithoutDefaultDllDirectories)));
    return realGetProcAddress != NULL ? 1 : 0;
}

static const int hidden = HideDefaultDllDirectories();
