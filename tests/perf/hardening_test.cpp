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

TEST(Hardening, WalkdemoHasAslrDepAndOnlySystemImports)
{
    PeFacts facts = ReadPeFacts(WALKDEMO_EXE_PATH);
    ASSERT_TRUE(facts.readable) << WALKDEMO_EXE_PATH;
    EXPECT_TRUE(HardeningProblems(facts).empty()) << Joined(HardeningProblems(facts));
}

// The import lists read are the programs' own: they name the platform each
// program calls at start-up, and leave out opengl32.dll and dinput8.dll,
// which are delay-loaded so that they come from System32 only. The same
// program linked with ordinary imports shows that the reader sees them.
TEST(Hardening, ProgramsImportThePlatformButNotTheDelayLoadedDlls)
{
    struct Case {
        const char* path;
        bool delayLoaded;
    };
    const Case cases[] = {
        {WALKDEMO_EXE_PATH, true},
        {SHOWCASE_EXE_PATH, true},
        {WALKDEMO_ORDINARY_IMPORTS_PATH, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PeFacts facts = ReadPeFacts(c.path);
        ASSERT_TRUE(facts.readable);
        EXPECT_TRUE(HardeningProblems(facts).empty()) << Joined(HardeningProblems(facts));
        std::vector<std::string> imports;
        for (const std::string& dll : facts.importedDlls)
            imports.push_back(Lower(dll));
        auto imported = [&](const char* dll) {
            return std::find(imports.begin(), imports.end(), dll) != imports.end();
        };
        for (const char* needed : {"kernel32.dll", "user32.dll", "gdi32.dll"})
            EXPECT_TRUE(imported(needed)) << needed << " in " << Joined(imports);
        for (const char* delayed : {"opengl32.dll", "dinput8.dll"})
            EXPECT_EQ(!c.delayLoaded, imported(delayed)) << delayed << " in " << Joined(imports);
    }
}

TEST(Hardening, ChecksCatchAnUnhardenedProgram)
{
    PeFacts facts = ReadPeFacts(UNHARDENED_FIXTURE_PATH);
    ASSERT_TRUE(facts.readable) << UNHARDENED_FIXTURE_PATH;
    std::vector<std::string> problems = HardeningProblems(facts);
    std::string all = Joined(problems);
    for (const char* expected : {"no DYNAMIC_BASE", "no HIGH_ENTROPY_VA", "no NX_COMPAT", "no base relocations",
                                 "imports libunhardened_fixture_dll.dll, not a Windows system DLL"})
        EXPECT_NE(std::string::npos, all.find(expected)) << all;
}

TEST(Hardening, ReaderRefusesWhatIsNoProgram)
{
    EXPECT_FALSE(ReadPeFacts(HARDENING_SOURCE_PATH).readable);
    EXPECT_FALSE(ReadPeFacts("Z:/no/such/file.exe").readable);
    EXPECT_EQ(std::vector<std::string>{"not a readable x86-64 PE image"}, HardeningProblems(PeFacts()));
}
