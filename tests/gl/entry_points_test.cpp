// The record of opengl32.dll's entry points against the real DLL: every line
// of the generated list has its slot filled with that very export, the
// functions that the hand-written record lacked reach the driver by their own
// names, a missing export or DLL leaves the record empty and the DLL let go,
// and GetGlProc reaches past OpenGL 1.1 with the sentinel rule.
#include <string.h>

#include <string>
#include <vector>

#include "gl/gl_test_support.h"
#include "gl/wgl_proc.h"

namespace {

struct Entry {
    const char* name;
    void* slot;  // the record's field, read as raw bits
};

std::vector<Entry> RecordEntries()
{
    std::vector<Entry> entries;
#define WALKDEMO_OPENGL32_ENTRY(result, name, parameters, arguments) \
    {                                                                \
        void* bits = NULL;                                           \
        memcpy(&bits, &glEntryPoints.name, sizeof(bits));            \
        entries.push_back(Entry{#name, bits});                       \
    }
#include "gl/generated/opengl32_entries.inc"
#undef WALKDEMO_OPENGL32_ENTRY
    return entries;
}

bool RecordIsEmpty()
{
    static const GlEntryPoints empty = {};
    return memcmp(&empty, &glEntryPoints, sizeof(empty)) == 0;
}

TEST(OpenGlRecord, EverySlotHoldsItsOwnExportOfTheSystemDll)
{
    ASSERT_EQ(1, LoadOpenGl());
    HMODULE module = glEntryPoints.module;
    ASSERT_TRUE(IsLoadedSystemDll("opengl32.dll", module));
    std::vector<Entry> entries = RecordEntries();
    for (const Entry& entry : entries) {
        void* exported = reinterpret_cast<void*>(GetProcAddress(module, entry.name));
        EXPECT_NE(nullptr, entry.slot) << entry.name;
        EXPECT_EQ(exported, entry.slot) << entry.name << " holds another entry point";
    }
    // The record is the module handle and the list's fields, nothing else.
    EXPECT_EQ(sizeof(GlEntryPoints), sizeof(HMODULE) + entries.size() * sizeof(void*));
}

TEST(OpenGlRecord, ASecondLoadLeavesTheRecordAsItIs)
{
    ASSERT_EQ(1, LoadOpenGl());
    GlEntryPoints before = glEntryPoints;
    EXPECT_EQ(1, LoadOpenGl());
    EXPECT_EQ(0, memcmp(&before, &glEntryPoints, sizeof(before)));
}

// GetProcAddress that has no export of the one name hidden, and FreeLibrary
// that records what it is given: both in this program's import table, which
// the product code linked in calls.
const char* hiddenName = NULL;
decltype(&GetProcAddress) realGetProcAddress = NULL;
decltype(&FreeLibrary) realFreeLibrary = NULL;
std::vector<HMODULE> freed;

FARPROC WINAPI GetProcAddressWithout(HMODULE module, LPCSTR name)
{
    if (HIWORD(reinterpret_cast<UINT_PTR>(name)) != 0 && strcmp(name, hiddenName) == 0)
        return NULL;
    return realGetProcAddress(module, name);
}

BOOL WINAPI RecordedFreeLibrary(HMODULE module)
{
    freed.push_back(module);
    return realFreeLibrary(module);
}

HMODULE WINAPI RefusedLoadLibraryExW(LPCWSTR, HANDLE, DWORD)
{
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
}

class OpenGlRecordFailure : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, LoadOpenGl());
        loaded_ = glEntryPoints;
        glEntryPoints = GlEntryPoints{};
        freed.clear();
    }
    void TearDown() override { glEntryPoints = loaded_; }
    GlEntryPoints loaded_;
};

// The first, a middle and the last line of the list, and a function the
// hand-written record never had.
INSTANTIATE_TEST_SUITE_P(Names, OpenGlRecordFailure,
                         ::testing::Values("glAccum", "glShadeModel", "wglCreateContext", "wglUseFontOutlinesW"));

TEST_P(OpenGlRecordFailure, AMissingExportLeavesTheRecordEmptyAndTheDllLetGo)
{
    hiddenName = GetParam();
    {
        ImportPatch hide("KERNEL32.dll", "GetProcAddress", reinterpret_cast<void*>(&GetProcAddressWithout));
        ImportPatch free("KERNEL32.dll", "FreeLibrary", reinterpret_cast<void*>(&RecordedFreeLibrary));
        ASSERT_TRUE(hide.ok());
        ASSERT_TRUE(free.ok());
        realGetProcAddress = hide.original<decltype(&GetProcAddress)>();
        realFreeLibrary = free.original<decltype(&FreeLibrary)>();
        EXPECT_EQ(0, LoadOpenGl());
    }
    EXPECT_TRUE(RecordIsEmpty());
    EXPECT_EQ((std::vector<HMODULE>{GetModuleHandleA("opengl32.dll")}), freed);
}

TEST(OpenGlRecordNoDll, AnUnloadableDllLeavesTheRecordEmpty)
{
    ASSERT_EQ(1, LoadOpenGl());
    GlEntryPoints loaded = glEntryPoints;
    glEntryPoints = GlEntryPoints{};
    {
        ImportPatch refuse("KERNEL32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&RefusedLoadLibraryExW));
        ASSERT_TRUE(refuse.ok());
        EXPECT_EQ(0, LoadOpenGl());
    }
    EXPECT_TRUE(RecordIsEmpty());
    glEntryPoints = loaded;
}

// Functions the hand-written record lacked, called by their own names: each
// reaches the driver, which reports the state back.
TEST_F(GlContextTest, FunctionsBeyondTheOldRecordReachTheDriver)
{
    glShadeModel(GL_FLAT);
    EXPECT_EQ(GL_FLAT, Integer(GL_SHADE_MODEL));
    glCullFace(GL_FRONT);
    EXPECT_EQ(GL_FRONT, Integer(GL_CULL_FACE_MODE));
    glFrontFace(GL_CW);
    EXPECT_EQ(GL_CW, Integer(GL_FRONT_FACE));
    glScissor(1, 2, 3, 4);
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(1, box[0]);
    EXPECT_EQ(4, box[3]);
    glPointSize(3.0f);
    GLfloat size = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(3.0f, size);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(GL_LINE, modes[0]);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    EXPECT_EQ(GL_LINEAR, Integer(GL_FOG_MODE));
    HDC current = wglGetCurrentDC();
    EXPECT_EQ(window_.deviceContext, current);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// A function of a later version, fetched once the context is current and
// called through its registry type.
TEST_F(GlContextTest, GetGlProcReachesALaterVersionTyped)
{
    PFNGLGENBUFFERSPROC genBuffers = GetGlProc<PFNGLGENBUFFERSPROC>("glGenBuffers");
    PFNGLBINDBUFFERPROC bindBuffer = GetGlProc<PFNGLBINDBUFFERPROC>("glBindBuffer");
    PFNGLISBUFFERPROC isBuffer = GetGlProc<PFNGLISBUFFERPROC>("glIsBuffer");
    PFNGLDELETEBUFFERSPROC deleteBuffers = GetGlProc<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
    ASSERT_NE(nullptr, genBuffers);
    ASSERT_NE(nullptr, bindBuffer);
    ASSERT_NE(nullptr, isBuffer);
    ASSERT_NE(nullptr, deleteBuffers);
    GLuint buffer = 0;
    genBuffers(1, &buffer);
    ASSERT_NE(0u, buffer);
    bindBuffer(GL_ARRAY_BUFFER, buffer);
    EXPECT_EQ(static_cast<GLint>(buffer), Integer(GL_ARRAY_BUFFER_BINDING));
    EXPECT_EQ(GL_TRUE, isBuffer(buffer));
    bindBuffer(GL_ARRAY_BUFFER, 0);
    deleteBuffers(1, &buffer);
    EXPECT_EQ(GL_FALSE, isBuffer(buffer));
    EXPECT_NE(nullptr, GetGlProc<PFNWGLSWAPINTERVALEXTPROC>("wglSwapIntervalEXT"));
    EXPECT_EQ(nullptr, GetGlProc<PFNGLGENBUFFERSPROC>("glNoSuchFunctionAnywhere"));
}

// Every answer that some Windows driver gives for a name it lacks comes back null.
TEST_F(GlContextTest, GetGlProcTakesEachSentinelAsMissing)
{
    for (INT_PTR sentinel : {0, 1, 2, 3, -1}) {
        GdiGenericDriver gdi(kGdiGenericVersion, kGdiGenericExtensions, sentinel);
        ASSERT_TRUE(gdi.ok());
        EXPECT_EQ(nullptr, GetGlProc<PFNGLACTIVETEXTUREARBPROC>("glActiveTextureARB")) << sentinel;
        EXPECT_EQ(1, gdi.missingLookups()) << sentinel;
    }
}

}  // namespace
