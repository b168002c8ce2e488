// Reads what the hardening checks need from a PE32 or PE32+ file on disk:
// machine and header width, the DLL characteristics, whether it carries base
// relocations, and the names of the DLLs it imports. Reads the file, so it
// works on programs never started.
#pragma once

#include <string>
#include <vector>

struct PeFacts {
    bool readable = false;
    unsigned machine = 0;
    unsigned fileCharacteristics = 0;
    unsigned dllCharacteristics = 0;
    bool pe32Plus = false;
    unsigned relocationBytes = 0;  // size of the base-relocation directory
    std::vector<std::string> importedDlls;
};

PeFacts ReadPeFacts(const std::string& path);

// Every way the image falls short of ASLR (dynamic base with relocations,
// high-entropy addresses on a 64-bit image), DEP (NX compatible) and system-only imports; empty
// when it is sound.
std::vector<std::string> HardeningProblems(const PeFacts& facts);
