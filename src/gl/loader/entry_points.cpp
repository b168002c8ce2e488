// Owns glEntryPoints: loads opengl32.dll once for the process and never
// frees it, fills the record by GetProcAddress from one table of names, and
// defines every function of the record, each a call through it. The table,
// the record's fields and the functions are all expanded from one generated
// list (gl/generated/opengl32_entries.inc), but for glGetError, which
// gl_commands.cpp defines. Which folder the DLL may come
// from is decided by LoadSystemLibrary (src/core).
#include "gl/entry_points.h"

#include <stddef.h>
#include <string.h>

#include "core/system_library.h"
#include "gl/load_entries.h"

GlEntryPoints glEntryPoints;

// The names one after another, each ended by its NUL, in the list's order;
// the field of each at the same place in kOffsets.
static const char kNames[] =
#define WALKDEMO_OPENGL32_ENTRY(result, name, parameters, arguments) #name "\0"
#include "gl/generated/opengl32_entries.inc"
#undef WALKDEMO_OPENGL32_ENTRY
    ;

static const unsigned short kOffsets[] = {
#define WALKDEMO_OPENGL32_ENTRY(result, name, parameters, arguments) offsetof(GlEntryPoints, name),
#include "gl/generated/opengl32_entries.inc"
#undef WALKDEMO_OPENGL32_ENTRY
};

int LoadOpenGl()
{
    if (glEntryPoints.module != NULL)
        return 1;
    HMODULE module = LoadSystemLibrary(L"opengl32.dll");
    if (module == NULL)
        return 0;
    int missing = LoadEntries(module, kNames, kOffsets, sizeof(kOffsets) / sizeof(kOffsets[0]), &glEntryPoints);
    if (missing != 0) {
        ZeroMemory(&glEntryPoints, sizeof(glEntryPoints));
        FreeLibrary(module);
        return 0;
    }
    glEntryPoints.module = module;
    return 1;
}

int LoadEntries(HMODULE module, const char* names, const unsigned short* offsets, int count, void* record)
{
    int missing = 0;
    const char* name = names;
    for (int index = 0; index < count; ++index) {
        FARPROC entry = GetProcAddress(module, name);
        if (entry == NULL)
            ++missing;
        // The field has its function's own pointer type; a FARPROC has the
        // same size and representation, so its bits are the field's value.
        memcpy(static_cast<char*>(record) + offsets[index], &entry, sizeof(entry));
        name += strlen(name) + 1;
    }
    return missing;
}

// The platform header declares each of these extern "C" as well; a definition
// whose parameters differed from that declaration stops the build here. The
// list's own-definition lines (glGetError, gl_commands.cpp) are left out.
extern "C" {
#define WALKDEMO_OPENGL32_ENTRY(result, name, parameters, arguments) \
    result APIENTRY name parameters { return glEntryPoints.name arguments; }
#define WALKDEMO_OPENGL32_OWN_ENTRY(result, name, parameters, arguments)
#include "gl/generated/opengl32_entries.inc"
#undef WALKDEMO_OPENGL32_ENTRY
}
