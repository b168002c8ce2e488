// Walks the PE import descriptors of the running test program and rewrites
// the address slot of one imported function.
#include "import_patch.h"

#include <windows.h>
#include <string.h>

// Finds the slot through which this executable calls an imported function, and swaps the address
// in it. PatchImport returns the address it replaced, which ImportPatch keeps and writes back
// through the same lookup when it is destroyed. Only calls through the executable's own table are
// affected, not those other modules make through theirs.
static void** FindImportSlot(const char* dllName, const char* functionName)
{
    unsigned char* base = reinterpret_cast<unsigned char*>(GetModuleHandleA(NULL));
    IMAGE_DOS_HEADER* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    IMAGE_NT_HEADERS* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return NULL;
    IMAGE_IMPORT_DESCRIPTOR* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
    for (; desc->Name != 0; ++desc) {
        const char* name = reinterpret_cast<const char*>(base + desc->Name);
        if (lstrcmpiA(name, dllName) != 0)
            continue;
        // The loader overwrites FirstThunk with addresses, while OriginalFirstThunk keeps the
        // names. The two run in parallel: a name found at index 2 belongs to slot 2.
        DWORD lookupRva = desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk;
        IMAGE_THUNK_DATA* lookup = reinterpret_cast<IMAGE_THUNK_DATA*>(base + lookupRva);
        IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
        for (; lookup->u1.AddressOfData != 0; ++lookup, ++slots) {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal))
                continue;
            IMAGE_IMPORT_BY_NAME* byName =
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(byName->Name), functionName) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return NULL;
}

void* PatchImport(const char* dllName, const char* functionName, void* replacement)
{
    void** slot = FindImportSlot(dllName, functionName);
    if (slot == NULL)
        return NULL;
    // The import table may be read-only, so the page is made writable for the swap and then gets
    // its old protection back.
    DWORD oldProtect = 0;
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &oldProtect);
    void* previous = *slot;
    *slot = replacement;
    VirtualProtect(slot, sizeof(void*), oldProtect, &oldProtect);
    return previous;
}

// The two name pointers are kept, not copied, so the strings must outlive the guard.
ImportPatch::ImportPatch(const char* dllName, const char* functionName, void* replacement)
    : dll_(dllName), function_(functionName), original_(PatchImport(dllName, functionName, replacement))
{
}

ImportPatch::~ImportPatch()
{
    // Null means nothing was patched, so there is nothing to restore.
    if (original_ != nullptr)
        PatchImport(dll_, function_, original_);
}
