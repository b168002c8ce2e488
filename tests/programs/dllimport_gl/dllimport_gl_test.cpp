// GL code declared __declspec(dllimport), linked unchanged: every import-table
// pointer such code calls through holds the toolkit's own function of that
// name, and a back end built as they are elsewhere (its own WINGDIAPI before
// <GL/gl.h>, prototypes of its own) draws through them in a real context.
// The program imports no opengl32.dll (walkdemo_check_imports).
#include <vector>

#include "backend.h"
#include "gl/gl_test_support.h"
#include "import_addresses.h"

namespace {

const int kSize = 64;  // GlContextTest's window

std::vector<NamedAddress> ToolkitAddresses()
{
    std::vector<NamedAddress> addresses;
#define WALKDEMO_OPENGL32_ENTRY(result, name, parameters, arguments) \
    addresses.push_back(NamedAddress{#name, reinterpret_cast<void*>(&::name)});
#include "gl/generated/opengl32_entries.inc"
#undef WALKDEMO_OPENGL32_ENTRY
    return addresses;
}

TEST(DllimportDeclarations, EveryImportPointerHoldsTheToolkitsFunction)
{
    const std::vector<NamedAddress> imported = ImportedAddresses();
    const std::vector<NamedAddress> own = ToolkitAddresses();
    ASSERT_EQ(own.size(), imported.size());
    HMODULE program = GetModuleHandleA(NULL);
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i].address, imported[i].address) << own[i].name << " reached through dllimport is another function";
        // The toolkit's function lies in the program itself, not in a DLL.
        HMODULE holder = NULL;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<const char*>(imported[i].address), &holder);
        EXPECT_EQ(program, holder) << imported[i].name << " is not the program's own";
    }
}

class DllimportBackend : public GlContextTest {};

void ExpectRgb(int x, int y, int r, int g, int b)
{
    const std::vector<unsigned char> p = PixelAt(x, y);
    EXPECT_EQ(r, p[0]) << "red at (" << x << ", " << y << ")";
    EXPECT_EQ(g, p[1]) << "green at (" << x << ", " << y << ")";
    EXPECT_EQ(b, p[2]) << "blue at (" << x << ", " << y << ")";
}

// Doubles and floats among the arguments: on x86 each call pops what its
// stdcall name says, so a pointer of the wrong function would leave the
// stack off and the colours and corners wrong.
TEST_F(DllimportBackend, DrawsThroughItsOwnWingdiapi)
{
    BackendDrawRectangle(kSize, kSize, 0.0f, 0.0f, 1.0f, 16.0, 8.0, 48.0, 40.0, 1.0, 0.0, 0.0);
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    ExpectRgb(2, 2, 0, 0, 255);
    ExpectRgb(16, 8, 255, 0, 0);
    ExpectRgb(47, 39, 255, 0, 0);
    ExpectRgb(48, 39, 0, 0, 255);
    ExpectRgb(47, 40, 0, 0, 255);
}

TEST_F(DllimportBackend, ClearsThroughItsOwnPrototypes)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(1, BackendClearBox(4, 4, 8, 8, 0.0f, 1.0f, 0.0f));
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    ExpectRgb(4, 4, 0, 255, 0);
    ExpectRgb(11, 11, 0, 255, 0);
    ExpectRgb(12, 11, 0, 0, 0);
    ExpectRgb(3, 4, 0, 0, 0);
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_SCISSOR_TEST));
}

}  // namespace
