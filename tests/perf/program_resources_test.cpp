// What Windows shows for each shipped program, read back through the platform
// calls Explorer and the loader use: the version information
// (GetFileVersionInfoA, VerQueryValueA) and the application manifest
// (the RT_MANIFEST resource 1 of the image loaded as data). A fixture with no
// resources shows that a missing resource is seen as missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

namespace {

struct Program {
    const char* path;
    const char* internalName;
    const char* description;
};

const Program kPrograms[] = {
    {WALKDEMO_EXE_PATH, "walkdemo", WALKDEMO_DESCRIPTION},
    {SHOWCASE_EXE_PATH, "showcase", SHOWCASE_DESCRIPTION},
};

std::vector<unsigned char> VersionBlock(const char* path)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    std::vector<unsigned char> block(size);
    if (size == 0 || !GetFileVersionInfoA(path, 0, size, block.data()))
        block.clear();
    return block;
}

// The string of the first translation the block lists, or "" when absent.
std::string VersionString(std::vector<unsigned char>& block, const char* name)
{
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT bytes = 0;
    if (block.empty() ||
        !VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", (void**)&translations, &bytes) ||
        bytes < sizeof(Translation))
        return "";
    char query[128];
    wsprintfA(query, "\\StringFileInfo\\%04x%04x\\%s", translations[0].language, translations[0].codePage, name);
    char* value = nullptr;
    if (!VerQueryValueA(block.data(), query, (void**)&value, &bytes) || value == nullptr)
        return "";
    return std::string(value);
}

std::string Manifest(const char* path)
{
    HMODULE image = LoadLibraryExA(path, NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == NULL)
        return "";
    std::string text;
    HRSRC resource = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = resource != NULL ? LoadResource(image, resource) : NULL;
    if (loaded != NULL)
        text.assign((const char*)LockResource(loaded), SizeofResource(image, resource));
    FreeLibrary(image);
    return text;
}

}  // namespace

TEST(ProgramResources, VersionInformationNamesTheProductAndItsVersion)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.path);
        std::vector<unsigned char> block = VersionBlock(program.path);
        ASSERT_FALSE(block.empty());
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT bytes = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", (void**)&fixed, &bytes));
        ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), bytes);
        EXPECT_EQ(VS_FFI_SIGNATURE, fixed->dwSignature);
        EXPECT_EQ((DWORD)VFT_APP, fixed->dwFileType);
        EXPECT_EQ((DWORD)MAKELONG(WALKDEMO_VERSION_MINOR, WALKDEMO_VERSION_MAJOR), fixed->dwFileVersionMS);
        EXPECT_EQ((DWORD)MAKELONG(0, WALKDEMO_VERSION_PATCH), fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
        EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);

        EXPECT_EQ("walkdemo", VersionString(block, "ProductName"));
        EXPECT_EQ(WALKDEMO_VERSION, VersionString(block, "ProductVersion"));
        EXPECT_EQ(WALKDEMO_VERSION, VersionString(block, "FileVersion"));
        EXPECT_EQ(program.description, VersionString(block, "FileDescription"));
        EXPECT_EQ(program.internalName, VersionString(block, "InternalName"));
        EXPECT_EQ(std::string(program.internalName) + ".exe", VersionString(block, "OriginalFilename"));
    }
}

// asInvoker: no elevation prompt and no installer detection; the supported
// Windows versions up to 10 and 11 switch off the compatibility shims. No
// DPI awareness is declared: the program lays out an 800 x 600 client area,
// a 12-pixel readout and a dialog in pixels, so on a high-DPI display the
// system scales window and dialog up instead of showing them at half size.
// The processor architecture is the width this test program was built for,
// as the programs were.
TEST(ProgramResources, ManifestRunsAsInvokerOnEverySupportedWindows)
{
    const char* architecture =
        sizeof(void*) == 8 ? "processorArchitecture=\"amd64\"" : "processorArchitecture=\"x86\"";
    const char* expected[] = {
        "level=\"asInvoker\"",
        "uiAccess=\"false\"",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
        architecture,
    };
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.path);
        std::string manifest = Manifest(program.path);
        ASSERT_FALSE(manifest.empty());
        EXPECT_EQ(0u, manifest.find("<?xml")) << manifest;
        for (const char* text : expected)
            EXPECT_NE(std::string::npos, manifest.find(text)) << text << "\n" << manifest;
        for (const char* text : {"dpiAware", "dpiAwareness"})
            EXPECT_EQ(std::string::npos, manifest.find(text)) << text << "\n" << manifest;
    }
}

TEST(ProgramResources, ReadersSeeAProgramWithoutResources)
{
    std::vector<unsigned char> block = VersionBlock(UNHARDENED_FIXTURE_PATH);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ("", Manifest(UNHARDENED_FIXTURE_PATH));
}
