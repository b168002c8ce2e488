// The addresses of opengl32.dll's entry points as code compiled without
// _GDI32_ sees them: <windows.h> and <GL/gl.h> then declare every GL and wgl
// function __declspec(dllimport), so each address below is read from the
// function's import-table pointer.
#undef _GDI32_
#include <windows.h>
#include <GL/gl.h>

#include "import_addresses.h"

std::vector<NamedAddress> ImportedAddresses()
{
    std::vector<NamedAddress> addresses;
#define WALKDEMO_OPENGL32_ENTRY(result, name, parameters, arguments) \
    addresses.push_back(NamedAddress{#name, reinterpret_cast<void*>(&::name)});
#include "gl/generated/opengl32_entries.inc"
#undef WALKDEMO_OPENGL32_ENTRY
    return addresses;
}
