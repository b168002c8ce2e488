// Test-only, linked into a copy of walkdemo: the program runs on a display
// that offers no 800 x 600 mode at 60 Hz (a remote session, a virtual
// machine, some monitors). Before the entry point runs, this program's own
// import of ChangeDisplaySettingsA is replaced by one that refuses every mode
// asked for with DISP_CHANGE_BADMODE, as such a display answers, and passes
// the reset to the registry's mode on. So "Can't change screen resolution"
// comes about for real on a desktop that keeps its own mode. A copy whose
// import was not found ends at once with exit code 3, so that the test sees
// the patch missing instead of a program that simply runs.
#include <windows.h>

#include "support/import_patch.h"

typedef LONG(WINAPI* ChangeDisplaySettingsProc)(DEVMODEA*, DWORD);

static ChangeDisplaySettingsProc realChangeDisplaySettings;

static LONG WINAPI RefuseModes(DEVMODEA* mode, DWORD flags)
{
    if (mode != NULL)
        return DISP_CHANGE_BADMODE;
    return realChangeDisplaySettings(mode, flags);
}

static int RefuseModeSwitches()
{
    void* previous = PatchImport("USER32.dll", "ChangeDisplaySettingsA", reinterpret_cast<void*>(&RefuseModes));
    if (previous == NULL)
        ExitProcess(3);
    realChangeDisplaySettings = reinterpret_cast<ChangeDisplaySettingsProc>(previous);
    return 1;
}

static const int refused = RefuseModeSwitches();
