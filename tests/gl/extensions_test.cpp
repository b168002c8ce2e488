// Extension discovery against the real driver, and against substitute
// extension strings where the driver cannot show a case (trailing space,
// text after the terminating NUL, a missing entry point).
#include <string.h>

#include <string>

#include "core/system_library.h"
#include "gl/extensions.h"
#include "gl/gl_test_support.h"

namespace {

typedef const GLubyte*(APIENTRY* GetStringProc)(GLenum);
typedef PROC(WINAPI* GetProcAddressProc)(LPCSTR);

// Filled by the SubstituteLists constructor from its patches. The fakes forward through these
// pointers, so they can run only after that.
GetStringProc realGetString = NULL;
GetProcAddressProc realGetProcAddress = NULL;
// Borrowed pointers: the buffers behind them must outlive every HasExtension or LoadExtensions
// call made under the patch. NULL is a legal value and stands for a string query that fails.
const char* substituteGlList = NULL;
const char* substituteWglList = NULL;
bool wglEntryPresent = true;
// NULL-terminated array of names to report as missing; NULL itself hides nothing.
const char* const* hiddenEntryPoints = NULL;
int wglLookups = 0;
int wglListCalls = 0;
HDC wglListDc = NULL;

const GLubyte* APIENTRY FakeGetString(GLenum name)
{
    // Only the extension list is replaced; any other string query still gets the driver's answer.
    if (name == GL_EXTENSIONS)
        return reinterpret_cast<const GLubyte*>(substituteGlList);
    return realGetString(name);
}

const char* WINAPI FakeGetExtensionsString(HDC dc)
{
    ++wglListCalls;
    wglListDc = dc;
    return substituteWglList;
}

PROC WINAPI FakeGetProcAddress(LPCSTR name)
{
    // Answered before the hidden names are looked at, so wglEntryPresent alone decides this
    // lookup. It is counted even when the answer is NULL.
    if (strcmp(name, "wglGetExtensionsStringARB") == 0) {
        ++wglLookups;
        return wglEntryPresent ? ProcCast<PROC>(&FakeGetExtensionsString) : NULL;
    }
    for (const char* const* hidden = hiddenEntryPoints; hidden != NULL && *hidden != NULL; ++hidden) {
        if (strcmp(name, *hidden) == 0)
            return NULL;
    }
    return realGetProcAddress(name);
}

typedef HDC(WINAPI* GetDCProc)(HWND);
typedef int(WINAPI* ReleaseDCProc)(HWND, HDC);
GetDCProc realGetDC = NULL;
ReleaseDCProc realReleaseDC = NULL;
std::vector<HDC> screenDcsTaken;
std::vector<HDC> screenDcsReleased;

HDC WINAPI FakeGetDC(HWND window)
{
    HDC dc = realGetDC(window);
    // Only a DC asked for with a NULL window, the screen's, is recorded; DCs of real windows pass
    // through uncounted.
    if (window == NULL)
        screenDcsTaken.push_back(dc);
    return dc;
}

int WINAPI FakeReleaseDC(HWND window, HDC dc)
{
    if (window == NULL)
        screenDcsReleased.push_back(dc);
    return realReleaseDC(window, dc);
}

// Both extension strings replaced for the lifetime of the object.
class SubstituteLists {
public:
    // The patches go in first, as members, and the body then saves the originals the fakes need.
    // It also resets wglEntryPresent and hiddenEntryPoints, so a test that wants other values must
    // set them after constructing the object.
    SubstituteLists(const char* glList, const char* wglList)
        : getString_(glEntryPoints.glGetString, &FakeGetString),
          getProcAddress_(glEntryPoints.wglGetProcAddress, &FakeGetProcAddress),
          getDC_("USER32.dll", "GetDC", reinterpret_cast<void*>(&FakeGetDC)),
          releaseDC_("USER32.dll", "ReleaseDC", reinterpret_cast<void*>(&FakeReleaseDC))
    {
        realGetString = getString_.original();
        realGetProcAddress = getProcAddress_.original();
        realGetDC = getDC_.original<GetDCProc>();
        realReleaseDC = releaseDC_.original<ReleaseDCProc>();
        substituteGlList = glList;
        substituteWglList = wglList;
        wglEntryPresent = true;
        hiddenEntryPoints = NULL;
        ResetCounts();
    }
    bool ok() const { return getString_.ok() && getProcAddress_.ok() && getDC_.ok() && releaseDC_.ok(); }
    // Clears the records only. The substitute lists and wglEntryPresent keep their values, so a
    // test can change one condition at a time between calls.
    static void ResetCounts()
    {
        wglLookups = 0;
        wglListCalls = 0;
        wglListDc = NULL;
        screenDcsTaken.clear();
        screenDcsReleased.clear();
    }

private:
    EntryPatch<decltype(glEntryPoints.glGetString)> getString_;
    EntryPatch<decltype(glEntryPoints.wglGetProcAddress)> getProcAddress_;
    ImportPatch getDC_;
    ImportPatch releaseDC_;
};

class ExtensionsTest : public GlContextTest {};

}  // namespace

TEST_F(ExtensionsTest, DriverListGivesWholeNamesOnlyAndWglNamesOnTheSecondPass)
{
    // These two checks make the later ones meaningful: the WGL name is not in the GL string, so
    // finding it proves that the WGL list was searched too.
    std::string glList = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(std::string::npos, glList.find("GL_ARB_texture_cube_map"));
    ASSERT_EQ(std::string::npos, glList.find("WGL_ARB_pixel_format"));

    EXPECT_EQ(1, HasExtension("GL_ARB_texture_cube_map"));
    // The first 14 characters are "GL_ARB_texture", which a plain substring search would find
    // inside the longer name.
    EXPECT_EQ(0, HasExtension(std::string("GL_ARB_texture_cube_map").substr(0, 14).c_str()));
    EXPECT_EQ(0, HasExtension("GL_ARB_texture_cube_map_extra"));
    EXPECT_EQ(0, HasExtension("gl_arb_texture_cube_map"));
    EXPECT_EQ(1, HasExtension("WGL_ARB_pixel_format"));
    EXPECT_EQ(0, HasExtension("WGL_EXT_swap_control_tear"));
    EXPECT_EQ(0, HasExtension(NULL));
    EXPECT_EQ(0, HasExtension(""));
}

struct ListCase {
    const char* list;  // may hold text after its terminating NUL
    // Counts the bytes past an embedded NUL as well: "GL_A GL_BB\0GL_C" gives 10 + 1 + 4 + 1 = 16.
    size_t listBytes;
    const char* name;
    int expected;
};

// Expands to two initialisers, list and listBytes. It needs a string literal, since sizeof on a
// pointer would give the pointer's size.
#define LIST(text) text, sizeof(text)

// GL_B and GL_BBB differ from GL_BB by one character in length, to catch prefix matches either
// way. "GL_A GL_BB" spans two tokens, so it is no name, and the gap between two spaces must not
// match the empty name.
static const ListCase kListCases[] = {
    {LIST("GL_A GL_BB"), "GL_BB", 1},
    {LIST("GL_A GL_BB "), "GL_BB", 1},
    {LIST("GL_A GL_BB"), "GL_A", 1},
    {LIST("GL_A GL_BB"), "GL_B", 0},
    {LIST("GL_A GL_BB"), "GL_BBB", 0},
    {LIST("GL_A GL_BB"), "GL_A GL_BB", 0},
    {LIST("GL_A GL_BB\0GL_C"), "GL_C", 0},
    {LIST("GL_A GL_BB \0GL_C"), "GL_C", 0},
    {LIST("GL_A GL_BB \0 GL_C"), "GL_C", 0},
    {LIST(""), "GL_A", 0},
    {LIST("GL_A  GL_BB"), "GL_BB", 1},
    {LIST("GL_A  GL_BB"), "", 0},
};

TEST_F(ExtensionsTest, SubstituteListsAreWalkedTokenByTokenToTheirEnd)
{
    for (const ListCase& c : kListCases) {
        // Copied by byte count, because a copy that stopped at the first NUL would drop the text
        // behind it. Declared before the patch object, so it is destroyed after it.
        std::vector<char> glList(c.list, c.list + c.listBytes);
        SubstituteLists lists(glList.data(), "");
        ASSERT_TRUE(lists.ok());
        EXPECT_EQ(c.expected, HasExtension(c.name)) << "list \"" << c.list << "\" name \"" << c.name << "\"";
        // The same list given as the WGL list is walked the same way.
        substituteGlList = "";
        // With the GL list empty, a match can come only from the WGL list.
        substituteWglList = glList.data();
        EXPECT_EQ(c.expected, HasExtension(c.name)) << "WGL list \"" << c.list << "\" name \"" << c.name << "\"";
    }
}

TEST_F(ExtensionsTest, WglListIsFetchedOncePerCallOnlyWhenTheGlListHasNoMatch)
{
    SubstituteLists lists("GL_A GL_B", "WGL_X WGL_Y");
    ASSERT_TRUE(lists.ok());

    EXPECT_EQ(1, HasExtension("GL_B"));
    // A match in the GL list ends the search before the WGL entry point is even looked up.
    EXPECT_EQ(0, wglLookups);
    EXPECT_EQ(0u, screenDcsTaken.size());

    EXPECT_EQ(1, HasExtension("WGL_Y"));
    EXPECT_EQ(1, wglLookups);
    EXPECT_EQ(1, wglListCalls);
    ASSERT_EQ(1u, screenDcsTaken.size());
    // The DC handed to the WGL function is the one taken from the screen, and the same one is
    // given back.
    EXPECT_EQ(wglListDc, screenDcsTaken[0]);
    ASSERT_EQ(1u, screenDcsReleased.size());
    EXPECT_EQ(screenDcsTaken[0], screenDcsReleased[0]);

    SubstituteLists::ResetCounts();
    EXPECT_EQ(0, HasExtension("WGL_Z"));
    EXPECT_EQ(1, wglLookups);
    EXPECT_EQ(1, wglListCalls);
    EXPECT_EQ(1u, screenDcsTaken.size());
    EXPECT_EQ(1u, screenDcsReleased.size());

    SubstituteLists::ResetCounts();
    wglEntryPresent = false;
    EXPECT_EQ(0, HasExtension("WGL_Y"));
    EXPECT_EQ(1, wglLookups);
    // The lookup comes before GetDC, so without the entry point there is no DC to release.
    EXPECT_EQ(0u, screenDcsTaken.size());

    SubstituteLists::ResetCounts();
    wglEntryPresent = true;
    substituteWglList = NULL;
    EXPECT_EQ(0, HasExtension("WGL_Y"));
    // The DC must be released even when the WGL function returns no string.
    EXPECT_EQ(1u, screenDcsReleased.size());

    SubstituteLists::ResetCounts();
    // substituteWglList is still NULL from the step above, so here both lists are missing.
    substituteGlList = NULL;
    EXPECT_EQ(0, HasExtension("WGL_Y"));
}

TEST_F(ExtensionsTest, LoadFillsTheRecordFromTheDriver)
{
    LoadExtensions();
    EXPECT_NE(nullptr, reinterpret_cast<void*>(glExtensions.glMultiTexCoord2fARB));
    EXPECT_NE(nullptr, reinterpret_cast<void*>(glExtensions.glMultiTexCoord3fARB));
    EXPECT_NE(nullptr, reinterpret_cast<void*>(glExtensions.glActiveTextureARB));
    EXPECT_NE(nullptr, reinterpret_cast<void*>(glExtensions.glCompressedTexImage2DARB));
    EXPECT_EQ(1, glExtensions.hasMultitexture);
    EXPECT_EQ(1, glExtensions.hasCubeMap);
    EXPECT_EQ(1, glExtensions.hasGenerateMipmap);
    EXPECT_EQ(1, glExtensions.hasTextureCompression);
    // OpenGL's initial value for this hint is GL_DONT_CARE, so GL_NICEST shows that LoadExtensions
    // set it.
    EXPECT_EQ(GL_NICEST, Integer(GL_GENERATE_MIPMAP_HINT_SGIS));
}

// The zero expectations after the first load need a record whose flags start at 0, since loading
// raises flags and does not lower them.
TEST_F(ExtensionsTest, FlagsRestOnTheStringsAndEntryPointsAloneAndAreNeverCleared)
{
    static const char* const kNoCompressedUpload[] = {"glCompressedTexImage2DARB", NULL};
    {
        SubstituteLists lists("GL_ARB_texture_compression", "");
        ASSERT_TRUE(lists.ok());
        // Set after the constructor, which resets it to NULL.
        hiddenEntryPoints = kNoCompressedUpload;
        LoadExtensions();
    }
    // Compression follows the string alone: the flag is up although its entry point is NULL.
    // Multitexture follows the entry points alone: it is up although the list does not name it.
    EXPECT_EQ(1, glExtensions.hasTextureCompression);
    EXPECT_EQ(nullptr, reinterpret_cast<void*>(glExtensions.glCompressedTexImage2DARB));
    EXPECT_EQ(1, glExtensions.hasMultitexture);
    EXPECT_EQ(0, glExtensions.hasCubeMap);
    EXPECT_EQ(0, glExtensions.hasGenerateMipmap);
    EXPECT_EQ(GL_DONT_CARE, Integer(GL_GENERATE_MIPMAP_HINT_SGIS));

    static const char* const kNoActiveTexture[] = {"glActiveTextureARB", NULL};
    {
        SubstituteLists lists("GL_ARB_multitexture", "");
        ASSERT_TRUE(lists.ok());
        hiddenEntryPoints = kNoActiveTexture;
        LoadExtensions();
    }
    // Entry points are fetched anew, flags stay raised.
    EXPECT_EQ(nullptr, reinterpret_cast<void*>(glExtensions.glActiveTextureARB));
    // No longer hidden, so the second load finds it again.
    EXPECT_NE(nullptr, reinterpret_cast<void*>(glExtensions.glCompressedTexImage2DARB));
    EXPECT_EQ(1, glExtensions.hasMultitexture);
    EXPECT_EQ(1, glExtensions.hasTextureCompression);

    // Any one of the three multitexture entry points missing: no multitexture.
    const char* const multitextureEntryPoints[] = {"glMultiTexCoord2fARB", "glMultiTexCoord3fARB",
                                                   "glActiveTextureARB"};
    for (const char* missing : multitextureEntryPoints) {
        SCOPED_TRACE(missing);
        const char* const hidden[] = {missing, NULL};
        // Without this reset, the multitexture flag raised by the loads above would survive and
        // hide the effect of the missing entry point.
        glExtensions = GlExtensions{};
        {
            SubstituteLists lists("GL_ARB_multitexture GL_ARB_texture_cube_map", "");
            ASSERT_TRUE(lists.ok());
            hiddenEntryPoints = hidden;
            LoadExtensions();
        }
        // The list names GL_ARB_multitexture, yet one missing function of the three keeps the flag
        // down, while the cube map flag needs only its name.
        EXPECT_EQ(0, glExtensions.hasMultitexture);
        EXPECT_EQ(1, glExtensions.hasCubeMap);
        EXPECT_EQ(0, glExtensions.hasTextureCompression);
    }
}
