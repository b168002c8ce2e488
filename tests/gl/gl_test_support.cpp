// Test-only: the fixture, read-back helpers and failing stand-ins declared in
// gl_test_support.h.
#include "gl/gl_test_support.h"

#include <string.h>
#include <wchar.h>

#include <algorithm>

#include "gl/extensions.h"
#include "core/app_state.h"

// A failed window ends the set-up here; gtest then skips the test body but still runs TearDown.
void GlContextTest::SetUp()
{
    ASSERT_EQ(1, CreateTestGlWindow(window_, 64, 64, 0));
    appState.deviceContext = window_.deviceContext;
    // Starts each case from the record's defaults: LoadExtensions is not called here, so a case
    // that wants the driver's answers calls it itself.
    glExtensions = GlExtensions{};
    glViewport(0, 0, 64, 64);
}

void GlContextTest::TearDown()
{
    // Read while the context is still current, so a case that provokes GL errors must fetch them
    // itself before it ends. EXPECT rather than ASSERT lets the clean-up below go on after a
    // failure.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    appState.deviceContext = NULL;
    glExtensions = GlExtensions{};
    DestroyTestGlWindow(window_);
}

::testing::AssertionResult IsLoadedSystemDll(const char* name, HMODULE recorded)
{
    // Only looks the module up, neither loading it nor adding a reference, so the check cannot
    // make itself succeed.
    HMODULE module = GetModuleHandleA(name);
    if (module == NULL)
        return ::testing::AssertionFailure() << name << " is not loaded";
    if (module != recorded)
        return ::testing::AssertionFailure() << "the record holds another module than the loaded " << name;
    wchar_t path[MAX_PATH];
    wchar_t system[MAX_PATH];
    DWORD pathLength = GetModuleFileNameW(module, path, MAX_PATH);
    // A path that does not fit comes back cut short with length MAX_PATH, hence >= and not only
    // the test for 0.
    if (pathLength == 0 || pathLength >= MAX_PATH)
        return ::testing::AssertionFailure() << "the file name of " << name << " cannot be read";
    UINT systemLength = GetSystemDirectoryW(system, MAX_PATH);
    if (systemLength == 0 || systemLength >= MAX_PATH)
        return ::testing::AssertionFailure() << "the System32 folder cannot be read";
    const wchar_t* leaf = wcsrchr(path, L'\\');
    // The last backslash must stand exactly where the system path ends. With C:\Windows\System32
    // (19 characters), C:\Windows\System32\glu32.dll has it at 19 and passes;
    // C:\Windows\System32x\glu32.dll has it at 20 and fails, though its first 19 characters agree.
    // Case is ignored.
    if (leaf != NULL && (UINT)(leaf - path) == systemLength && _wcsnicmp(system, path, systemLength) == 0)
        return ::testing::AssertionSuccess();
    // One UTF-16 unit takes at most three bytes in UTF-8, so the longest path fits with its
    // terminator.
    char seen[MAX_PATH * 3] = "";
    WideCharToMultiByte(CP_UTF8, 0, path, -1, seen, sizeof(seen), NULL, NULL);
    return ::testing::AssertionFailure() << name << " was loaded from " << seen << ", not from System32";
}

GLint TexParameter(GLenum target, GLenum name)
{
    // A query that GL rejects writes nothing, so -1 tells the caller that no value was read.
    GLint value = -1;
    glGetTexParameteriv(target, name, &value);
    return value;
}

GLint TexLevelParameter(GLenum target, int level, GLenum name)
{
    GLint value = -1;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

GLint Integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

std::vector<unsigned char> TexImage(GLenum target, int size)
{
    // size must be the true width and height of level 0, since glGetTexImage writes the whole
    // level whatever the buffer holds. Bytes left at 0xCD were not written.
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4, 0xCD);
    // Rows are packed without padding: at an alignment of 8, a row of 3 pixels would take 16 bytes
    // instead of 12 and overrun the buffer. The setting stays at 1 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<unsigned char> PixelAt(int x, int y)
{
    std::vector<unsigned char> pixel(4, 0xCD);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

namespace {

decltype(glEntryPoints.glGenTextures) realGenTextures = NULL;
int genTexturesCalls = 0;
int genTexturesFailFrom = 0;

void APIENTRY FakeGenTextures(GLsizei count, GLuint* names)
{
    ++genTexturesCalls;
    // With failFrom 3, calls 1 and 2 reach the driver and the third and all later ones fail. The
    // names are set to 0, which glGenTextures never hands out.
    if (genTexturesFailFrom != 0 && genTexturesCalls >= genTexturesFailFrom) {
        for (GLsizei i = 0; i < count; ++i)
            names[i] = 0;
        return;
    }
    realGenTextures(count, names);
}

typedef HGLOBAL(WINAPI* GlobalAllocProc)(UINT, SIZE_T);
typedef HGLOBAL(WINAPI* GlobalFreeProc)(HGLOBAL);
GlobalAllocProc realGlobalAlloc = NULL;
GlobalFreeProc realGlobalFree = NULL;
int allocCalls = 0;
int allocFailAt = 0;
std::vector<void*> allocLive;
int allocForeignFrees = 0;

HGLOBAL WINAPI FakeGlobalAlloc(UINT flags, SIZE_T bytes)
{
    ++allocCalls;
    // Fails a single call, unlike FakeGenTextures: with failAt 2 the third call succeeds again.
    // The count is already at least 1 here, so 0 never matches.
    if (allocCalls == allocFailAt)
        return NULL;
    HGLOBAL block = realGlobalAlloc(flags, bytes);
    if (block != NULL)
        allocLive.push_back(block);
    return block;
}

HGLOBAL WINAPI FakeGlobalFree(HGLOBAL block)
{
    // Null is never put in the list, so freeing it counts as foreign, as does a block allocated
    // before the patch.
    std::vector<void*>::iterator it = std::find(allocLive.begin(), allocLive.end(), block);
    if (it != allocLive.end())
        allocLive.erase(it);
    else
        ++allocForeignFrees;
    return realGlobalFree(block);
}

decltype(glEntryPoints.glGenTextures) ResetGenTextures(int failFrom)
{
    genTexturesCalls = 0;
    genTexturesFailFrom = failFrom;
    return &FakeGenTextures;
}

void* ResetGlobalAlloc(int failAt)
{
    allocCalls = 0;
    allocFailAt = failAt;
    allocLive.clear();
    allocForeignFrees = 0;
    return reinterpret_cast<void*>(&FakeGlobalAlloc);
}

}  // namespace

// ResetGenTextures runs as the argument is evaluated, so the counters are fresh before the patch
// goes in. They and the saved pointer are shared by all objects, so use one at a time.
FailingGenTextures::FailingGenTextures(int failFrom)
    : guard_(glEntryPoints.glGenTextures, ResetGenTextures(failFrom))
{
    realGenTextures = guard_.original();
}

int FailingGenTextures::calls() const
{
    return genTexturesCalls;
}

TrackedGlobalAlloc::TrackedGlobalAlloc(int failAt)
    : alloc_("KERNEL32.dll", "GlobalAlloc", ResetGlobalAlloc(failAt)),
      free_("KERNEL32.dll", "GlobalFree", reinterpret_cast<void*>(&FakeGlobalFree))
{
    realGlobalAlloc = alloc_.original<GlobalAllocProc>();
    realGlobalFree = free_.original<GlobalFreeProc>();
}

int TrackedGlobalAlloc::allocations() const
{
    return allocCalls;
}

std::vector<void*> TrackedGlobalAlloc::liveBlocks() const
{
    return allocLive;
}

int TrackedGlobalAlloc::foreignFrees() const
{
    return allocForeignFrees;
}

// ---- Windows' own OpenGL 1.1 renderer.

const char kGdiGenericVersion[] = "1.1.0";
// Names neither edge clamp extension, so together with version 1.1.0 it leads the toolkit to
// GL_CLAMP.
const char kGdiGenericExtensions[] = "GL_WIN_swap_hint GL_EXT_bgra GL_EXT_paletted_texture ";

namespace {

decltype(&::glGetString) realGetString = NULL;
decltype(&::wglGetProcAddress) realGetProcAddress = NULL;
const char* gdiVersion = NULL;
const char* gdiExtensions = NULL;
INT_PTR gdiMissingProc = 0;
int gdiMissingLookups = 0;

// Compared as whole names, so a lookup of glActiveTexture, without the suffix, still goes to the
// driver.
const char* const kGdiLackedEntryPoints[] = {"glMultiTexCoord2fARB", "glMultiTexCoord3fARB", "glActiveTextureARB",
                                             "glCompressedTexImage2DARB", "wglGetExtensionsStringARB"};

// A null version or extension string is handed on as null, which lets a case imitate a driver that
// gives no answer.
const GLubyte* APIENTRY GdiGetString(GLenum name)
{
    if (name == GL_VERSION)
        return reinterpret_cast<const GLubyte*>(gdiVersion);
    if (name == GL_EXTENSIONS)
        return reinterpret_cast<const GLubyte*>(gdiExtensions);
    if (name == GL_VENDOR)
        return reinterpret_cast<const GLubyte*>("Microsoft Corporation");
    if (name == GL_RENDERER)
        return reinterpret_cast<const GLubyte*>("GDI Generic");
    return realGetString(name);
}

PROC WINAPI GdiGetProcAddress(LPCSTR name)
{
    for (const char* lacked : kGdiLackedEntryPoints) {
        if (strcmp(name, lacked) == 0) {
            ++gdiMissingLookups;
            return reinterpret_cast<PROC>(gdiMissingProc);
        }
    }
    return realGetProcAddress(name);
}

}  // namespace

GdiGenericDriver::GdiGenericDriver(const char* version, const char* extensions, INT_PTR missingProc)
    : getString_(glEntryPoints.glGetString, &GdiGetString),
      getProcAddress_(glEntryPoints.wglGetProcAddress, &GdiGetProcAddress)
{
    realGetString = getString_.original();
    realGetProcAddress = getProcAddress_.original();
    // Only the pointers are kept, so both strings must outlive the object.
    gdiVersion = version;
    gdiExtensions = extensions;
    gdiMissingProc = missingProc;
    gdiMissingLookups = 0;
}

int GdiGenericDriver::missingLookups() const
{
    return gdiMissingLookups;
}

std::wstring Wide(const std::string& utf8)
{
    // UTF-16 never needs more units than UTF-8 has bytes, and one more holds the terminator. For a
    // two-byte é the buffer has 3 units, the call returns 2 with the terminator, and 1 remains. A
    // failed conversion returns 0 and gives an empty string.
    std::wstring wide(utf8.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(length > 0 ? length - 1 : 0);
    return wide;
}
