/* A look-alike of a system DLL, for the planting test: a DLL of the same name
   that exports nothing (a program that loaded it would find none of its entry
   points and report that) and, when it is loaded into a process, leaves a
   mark beside itself: an empty file "<its own path>.loaded". */
#include <windows.h>

static void LeaveMark(HINSTANCE self)
{
    char path[MAX_PATH + 16];
    DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    HANDLE mark;
    if (length == 0 || length >= MAX_PATH)
        return;
    lstrcatA(path, ".loaded");
    mark = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (mark != INVALID_HANDLE_VALUE)
        CloseHandle(mark);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMark(self);
    return TRUE;
}
