// Test-only helpers shared by the toolkit's tests: a fixture with a current
// context on a hidden window of its own (also handed to the toolkit as the
// main window's device context), the check that a DLL came from System32,
// read-back helpers, file names as UTF-16, and stand-ins that make
// glGenTextures fail for real through glEntryPoints and GlobalAlloc through
// the import table while counting what the product code asked for and gave
// back, and Windows' own OpenGL 1.1 renderer imitated through glEntryPoints.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/gl_headers.h"
#include "gl/entry_points.h"
#include "support/entry_patch.h"
#include "support/gl_window.h"
#include "support/import_patch.h"

// utf8 as UTF-16, for the wide file calls on the names a case makes.
std::wstring Wide(const std::string& utf8);

class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TestGlWindow window_;
};

// Success when the DLL of that name is loaded, is the module a record of
// entry points holds (recorded), and came from the System32 folder itself
// (not from a folder beside it whose name merely begins the same); else
// says which of these failed, and where the DLL came from.
::testing::AssertionResult IsLoadedSystemDll(const char* name, HMODULE recorded);

GLint TexParameter(GLenum target, GLenum name);
GLint TexLevelParameter(GLenum target, int level, GLenum name);
GLint Integer(GLenum name);
// level 0 of the bound texture on target, as RGBA bytes.
std::vector<unsigned char> TexImage(GLenum target, int size);
// One RGBA pixel; x and y are window pixels, y up from the bottom row.
std::vector<unsigned char> PixelAt(int x, int y);

// glGenTextures that hands out no name from its failFrom-th call on
// (counting from 1; 0 never fails). Calls before that go to the driver.
class FailingGenTextures {
public:
    explicit FailingGenTextures(int failFrom);
    bool ok() const { return guard_.ok(); }
    int calls() const;

private:
    EntryPatch<decltype(glEntryPoints.glGenTextures)> guard_;
};

// GlobalAlloc that returns null on its failAt-th call (counting from 1; 0
// never fails), and GlobalFree that records what it is given.
class TrackedGlobalAlloc {
public:
    explicit TrackedGlobalAlloc(int failAt);
    bool ok() const { return alloc_.ok() && free_.ok(); }
    int allocations() const;
    // Blocks handed out while the patch was in place and not freed since.
    std::vector<void*> liveBlocks() const;
    // Frees of blocks this tracker did not hand out.
    int foreignFrees() const;

private:
    ImportPatch alloc_;
    ImportPatch free_;
};

// Windows' own OpenGL 1.1 renderer ("GDI Generic": virtual machines, remote
// sessions, machines without a vendor driver) in front of the real one for
// the lifetime of the object: glGetString gives its vendor, renderer, version
// and extensions, and wglGetProcAddress answers missingProc (null, or the 1,
// 2, 3 or -1 of some drivers) for the entry points it lacks: the ARB ones the
// toolkit fetches and wglGetExtensionsStringARB. The rest goes to the driver.
extern const char kGdiGenericVersion[];     // "1.1.0"
extern const char kGdiGenericExtensions[];  // its three extensions
class GdiGenericDriver {
public:
    GdiGenericDriver(const char* version = kGdiGenericVersion, const char* extensions = kGdiGenericExtensions,
                     INT_PTR missingProc = 0);
    bool ok() const { return getString_.ok() && getProcAddress_.ok(); }
    // Lookups of the lacked entry points since the object was made.
    int missingLookups() const;

private:
    EntryPatch<decltype(glEntryPoints.glGetString)> getString_;
    EntryPatch<decltype(glEntryPoints.wglGetProcAddress)> getProcAddress_;
};
