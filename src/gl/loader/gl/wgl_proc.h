/// @file
/// One rule for every wglGetProcAddress lookup of the program (which answers
/// stand for a function the driver does not have), and GetGlProc, the call
/// through which a program reaches the OpenGL and WGL functions that have no
/// function of their own name (gl/gl_commands.h has those of OpenGL 1.2 to
/// 4.6 and of the ARB, EXT and KHR extensions): the other extensions' and
/// WGL's, typed with the registry's PFN...PROC types of gl/gl_headers.h.
#pragma once

#include <windows.h>

#include "core/system_library.h"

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

/// The OpenGL or WGL function name of the current context's driver as the
/// entry-point type Proc, or null where the driver lacks it (LoadWglProc's
/// rule), e.g. `GetGlProc<PFNGLGENBUFFERSPROC>("glGenBuffers")` or
/// `GetGlProc<PFNWGLSWAPINTERVALEXTPROC>("wglSwapIntervalEXT")`. Needs the
/// rendering context current; the answer belongs to that context (on Windows
/// a driver may give another address for another pixel format), so fetch
/// again after making a different context current. The functions of
/// OpenGL 1.0 and 1.1 are not fetched this way: call them by name.
template <typename Proc>
inline Proc GetGlProc(const char* name)
{
    return ProcCast<Proc>(LoadWglProc(name));
}
