// A PE reader over the file's bytes: headers, the section table to turn
// relative addresses into file offsets, and the import descriptors.
#include "pe_facts.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cctype>

#include <windows.h>

static bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return !bytes.empty();
}

template <typename T> static bool ReadAt(const std::vector<unsigned char>& bytes, size_t offset, T& out)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return false;
    memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

struct Sections {
    std::vector<IMAGE_SECTION_HEADER> headers;
    // File offset of a relative virtual address, or 0 when no section holds it.
    size_t Offset(DWORD rva) const
    {
        for (const IMAGE_SECTION_HEADER& s : headers) {
            DWORD size = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + size)
                return (size_t)(rva - s.VirtualAddress) + s.PointerToRawData;
        }
        return 0;
    }
};

static std::string ReadName(const std::vector<unsigned char>& bytes, size_t offset)
{
    std::string name;
    while (offset < bytes.size() && bytes[offset] != 0 && name.size() < 256)
        name.push_back((char)bytes[offset++]);
    return name;
}

PeFacts ReadPeFacts(const std::string& path)
{
    PeFacts facts;
    std::vector<unsigned char> bytes;
    IMAGE_DOS_HEADER dos;
    if (!ReadWholeFile(path, bytes) || !ReadAt(bytes, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE)
        return facts;
    DWORD signature = 0;
    IMAGE_FILE_HEADER file;
    size_t ntOffset = (size_t)dos.e_lfanew;
    if (!ReadAt(bytes, ntOffset, signature) || signature != IMAGE_NT_SIGNATURE ||
        !ReadAt(bytes, ntOffset + sizeof(DWORD), file))
        return facts;
    size_t optionalOffset = ntOffset + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
    // PE32 (32-bit) and PE32+ (64-bit) optional headers differ in the width
    // of ImageBase and the stack and heap sizes, so the fields after them,
    // the data directories above all, lie at other offsets.
    WORD magic = 0;
    if (!ReadAt(bytes, optionalOffset, magic))
        return facts;
    facts.machine = file.Machine;
    facts.fileCharacteristics = file.Characteristics;
    facts.pe32Plus = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    DWORD directoryCount = 0;
    const IMAGE_DATA_DIRECTORY* directories = nullptr;
    IMAGE_OPTIONAL_HEADER64 optional64;
    IMAGE_OPTIONAL_HEADER32 optional32;
    if (facts.pe32Plus) {
        if (!ReadAt(bytes, optionalOffset, optional64))
            return facts;
        facts.dllCharacteristics = optional64.DllCharacteristics;
        directoryCount = optional64.NumberOfRvaAndSizes;
        directories = optional64.DataDirectory;
    } else if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        if (!ReadAt(bytes, optionalOffset, optional32))
            return facts;
        facts.dllCharacteristics = optional32.DllCharacteristics;
        directoryCount = optional32.NumberOfRvaAndSizes;
        directories = optional32.DataDirectory;
    } else {
        return facts;
    }

    Sections sections;
    size_t sectionOffset = optionalOffset + file.SizeOfOptionalHeader;
    for (unsigned i = 0; i < file.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER s;
        if (!ReadAt(bytes, sectionOffset + i * sizeof(IMAGE_SECTION_HEADER), s))
            return facts;
        sections.headers.push_back(s);
    }
    if (directoryCount > IMAGE_DIRECTORY_ENTRY_BASERELOC)
        facts.relocationBytes = directories[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size;

    IMAGE_DATA_DIRECTORY imports = {};
    if (directoryCount > IMAGE_DIRECTORY_ENTRY_IMPORT)
        imports = directories[IMAGE_DIRECTORY_ENTRY_IMPORT];
    size_t descriptorOffset = imports.VirtualAddress ? sections.Offset(imports.VirtualAddress) : 0;
    for (IMAGE_IMPORT_DESCRIPTOR d; descriptorOffset != 0 && ReadAt(bytes, descriptorOffset, d) && d.Name != 0;
         descriptorOffset += sizeof(d)) {
        size_t nameOffset = sections.Offset(d.Name);
        if (nameOffset == 0)
            return facts;
        facts.importedDlls.push_back(ReadName(bytes, nameOffset));
    }
    facts.readable = true;
    return facts;
}

static std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

// The DLLs that ship with every Windows installation and that this kind of
// program may import; anything else (a MinGW runtime DLL above all) would
// have to be shipped beside the program.
static bool IsSystemDll(const std::string& name)
{
    static const char* const kSystemDlls[] = {
        "kernel32.dll", "user32.dll",  "gdi32.dll",    "opengl32.dll", "dinput8.dll", "msvcrt.dll",
        "advapi32.dll", "shell32.dll", "ole32.dll",    "oleaut32.dll", "comctl32.dll", "comdlg32.dll",
        "winmm.dll",    "ntdll.dll",   "version.dll",  "shlwapi.dll",  "imm32.dll",   "ucrtbase.dll",
    };
    std::string lower = Lower(name);
    for (const char* dll : kSystemDlls)
        if (lower == dll)
            return true;
    return lower.rfind("api-ms-win-", 0) == 0;
}

std::vector<std::string> HardeningProblems(const PeFacts& facts)
{
    std::vector<std::string> problems;
    if (!facts.readable) {
        problems.push_back("not a readable PE image");
        return problems;
    }
    // An x86-64 image is PE32+, an x86 one PE32; anything else is no program
    // of this project.
    if (!(facts.machine == IMAGE_FILE_MACHINE_AMD64 && facts.pe32Plus) &&
        !(facts.machine == IMAGE_FILE_MACHINE_I386 && !facts.pe32Plus))
        problems.push_back("neither an x86-64 PE32+ nor an x86 PE32 image");
    struct Flag {
        unsigned bit;
        const char* name;
        bool pe32PlusOnly;
    };
    // High-entropy (64-bit) addresses exist only in a 64-bit address space;
    // Windows ignores the flag on a PE32 image and the 32-bit linker cannot
    // set it.
    static const Flag kRequired[] = {
        {IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "DYNAMIC_BASE", false},
        {IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, "HIGH_ENTROPY_VA", true},
        {IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "NX_COMPAT", false},
    };
    for (const Flag& f : kRequired)
        if ((facts.dllCharacteristics & f.bit) == 0 && (facts.pe32Plus || !f.pe32PlusOnly))
            problems.push_back(std::string("no ") + f.name);
    // Without relocations the loader cannot move the image, whatever the flag says.
    if ((facts.fileCharacteristics & IMAGE_FILE_RELOCS_STRIPPED) != 0 || facts.relocationBytes == 0)
        problems.push_back("no base relocations");
    for (const std::string& dll : facts.importedDlls)
        if (!IsSystemDll(dll))
            problems.push_back("imports " + dll + ", not a Windows system DLL");
    return problems;
}
