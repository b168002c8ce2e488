// Test-only, linked into a copy of walkdemo: the program runs on a driver
// that offers no pixel format at all. Before the entry point runs, this
// program's own import of ChoosePixelFormat is replaced by one that answers 0
// for every descriptor, so "Can't create opengl context" comes about for
// real, after the display mode changed in full-screen mode. A copy whose
// import was not found ends at once with exit code 3, so that the test sees
// the patch missing instead of a program that simply runs.
#include <windows.h>

#include "support/import_patch.h"

static int WINAPI NoPixelFormat(HDC, const PIXELFORMATDESCRIPTOR*)
{
    return 0;
}

static int HidePixelFormats()
{
    if (PatchImport("GDI32.dll", "ChoosePixelFormat", reinterpret_cast<void*>(&NoPixelFormat)) == NULL)
        ExitProcess(3);
    return 1;
}

static const int hidden = HidePixelFormats();
