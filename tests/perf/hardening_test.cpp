// The shipped program's hardening, read from walkdemo.exe on disk: ASLR
// (dynamic base with a relocation table, high-entropy addresses), DEP (NX
// compatible) and imports of Windows system DLLs only, so that it runs on a
// clean Windows with no MinGW runtime beside it. A fixture linked without any
// of these shows that the reader and the checks see each fault.
#include <gtest/gtest.h>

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

// The import list read is the program's own: it names the platform it calls.
TEST(Hardening, WalkdemoImportsThePlatformItCalls)
{
    PeFacts facts = ReadPeFacts(WALKDEMO_EXE_PATH);
    ASSERT_TRUE(facts.readable);
    std::string imports = Lower(Joined(facts.importedDlls));
    for (const char* needed : {"kernel32.dll", "user32.dll", "gdi32.dll", "opengl32.dll", "dinput8.dll"})
        EXPECT_NE(std::string::npos, imports.find(needed)) << imports;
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
