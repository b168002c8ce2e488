// The shipped programs' hardening, read from the files on disk: ASLR
// (dynamic base with a relocation table, high-entropy addresses), DEP (NX
// compatible) and imports of Windows system DLLs only, so that they run on a
// clean Windows with no MinGW runtime beside it. A fixture linked without any
// of these shows that the reader and the checks see each fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <windows.h>

#include "perf/pe_facts.h"

static std::string Joined(const std::vector<std::string>& items)
{
    std::string all;
    for (const std::string& s : items)
        all += (all.empty() ? "" : "; ") + s;
    return all;
}

static std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// The programs are built for the width of this test program.
static const unsigned kBuildMachine = sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;

TEST(Hardening, WalkdemoHasAslrDepAndOnlySystemImports)
{
    PeFacts facts = ReadPeFacts(WALKDEMO_EXE_PATH);
    ASSERT_TRUE(facts.readable) << WALKDEMO_EXE_PATH;
    EXPECT_EQ(kBuildMachine, facts.machine);
    EXPECT_EQ(sizeof(void*) == 8, facts.pe32Plus);
    EXPECT_TRUE(HardeningProblems(facts).empty()) << Joined(HardeningProblems(facts));
}

// High-entropy addresses are asked of a 64-bit image only, and the machine
// must match the header's width.
TEST(Hardening, RulesFollowTheImageWidth)
{
    const unsigned aslrDep = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
    struct Case {
        unsigned machine;
        bool pe32Plus;
        unsigned dllCharacteristics;
        const char* problems;
    };
    const Case cases[] = {
        {IMAGE_FILE_MACHINE_AMD64, true, aslrDep | IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, ""},
        {IMAGE_FILE_MACHINE_AMD64, true, aslrDep, "no HIGH_ENTROPY_VA"},
        {IMAGE_FILE_MACHINE_I386, false, aslrDep, ""},
        {IMAGE_FILE_MACHINE_I386, false, IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "no NX_COMPAT"},
        {IMAGE_FILE_MACHINE_I386, true, aslrDep | IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA,
         "neither an x86-64 PE32+ nor an x86 PE32 image"},
        {IMAGE_FILE_MACHINE_AMD64, false, aslrDep, "neither an x86-64 PE32+ nor an x86 PE32 image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        SCOPED_TRACE(c.dllCharacteristics);
        PeFacts facts;
        facts.readable = true;
        facts.machine = c.machine;
        facts.pe32Plus = c.pe32Plus;
        facts.dllCharacteristics = c.dllCharacteristics;
        facts.relocationBytes = 12;
        facts.importedDlls = {"KERNEL32.dll"};
        EXPECT_EQ(c.problems, Joined(HardeningProblems(facts)));
    }
}

// The DLLs that the programs load from System32 themselves, never import: a
// look-alike beside the program would run before AppMain. glu32.dll imports
// opengl32.dll, so importing it would import both.
static const char* const kLoadedDlls[] = {"opengl32.dll", "glu32.dll", "dinput8.dll"};

static std::vector<std::string> LowerImports(const PeFacts& facts)
{
    std::vector<std::string> imports;
    for (const std::string& dll : facts.importedDlls)
        imports.push_back(Lower(dll));
    return imports;
}

// The import lists read are the programs' own: they name the platform each
// program calls at start-up, and leave out opengl32.dll, glu32.dll and
// dinput8.dll, which the programs load from System32 themselves. That the reader sees an
// imported DLL at all is shown by the unhardened fixture below.
TEST(Hardening, ProgramsImportThePlatformButNotTheDllsTheyLoad)
{
    for (const char* path : {WALKDEMO_EXE_PATH, SHOWCASE_EXE_PATH}) {
        SCOPED_TRACE(path);
        PeFacts facts = ReadPeFacts(path);
        ASSERT_TRUE(facts.readable);
        EXPECT_TRUE(HardeningProblems(facts).empty()) << Joined(HardeningProblems(facts));
        std::vector<std::string> imports = LowerImports(facts);
        auto imported = [&](const char* dll) {
            return std::find(imports.begin(), imports.end(), dll) != imports.end();
        };
        for (const char* needed : {"kernel32.dll", "user32.dll", "gdi32.dll"})
            EXPECT_TRUE(imported(needed)) << needed << " in " << Joined(imports);
        for (const char* loaded : kLoadedDlls)
            EXPECT_FALSE(imported(loaded)) << loaded << " in " << Joined(imports);
    }
}

// A test program that calls OpenGL 1.1 and GLU by their own names, as a
// program's own code does, and imports neither DLL all the same.
TEST(Hardening, AProgramCallingGlAndGluImportsNeither)
{
    PeFacts facts = ReadPeFacts(GL_AND_GLU_CALLER_PATH);
    ASSERT_TRUE(facts.readable) << GL_AND_GLU_CALLER_PATH;
    std::vector<std::string> imports = LowerImports(facts);
    EXPECT_NE(imports.end(), std::find(imports.begin(), imports.end(), "kernel32.dll")) << Joined(imports);
    for (const char* loaded : kLoadedDlls)
        EXPECT_EQ(imports.end(), std::find(imports.begin(), imports.end(), loaded)) << loaded << " in " << Joined(imports);
}

TEST(Hardening, ChecksCatchAnUnhardenedProgram)
{
    PeFacts facts = ReadPeFacts(UNHARDENED_FIXTURE_PATH);
    ASSERT_TRUE(facts.readable) << UNHARDENED_FIXTURE_PATH;
    std::vector<std::string> problems = HardeningProblems(facts);
    std::string all = Joined(problems);
    EXPECT_EQ(kBuildMachine, facts.machine);
    for (const char* expected : {"no DYNAMIC_BASE", "no NX_COMPAT", "no base relocations",
                                 "imports libunhardened_fixture_dll.dll, not a Windows system DLL"})
        EXPECT_NE(std::string::npos, all.find(expected)) << all;
    EXPECT_EQ(facts.pe32Plus, all.find("no HIGH_ENTROPY_VA") != std::string::npos) << all;
}

TEST(Hardening, ReaderRefusesWhatIsNoProgram)
{
    EXPECT_FALSE(ReadPeFacts(HARDENING_SOURCE_PATH).readable);
    EXPECT_FALSE(ReadPeFacts("Z:/no/such/file.exe").readable);
    EXPECT_EQ(std::vector<std::string>{"not a readable PE image"}, HardeningProblems(PeFacts()));
}
