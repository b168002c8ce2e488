// One rule for every wglGetProcAddress lookup of the program: which results
// stand for a function the driver does not have.
#pragma once

#include <windows.h>

// Besides null, some Windows drivers answer 1, 2, 3 or -1 for a name they do
// not know; calling through any of those faults, so all of them read as
// missing and give null.
inline PROC LoadWglProc(const char* name)
{
    PROC proc = wglGetProcAddress(name);
    INT_PTR value = reinterpret_cast<INT_PTR>(proc);
    if ((value >= 0 && value <= 3) || value == -1)
        return NULL;
    return proc;
}
