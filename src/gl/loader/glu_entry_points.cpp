// Owns gluEntryPoints: loads glu32.dll once for the process, on the first
// GLU call or LoadGlu, never frees it, fills the record from one table of
// names, and defines every GLU function of the list, each a call through the
// record that does nothing but give its line's answer where the entry point
// cannot be had. The table, the fields and the functions are all expanded
// from gl/glu_entries.inc. Which folder the DLL may come from is decided by
// LoadSystemLibrary (src/core).
#include "gl/glu_entry_points.h"

#include <stddef.h>

#include "core/system_library.h"
#include "gl/load_entries.h"

GluEntryPoints gluEntryPoints;

// The names one after another, each ended by its NUL, in the list's order;
// the field of each at the same place in kOffsets.
static const char kNames[] =
#define WALKDEMO_GLU_ENTRY(result, name, parameters, arguments, answer) #name "\0"
#include "gl/glu_entries.inc"
#undef WALKDEMO_GLU_ENTRY
    ;

static const unsigned short kOffsets[] = {
#define WALKDEMO_GLU_ENTRY(result, name, parameters, arguments, answer) offsetof(GluEntryPoints, name),
#include "gl/glu_entries.inc"
#undef WALKDEMO_GLU_ENTRY
};

int LoadGlu()
{
    if (gluEntryPoints.loadTried)
        return gluEntryPoints.module != NULL ? 1 : 0;
    gluEntryPoints.loadTried = 1;
    HMODULE module = LoadSystemLibrary(L"glu32.dll");
    if (module == NULL)
        return 0;
    LoadEntries(module, kNames, kOffsets, sizeof(kOffsets) / sizeof(kOffsets[0]), &gluEntryPoints);
    gluEntryPoints.module = module;
    return 1;
}

// GL/glu.h declares each of these extern "C" as well; a definition whose
// parameters differed from that declaration stops the build here.
extern "C" {
#define WALKDEMO_GLU_ENTRY(result, name, parameters, arguments, answer) \
    result APIENTRY name parameters                                      \
    {                                                                    \
        if (gluEntryPoints.name == NULL)                                 \
            LoadGlu();                                                   \
        if (gluEntryPoints.name == NULL)                                 \
            return answer;                                               \
        return gluEntryPoints.name arguments;                            \
    }
#include "gl/glu_entries.inc"
#undef WALKDEMO_GLU_ENTRY
}
