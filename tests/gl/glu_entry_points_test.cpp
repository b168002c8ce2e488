// The record of glu32.dll's entry points against the real DLL: every line of
// the list has its slot filled with that very export, the DLL is loaded from
// System32 by the first GLU call, gluPerspective reaches it and makes what
// glFrustum makes, and without the DLL or one entry point the calls do
// nothing and give their documented answers, with one attempt to load only.
#include <string.h>

#include <string>
#include <vector>

#include "gl/gl_test_support.h"
#include "gl/glu_entry_points.h"

namespace {

std::vector<GLfloat> Projection()
{
    std::vector<GLfloat> m(16, 0.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

std::vector<GLfloat> Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void ExpectNear(const std::vector<GLfloat>& expected, const std::vector<GLfloat>& seen)
{
    ASSERT_EQ(expected.size(), seen.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], seen[i], 1e-6) << "element " << i;
}

// The record made empty for a test and put back afterwards, as a process
// that has not called GLU yet has it.
class FreshGluRecord {
public:
    FreshGluRecord() : saved_(gluEntryPoints) { gluEntryPoints = GluEntryPoints{}; }
    ~FreshGluRecord() { gluEntryPoints = saved_; }

private:
    GluEntryPoints saved_;
};

TEST(GluRecord, EverySlotHoldsItsOwnExportOfTheSystemDll)
{
    ASSERT_EQ(1, LoadGlu());
    HMODULE module = gluEntryPoints.module;
    ASSERT_TRUE(IsLoadedSystemDll("glu32.dll", module));
#define WALKDEMO_GLU_ENTRY(result, name, parameters, arguments, answer)                              \
    {                                                                                                \
        void* bits = NULL;                                                                           \
        memcpy(&bits, &gluEntryPoints.name, sizeof(bits));                                           \
        EXPECT_NE(nullptr, bits) << #name;                                                           \
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, #name)), bits) << #name " holds another"; \
    }
#include "gl/glu_entries.inc"
#undef WALKDEMO_GLU_ENTRY
}

TEST(GluRecord, TheFirstCallLoadsTheDll)
{
    FreshGluRecord fresh;
    const char* version = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    ASSERT_NE(nullptr, version);
    EXPECT_EQ('1', version[0]) << version;
    EXPECT_EQ(GetModuleHandleA("glu32.dll"), gluEntryPoints.module);
    EXPECT_NE(nullptr, gluEntryPoints.gluPerspective);
}

// LoadLibraryExW that refuses every DLL and counts the attempts, and
// GetProcAddress without one name: both in this program's import table.
int loadAttempts = 0;
const char* hiddenName = NULL;
decltype(&GetProcAddress) realGetProcAddress = NULL;

HMODULE WINAPI RefusedLoadLibraryExW(LPCWSTR, HANDLE, DWORD)
{
    ++loadAttempts;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
}

FARPROC WINAPI GetProcAddressWithout(HMODULE module, LPCSTR name)
{
    if (HIWORD(reinterpret_cast<UINT_PTR>(name)) != 0 && strcmp(name, hiddenName) == 0)
        return NULL;
    return realGetProcAddress(module, name);
}

typedef GlContextTest GluCallTest;

TEST_F(GluCallTest, GluPerspectiveMakesWhatGlFrustumMakes)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -0.5, 0.5, 1.0, 10.0);
    std::vector<GLfloat> frustum = Projection();
    glLoadIdentity();
    // Half-height 0.5 and half-width 1 at distance 1: tan(fovy / 2) = 0.5.
    gluPerspective(2.0 * 26.56505117707799, 2.0, 1.0, 10.0);
    ExpectNear(frustum, Projection());
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(GluCallTest, WithoutTheDllEveryCallGivesItsAnswerAndLoadsOnce)
{
    FreshGluRecord fresh;
    loadAttempts = 0;
    ImportPatch refuse("KERNEL32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&RefusedLoadLibraryExW));
    ASSERT_TRUE(refuse.ok());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 1.0, 10.0);
    gluOrtho2D(0.0, 8.0, 0.0, 6.0);
    ExpectNear(Identity(), Projection());
    glMatrixMode(GL_MODELVIEW);
    EXPECT_STREQ("", reinterpret_cast<const char*>(gluErrorString(GLU_INVALID_ENUM)));
    EXPECT_STREQ("", reinterpret_cast<const char*>(gluGetString(GLU_VERSION)));
    EXPECT_EQ(nullptr, gluNewQuadric());
    EXPECT_EQ(nullptr, gluNewTess());
    unsigned char texels[4 * 4 * 4] = {};
    EXPECT_EQ(GLU_OUT_OF_MEMORY, gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels));
    GLdouble model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLint viewport[4] = {0, 0, 64, 64};
    GLdouble x = -1, y = -1, z = -1;
    EXPECT_EQ(GL_FALSE, gluProject(0, 0, 0, model, model, viewport, &x, &y, &z));
    EXPECT_EQ(-1, x);
    EXPECT_EQ(0, LoadGlu());
    EXPECT_EQ(1, loadAttempts);
    EXPECT_EQ(nullptr, gluEntryPoints.module);
}

TEST_F(GluCallTest, AMissingEntryPointDoesNothingAndTheRestWork)
{
    FreshGluRecord fresh;
    hiddenName = "gluPerspective";
    {
        ImportPatch hide("KERNEL32.dll", "GetProcAddress", reinterpret_cast<void*>(&GetProcAddressWithout));
        ASSERT_TRUE(hide.ok());
        realGetProcAddress = hide.original<decltype(&GetProcAddress)>();
        ASSERT_EQ(1, LoadGlu());
    }
    EXPECT_EQ(nullptr, gluEntryPoints.gluPerspective);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 1.0, 10.0);
    ExpectNear(Identity(), Projection());
    glOrtho(0.0, 8.0, 0.0, 6.0, -1.0, 1.0);
    std::vector<GLfloat> ortho = Projection();
    glLoadIdentity();
    gluOrtho2D(0.0, 8.0, 0.0, 6.0);
    ExpectNear(ortho, Projection());
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace
