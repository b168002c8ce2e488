/// @file
/// One rule for every wglGetProcAddress lookup of the program: which answers
/// stand for a function the driver does not have.
#pragma once

#include <windows.h>

/// wglGetProcAddress for name, or null where the driver lacks the function.
/// Besides null, some Windows drivers answer 1, 2, 3 or -1 for a name they do
/// not know; calling through any of those faults, so all of them give null.
/// Needs the rendering context current, as wglGetProcAddress does.
inline PROC LoadWglProc(const char* name)
{
    PROC proc = wglGetProcAddress(name);
    INT_PTR value = reinterpret_cast<INT_PTR>(proc);
    if ((value >= 0 && value <= 3) || value == -1)
        return NULL;
    return proc;
}
