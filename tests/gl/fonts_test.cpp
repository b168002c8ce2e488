// Display-list fonts on the real WGL conversion: which lists exist, how far
// text moves the raster position (a space included, which Wine's own lists
// do not advance), what draws and what does not, the GDI font request and
// its release, and the failure paths made real through the import table
// (GDI) and glEntryPoints (GL, WGL).
#include <stdio.h>
#include <string.h>

#include "gl/fonts.h"
#include "gl/gl_test_support.h"
#include "gl/overlay.h"
#include "core/app_state.h"

namespace {

typedef std::vector<unsigned char> Bytes;

const char* const kFace = "Courier New";
// The readout's monospaced face, and a proportional one (the system font):
// under Wine a proportional face's lists advance by the glyph bitmap's cell
// increment, which for some glyphs is a pixel off GetCharWidth32's width.
const char* const kFaces[] = {kFace, "Tahoma"};

// The tests compare raster positions, which are window coordinates, directly with the coordinates
// they pass in. That works because the projection spans 64 units each way, the same 64 x 64 area
// that Frame reads back.
class FontsTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        // glOrtho multiplies into the current matrix and no identity is loaded first, so this
        // relies on the projection still being the identity here.
        glOrtho(0.0, 64.0, 0.0, 64.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        Clear();
    }
    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Wine's conversion records the space's move as a null bitmap, which
    // llvmpipe refuses in a display list with GL_OUT_OF_MEMORY; that error
    // is the platform's and the only one allowed here.
    static void DrainPlatformErrors()
    {
        // glGetError hands out and clears one flag per call, so the loop runs until none is left.
        // An unexpected code fails the test but does not stop the draining.
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
            EXPECT_EQ(static_cast<GLenum>(GL_OUT_OF_MEMORY), error);
    }
    // Creates the font and clears the errors the conversion may leave. A failed creation comes
    // back as base 0 unchecked, so callers assert on it.
    static GLuint BitmapFont(int weight = FW_NORMAL, const char* face = kFace)
    {
        GLuint base = CreateBitmapFont(face, 12, weight);
        DrainPlatformErrors();
        return base;
    }
};

float RasterX()
{
    GLfloat position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    return position[0];
}

float RasterY()
{
    GLfloat position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    return position[1];
}

// While this is false, GL ignores glBitmap calls, so text neither draws nor moves.
bool RasterValid()
{
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    return valid == GL_TRUE;
}

// Reads the lower left 64 x 64 pixels as RGBA, bottom row first, 16384 bytes in all. The pack
// alignment stays at 1 afterwards.
Bytes Frame()
{
    Bytes pixels(64 * 64 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Alpha is left out of the test because Clear sets it to 1, which would make every background
// pixel count as lit.
int LitPixels(const Bytes& frame)
{
    int lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        lit += frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] != 0;
    return lit;
}

// A negative height asks GDI for that character height rather than cell height. The caller owns
// the font and must deselect it before deleting it.
HFONT CreateTestFont(int height, const char* face = kFace)
{
    return CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                       ANTIALIASED_QUALITY, 0, face);
}

// The advance WGL's conversion gives the glyph of ch in the font the toolkit
// requests: the cell increment of its GGO_BITMAP rendering.
int GdiWidth(HDC dc, int height, char ch, const char* face = kFace)
{
    // Each FIXED is written fraction first, so {0, 1} is 1.0 and the glyph is measured unscaled.
    static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    HFONT font = CreateTestFont(height, face);
    HGDIOBJ previous = SelectObject(dc, font);
    GLYPHMETRICS metrics;
    ZeroMemory(&metrics, sizeof(metrics));
    int width = -1;
    // With no buffer the call returns only the size needed and still fills the metrics. A blank
    // glyph such as the space may need 0 bytes, so success is judged against GDI_ERROR, not
    // against zero. The cast keeps codes from 128 up from being sign-extended into large character
    // numbers.
    if (GetGlyphOutlineA(dc, static_cast<unsigned char>(ch), GGO_BITMAP, &metrics, 0, NULL, &identity) != GDI_ERROR)
        width = metrics.gmCellIncX;
    // The old font goes back first, since a font still selected into a device context must not be
    // deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    return width;
}

}  // namespace

// Reserved names are empty lists (glIsList holds for all 256), so a filled
// list shows by its move: every code 0 to 254 advances by its GDI width, 255
// not at all.
TEST_F(FontsTest, BitmapFontFillsTheListsOfCodes0To254)
{
    HDC dc = window_.deviceContext;
    for (const char* face : kFaces) {
        SCOPED_TRACE(face);
        GLuint base = BitmapFont(FW_NORMAL, face);
        ASSERT_NE(0u, base);
        int widths[256];
        for (int k = 0; k < 256; ++k)
            widths[k] = GdiWidth(dc, 12, static_cast<char>(k), face);
        for (GLuint k = 0; k < 256; ++k) {
            EXPECT_TRUE(glIsList(base + k)) << k;
            glRasterPos2f(1.0f, 20.0f);
            glCallList(base + k);
            EXPECT_EQ(1.0f + (k < 255 ? widths[k] : 0), RasterX()) << k;
        }
        // Code 255 does have a width in GDI, so its zero move above shows an empty list and not a
        // glyph of no width.
        ASSERT_GT(widths[255], 0);
        DeleteFont(base);
        for (GLuint k = 0; k < 256; ++k)
            EXPECT_FALSE(glIsList(base + k)) << k;
    }
}

TEST_F(FontsTest, TextAdvancesByEachGlyphsWidthSpacesIncluded)
{
    HDC dc = window_.deviceContext;
    for (const char* face : kFaces) {
        SCOPED_TRACE(face);
        GLuint base = BitmapFont(FW_NORMAL, face);
        ASSERT_NE(0u, base);
        int a = GdiWidth(dc, 12, 'A', face);
        int b = GdiWidth(dc, 12, 'B', face);
        int space = GdiWidth(dc, 12, ' ', face);
        ASSERT_GT(a, 0);
        ASSERT_GT(space, 0);

        DrawTextAt(5.0f, 20.0f, base, "AB", 2);
        EXPECT_EQ(5.0f + a + b, RasterX());
        EXPECT_EQ(20.0f, RasterY());
        // The same string with a count of 1 stops after 'A': the count decides the length, not the
        // terminator.
        DrawTextAt(5.0f, 20.0f, base, "AB", 1);
        EXPECT_EQ(5.0f + a, RasterX());

        // Both strings hold two 'A's, so the difference of their end positions is the space alone,
        // whatever the glyph widths are.
        DrawTextAt(0.0f, 20.0f, base, "AA", 2);
        float together = RasterX();
        DrawTextAt(0.0f, 20.0f, base, "A A", 3);
        float apart = RasterX();
        EXPECT_EQ(static_cast<float>(space), apart - together);
        DeleteFont(base);
    }
}

TEST_F(FontsTest, WinesOwnSpaceListIsMendedAndInkedGlyphsDrawAsThePlatformDrawsThem)
{
    HDC dc = window_.deviceContext;
    for (const char* face : kFaces) {
        SCOPED_TRACE(face);
        HFONT font = CreateTestFont(12, face);
        HGDIOBJ previous = SelectObject(dc, font);
        GLuint raw = glGenLists(256);
        ASSERT_TRUE(wglUseFontBitmapsA(dc, 0, 255, raw));
        // Taken before the draining because reading the error clears it. The value is only
        // printed.
        GLenum conversionError = glGetError();
        DrainPlatformErrors();
        SelectObject(dc, previous);
        DeleteObject(font);
        glRasterPos2f(0.0f, 20.0f);
        // What the platform's space list does is printed and not asserted, as it depends on the
        // platform.
        glCallList(raw + ' ');
        printf("%s: platform space list advances %g, GDI width %d, conversion left GL error 0x%x\n", face,
               RasterX(), GdiWidth(dc, 12, ' ', face), conversionError);

        GLuint base = BitmapFont(FW_NORMAL, face);
        ASSERT_NE(0u, base);
        const char* const texts[] = {"A", "g", "Wq", "#@", "MAXzy"};
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            int count = static_cast<int>(strlen(text));
            // The colour must be set before glRasterPos2f, which latches it: glBitmap draws in the
            // raster position's colour, not in the current one.
            glColor3f(0.0f, 1.0f, 0.0f);
            Clear();
            glRasterPos2f(10.0f, 20.0f);
            glListBase(raw);
            glCallLists(count, GL_UNSIGNED_BYTE, text);
            float rawEnd = RasterX();
            Bytes platform = Frame();
            // Two blank frames would also compare equal, so the reference has to show ink before
            // the comparison means anything.
            ASSERT_GT(LitPixels(platform), 0);

            Clear();
            DrawTextAt(10.0f, 20.0f, base, text, count);
            EXPECT_EQ(rawEnd, RasterX());
            Bytes ours = Frame();
            EXPECT_TRUE(platform == ours);
            // glBitmap either writes a pixel in full or leaves it, so any pixel with green in it
            // must be pure green, without blended edges. ASSERT stops at the first bad pixel
            // instead of reporting thousands.
            for (size_t i = 0; i < ours.size(); i += 4)
                ASSERT_TRUE(ours[i + 1] == 0 || Bytes(&ours[i], &ours[i] + 4) == Bytes({0, 255, 0, 255}));
        }

        Clear();
        // Spaces must move the raster position without leaving ink.
        DrawTextAt(10.0f, 20.0f, base, "   ", 3);
        EXPECT_EQ(0, LitPixels(Frame()));
        glDeleteLists(raw, 256);
        DeleteFont(base);
    }
}

namespace {

typedef BOOL(WINAPI* UseFontBitmapsProc)(HDC, DWORD, DWORD, DWORD);
// BrokenInkedGlyphs calls through this pointer, so the test sets it after patching and before any
// font is created.
UseFontBitmapsProc realUseFontBitmaps = NULL;

// The platform's conversion, after which the lists of 'A' and 'g' draw a
// solid box and do not move: a platform that built inked glyphs wrong.
BOOL WINAPI BrokenInkedGlyphs(HDC dc, DWORD first, DWORD count, DWORD listBase)
{
    BOOL result = realUseFontBitmaps(dc, first, count, listBase);
    // Eight pixels take one byte per row; the three zero bytes pad each row to GL's default unpack
    // alignment of 4, giving 8 rows of 4 bytes.
    static const GLubyte box[8 * 4] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0,
                                       0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    const char broken[] = {'A', 'g'};
    for (char ch : broken) {
        // Compiling into an existing name replaces that list, so the platform's glyph is gone
        // while the other lists stay as converted.
        glNewList(listBase + static_cast<unsigned char>(ch), GL_COMPILE);
        glBitmap(8, 8, 0, 0, 0, 0, box);
        glEndList();
    }
    return result;
}

}  // namespace

TEST_F(FontsTest, InkedGlyphsThatDoNotAdvanceAreRebuiltFromGdi)
{
    HDC dc = window_.deviceContext;
    for (const char* face : kFaces) {
        SCOPED_TRACE(face);
        HFONT font = CreateTestFont(12, face);
        HGDIOBJ previous = SelectObject(dc, font);
        GLuint raw = glGenLists(256);
        // The reference lists are made before the patch goes in, so they hold the platform's own
        // glyphs.
        ASSERT_TRUE(wglUseFontBitmapsA(dc, 0, 255, raw));
        SelectObject(dc, previous);
        DeleteObject(font);
        DrainPlatformErrors();

        GLuint base = 0;
        {
            EntryPatch broken(glEntryPoints.wglUseFontBitmapsA, &BrokenInkedGlyphs);
            ASSERT_TRUE(broken.ok());
            realUseFontBitmaps = broken.original();
            base = BitmapFont(FW_NORMAL, face);
            ASSERT_NE(0u, base);
        }
        glColor3f(1.0f, 1.0f, 1.0f);
        Clear();
        glRasterPos2f(10.0f, 20.0f);
        glListBase(raw);
        // 'x' is not among the broken glyphs, so the string mixes rebuilt lists with one the
        // platform built.
        glCallLists(3, GL_UNSIGNED_BYTE, "Agx");
        float rawEnd = RasterX();
        Bytes platform = Frame();

        Clear();
        DrawTextAt(10.0f, 20.0f, base, "Agx", 3);
        EXPECT_EQ(rawEnd, RasterX());
        EXPECT_TRUE(platform == Frame());
        // Checks the reference itself against GDI, so the equal end positions above cannot come
        // from two sets of lists that both fail to move.
        EXPECT_EQ(10.0f + GdiWidth(dc, 12, 'A', face) + GdiWidth(dc, 12, 'g', face) + GdiWidth(dc, 12, 'x', face),
                  rawEnd);
        glDeleteLists(raw, 256);
        DeleteFont(base);
    }
}

TEST_F(FontsTest, MendingLeavesTheCallersStateAlone)
{
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3.0f, 4.0f, 0.0f);
    // The matrix mode, unpack alignment and list base are all set to values other than GL's
    // defaults (modelview, 4 and 0). Code that reset them to the defaults instead of restoring
    // them would be noticed.
    glMatrixMode(GL_TEXTURE);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    // The translation above puts this at (10, 13) in window coordinates. It comes after the colour
    // and the matrix because the raster position takes both in when it is set.
    glRasterPos2f(7.0f, 9.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glListBase(42);
    GLfloat projection[16], modelview[16], colour[4], raster[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);

    GLuint base = BitmapFont();
    ASSERT_NE(0u, base);

    // One buffer serves every query. Each memcmp takes its size from the saved array, so only four
    // floats count for the colour and the raster position.
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_EQ(0, memcmp(projection, after, sizeof(projection)));
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(0, memcmp(modelview, after, sizeof(modelview)));
    glGetFloatv(GL_CURRENT_COLOR, after);
    EXPECT_EQ(0, memcmp(colour, after, sizeof(colour)));
    glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
    EXPECT_EQ(0, memcmp(raster, after, sizeof(raster)));
    EXPECT_EQ(GL_TEXTURE, Integer(GL_MATRIX_MODE));
    EXPECT_EQ(1, Integer(GL_UNPACK_ALIGNMENT));
    EXPECT_EQ(42, Integer(GL_LIST_BASE));
    // A depth of 1 is the bottom of the stack, so every matrix pushed while making the font was
    // popped again.
    EXPECT_EQ(1, Integer(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(1, Integer(GL_MODELVIEW_STACK_DEPTH));
    glMatrixMode(GL_MODELVIEW);
    DeleteFont(base);
}

TEST_F(FontsTest, AFullAttributeStackIsLeftAsItWas)
{
    GLint max = Integer(GL_MAX_ATTRIB_STACK_DEPTH);
    // Fills the stack so that one more glPushAttrib raises GL_STACK_OVERFLOW. BitmapFont would
    // report that, since it tolerates only GL_OUT_OF_MEMORY.
    for (GLint i = 0; i < max; ++i)
        glPushAttrib(GL_CURRENT_BIT);
    // Set after the pushes, so it exists only as current state. A pop without a successful push
    // would replace it with the colour saved earlier.
    glColor3f(0.0f, 0.5f, 1.0f);
    GLuint base = BitmapFont();
    ASSERT_NE(0u, base);
    EXPECT_EQ(max, Integer(GL_ATTRIB_STACK_DEPTH));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(0.5f, colour[1]);
    for (GLint i = 0; i < max; ++i)
        glPopAttrib();
    DeleteFont(base);
}

TEST_F(FontsTest, Byte255ACountOfZeroAndBytesAbove127DrawNothing)
{
    // Holding 300 names while the font is made puts the base above them. Once they are deleted,
    // the names from base - 128 to base - 1 are free for this test.
    GLuint below = glGenLists(300);
    GLuint base = BitmapFont();
    ASSERT_NE(0u, base);
    ASSERT_GE(base, below + 300);
    glDeleteLists(below, 300);

    // As signed bytes these are -1, -128 and -63, which name lists just deleted. GL skips
    // undefined lists, so the position stays at 5.
    DrawTextAt(5.0f, 20.0f, base, "\xFF\x80\xC1", 3);
    EXPECT_EQ(5.0f, RasterX());
    DrawTextAt(6.0f, 20.0f, base, "ABC", 0);
    EXPECT_EQ(6.0f, RasterX());
    EXPECT_EQ(0, LitPixels(Frame()));

    // Signed bytes: 0xFF and 0x80 call the lists 1 and 128 below the base.
    // (llvmpipe drops a null bitmap from a display list, hence the byte.)
    const GLubyte none[4] = {0, 0, 0, 0};
    // This list moves the raster position by 7 and the one at base - 128 by 20, so the end
    // position tells which lists were called.
    glNewList(base - 1, GL_COMPILE);
    glBitmap(0, 0, 0, 0, 7, 0, none);
    glEndList();
    glNewList(base - 128, GL_COMPILE);
    glBitmap(0, 0, 0, 0, 20, 0, none);
    glEndList();
    DrawTextAt(5.0f, 20.0f, base, "\xFF\x80", 2);
    // 5 + 7 + 20 = 32.
    EXPECT_EQ(32.0f, RasterX());
    glRasterPos2f(1.0f, 20.0f);
    DrawListText(base, "\x80\xFF\xFF", 3);
    // DrawListText starts from the current raster position: 1 + 20 + 7 + 7 = 35.
    EXPECT_EQ(35.0f, RasterX());
    // The range ends at base - 1, just short of the font's own lists.
    glDeleteLists(base - 128, 128);
    DeleteFont(base);
}

TEST_F(FontsTest, RasterTextAtDepthZeroIsClippedInTheOverlay)
{
    GLuint base = BitmapFont();
    ASSERT_NE(0u, base);
    glColor3f(1.0f, 1.0f, 1.0f);
    BeginOrtho2D(64.0f, 64.0f);
    DrawTextAt(10.0f, 30.0f, base, "MW", 2);
    // The raster position is clipped like a vertex, and an invalid one makes glBitmap draw
    // nothing.
    EXPECT_FALSE(RasterValid());
    EXPECT_EQ(0, LitPixels(Frame()));

    glPushMatrix();
    // One unit along negative z brings the same text inside the overlay's depth range.
    glTranslatef(0.0f, 0.0f, -1.0f);
    DrawTextAt(10.0f, 30.0f, base, "MW", 2);
    EXPECT_TRUE(RasterValid());
    // 64 - 30 = 34: the overlay measures y from the top, while the raster position is in window
    // coordinates from the bottom.
    EXPECT_EQ(34.0f, RasterY());
    glPopMatrix();
    EndOrtho2D();
    EXPECT_GT(LitPixels(Frame()), 0);
    DeleteFont(base);
}

TEST_F(FontsTest, DeletingBaseZeroDoesNothing)
{
    GLuint base = BitmapFont();
    ASSERT_NE(0u, base);
    // Passed on to GL with a range of 256, base 0 would delete the names 1 to 255, which can
    // include this font's lists.
    DeleteFont(0);
    EXPECT_TRUE(glIsList(base));
    EXPECT_TRUE(glIsList(base + 254));
    DeleteFont(base);
}

namespace {

// The arguments of one CreateFontA call. The face is copied, as the caller's string need not
// outlive the call.
struct FontRequest {
    int height, width, escapement, orientation, weight;
    DWORD italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
    char face[64];
};

// The types must match the real functions in parameters and calling convention, because the fakes
// stand in for them and call through them.
typedef HFONT(WINAPI* CreateFontProc)(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                     DWORD, LPCSTR);
typedef BOOL(WINAPI* DeleteObjectProc)(HGDIOBJ);
typedef GLuint(APIENTRY* GenListsProc)(GLsizei);
typedef void(APIENTRY* DeleteListsProc)(GLuint, GLsizei);
typedef BOOL(WINAPI* UseFontOutlinesProc)(HDC, DWORD, DWORD, DWORD, FLOAT, FLOAT, int, LPGLYPHMETRICSFLOAT);

// The real functions, filled in by WatchedFontCalls. The fakes forward through these pointers, so
// none may be called before they are set.
CreateFontProc realCreateFont = NULL;
DeleteObjectProc realDeleteObject = NULL;
GenListsProc realGenLists = NULL;
DeleteListsProc realDeleteLists = NULL;
UseFontOutlinesProc realUseFontOutlines = NULL;

// The switches and records are globals because the fakes are plain functions with nowhere to carry
// state. They outlive a WatchedFontCalls object and are reset when the next one is made.
bool createFontFails = false;
bool genListsFails = false;
std::vector<FontRequest> fontRequests;
std::vector<HFONT> fontsMade;
GLuint listsReserved = 0;
std::vector<std::pair<GLuint, GLsizei>> listsDeleted;

struct FontDeletion {
    HGDIOBJ object;
    bool stillSelected;
    BOOL result;
};
std::vector<FontDeletion> fontDeletions;

struct OutlineCall {
    DWORD first, count, listBase;
    FLOAT deviation, extrusion;
    int format;
    LPGLYPHMETRICSFLOAT metrics;
    BOOL result;
};
std::vector<OutlineCall> outlineCalls;

HFONT WINAPI FakeCreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                            DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                            DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    // Recorded before the failure switch is looked at, so a refused request is seen too, while
    // fontsMade gets only fonts GDI was really asked to make.
    FontRequest request = {height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                           outPrecision, clipPrecision, quality, pitchAndFamily, {0}};
    lstrcpynA(request.face, face, sizeof(request.face));
    fontRequests.push_back(request);
    if (createFontFails)
        return NULL;
    HFONT font = realCreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face);
    fontsMade.push_back(font);
    return font;
}

BOOL WINAPI FakeDeleteObject(HGDIOBJ object)
{
    // Has to be read before the deletion. It compares with the font selected in appState's device
    // context, so it notices only a font selected there.
    bool selected = GetCurrentObject(appState.deviceContext, OBJ_FONT) == object;
    BOOL result = realDeleteObject(object);
    fontDeletions.push_back(FontDeletion{object, selected, result});
    return result;
}

GLuint APIENTRY FakeGenLists(GLsizei range)
{
    // 0 is glGenLists' own answer on failure. listsReserved keeps its earlier value here.
    if (genListsFails)
        return 0;
    listsReserved = realGenLists(range);
    return listsReserved;
}

void APIENTRY FakeDeleteLists(GLuint list, GLsizei range)
{
    listsDeleted.push_back(std::make_pair(list, range));
    realDeleteLists(list, range);
}

BOOL WINAPI FakeUseFontOutlines(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                                FLOAT extrusion, int format, LPGLYPHMETRICSFLOAT metrics)
{
    BOOL result = realUseFontOutlines(dc, first, count, listBase, deviation, extrusion, format, metrics);
    outlineCalls.push_back(OutlineCall{first, count, listBase, deviation, extrusion, format, metrics, result});
    return result;
}

// Every GDI and WGL call of font creation watched, and optionally failed.
class WatchedFontCalls {
public:
    WatchedFontCalls()
        : createFont_("GDI32.dll", "CreateFontA", reinterpret_cast<void*>(&FakeCreateFont)),
          deleteObject_("GDI32.dll", "DeleteObject", reinterpret_cast<void*>(&FakeDeleteObject)),
          genLists_(glEntryPoints.glGenLists, &FakeGenLists),
          deleteLists_(glEntryPoints.glDeleteLists, &FakeDeleteLists),
          useFontOutlines_(glEntryPoints.wglUseFontOutlinesA, &FakeUseFontOutlines)
    {
        // The patches are already in place from the initialiser list, so the real pointers are
        // stored at once, before any code under test runs.
        realCreateFont = createFont_.original<CreateFontProc>();
        realDeleteObject = deleteObject_.original<DeleteObjectProc>();
        realGenLists = genLists_.original();
        realDeleteLists = deleteLists_.original();
        realUseFontOutlines = useFontOutlines_.original();
        createFontFails = false;
        genListsFails = false;
        fontRequests.clear();
        fontsMade.clear();
        listsReserved = 0;
        listsDeleted.clear();
        fontDeletions.clear();
        outlineCalls.clear();
    }
    // Must be checked before the records are used: with a patch not in place its record would stay
    // empty, and checks that nothing was called would pass without meaning.
    bool ok() const
    {
        return createFont_.ok() && deleteObject_.ok() && genLists_.ok() && deleteLists_.ok() &&
               useFontOutlines_.ok();
    }

private:
    ImportPatch createFont_;
    ImportPatch deleteObject_;
    EntryPatch<decltype(glEntryPoints.glGenLists)> genLists_;
    EntryPatch<decltype(glEntryPoints.glDeleteLists)> deleteLists_;
    EntryPatch<decltype(glEntryPoints.wglUseFontOutlinesA)> useFontOutlines_;
};

}  // namespace

TEST_F(FontsTest, TheGdiFontIsRequestedAsFixedAndDeletedOnceDeselected)
{
    HDC dc = window_.deviceContext;
    HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    GLuint base = 0;
    {
        WatchedFontCalls watched;
        ASSERT_TRUE(watched.ok());
        // A weight other than the helper's default shows that the argument reaches GDI.
        base = BitmapFont(FW_BOLD);
        ASSERT_NE(0u, base);
        ASSERT_EQ(1u, fontRequests.size());
        const FontRequest& r = fontRequests[0];
        EXPECT_EQ(-12, r.height);
        EXPECT_EQ(0, r.width);
        EXPECT_EQ(0, r.escapement);
        EXPECT_EQ(0, r.orientation);
        EXPECT_EQ(FW_BOLD, r.weight);
        EXPECT_EQ(0u, r.italic + r.underline + r.strikeOut);
        EXPECT_EQ(static_cast<DWORD>(ANSI_CHARSET), r.charSet);
        EXPECT_EQ(static_cast<DWORD>(OUT_OUTLINE_PRECIS), r.outPrecision);
        EXPECT_EQ(static_cast<DWORD>(CLIP_DEFAULT_PRECIS), r.clipPrecision);
        EXPECT_EQ(static_cast<DWORD>(ANTIALIASED_QUALITY), r.quality);
        // Zero is DEFAULT_PITCH with FF_DONTCARE, so the request itself does not demand a fixed
        // pitch; that is left to the face name.
        EXPECT_EQ(0u, r.pitchAndFamily);
        EXPECT_STREQ(kFace, r.face);
        ASSERT_EQ(1u, fontsMade.size());
        ASSERT_EQ(1u, fontDeletions.size());
        EXPECT_EQ(static_cast<HGDIOBJ>(fontsMade[0]), fontDeletions[0].object);
        EXPECT_FALSE(fontDeletions[0].stillSelected);
        EXPECT_TRUE(fontDeletions[0].result);
        // The returned base is the first reserved name itself, with no offset.
        EXPECT_EQ(listsReserved, base);
        EXPECT_TRUE(listsDeleted.empty());
    }
    EXPECT_EQ(before, GetCurrentObject(dc, OBJ_FONT));
    // GetObjectType returns 0 for a handle that is no longer valid, which confirms the deletion
    // from GDI's side.
    EXPECT_EQ(0u, GetObjectType(fontsMade[0]));
    DeleteFont(base);
}

TEST_F(FontsTest, FailuresReleaseTheListNamesAndReturnZero)
{
    for (int outline = 0; outline < 2; ++outline) {
        SCOPED_TRACE(outline ? "outline" : "bitmap");
        WatchedFontCalls watched;
        ASSERT_TRUE(watched.ok());
        // First failure: the names are reserved, then GDI gives no font. All 256 names must be
        // released, and with no font there is nothing to convert or delete.
        createFontFails = true;
        GLuint base = outline ? CreateOutlineFont(kFace, 12, WGL_FONT_POLYGONS, FW_NORMAL)
                              : CreateBitmapFont(kFace, 12, FW_NORMAL);
        EXPECT_EQ(0u, base);
        ASSERT_NE(0u, listsReserved);
        ASSERT_EQ(1u, listsDeleted.size());
        EXPECT_EQ(listsReserved, listsDeleted[0].first);
        EXPECT_EQ(256, listsDeleted[0].second);
        EXPECT_TRUE(outlineCalls.empty());
        EXPECT_TRUE(fontDeletions.empty());

        // The watcher clears its records only when constructed, so the second failure in the same
        // pass needs them emptied by hand.
        fontRequests.clear();
        listsDeleted.clear();
        createFontFails = false;
        // Second failure: without names, no font may be requested and no list deleted.
        genListsFails = true;
        base = outline ? CreateOutlineFont(kFace, 12, WGL_FONT_LINES, FW_NORMAL)
                       : CreateBitmapFont(kFace, 12, FW_NORMAL);
        EXPECT_EQ(0u, base);
        EXPECT_TRUE(fontRequests.empty());
        EXPECT_TRUE(listsDeleted.empty());
    }
}

TEST_F(FontsTest, OutlineFontsOfBothFormatsMakeListsThatDraw)
{
    const int formats[] = {WGL_FONT_LINES, WGL_FONT_POLYGONS};
    for (int format : formats) {
        SCOPED_TRACE(format == WGL_FONT_LINES ? "lines" : "polygons");
        GLuint base = 0;
        {
            WatchedFontCalls watched;
            ASSERT_TRUE(watched.ok());
            base = CreateOutlineFont(kFace, 12, format, FW_NORMAL);
            ASSERT_NE(0u, base);
            DrainPlatformErrors();
            ASSERT_EQ(1u, outlineCalls.size());
            const OutlineCall& call = outlineCalls[0];
            EXPECT_EQ(0u, call.first);
            EXPECT_EQ(255u, call.count);
            EXPECT_EQ(base, call.listBase);
            EXPECT_EQ(0.001f, call.deviation);
            EXPECT_EQ(0.2f, call.extrusion);
            EXPECT_EQ(format, call.format);
            EXPECT_EQ(nullptr, call.metrics);
            // The result is printed, not asserted; the checks on the lists below decide whether
            // the conversion worked.
            printf("wglUseFontOutlinesA format %d returned %d\n", format, call.result);
            ASSERT_EQ(1u, fontDeletions.size());
            EXPECT_FALSE(fontDeletions[0].stillSelected);
        }
        EXPECT_TRUE(glIsList(base + 'M'));

        // Glyphs come in em units: an "M" fills most of a unit square.
        glMatrixMode(GL_PROJECTION);
        // The fixture's 64-unit projection has to go first, as glOrtho multiplies. The new view is
        // 1.5 em across, about 43 pixels to the em in a 64-pixel viewport.
        glLoadIdentity();
        glOrtho(-0.25, 1.25, -0.5, 1.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1.0f, 1.0f, 1.0f);
        Clear();
        DrawListText(base, "M", 1);
        GLfloat modelview[16];
        // Outline lists advance by translating the modelview matrix, not by moving the raster
        // position. Matrices are stored by columns, so elements 12 and 13 are the x and y
        // translation.
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        printf("outline 'M' advances the modelview by %g em, lights %d pixels\n", modelview[12],
               LitPixels(Frame()));
        EXPECT_GT(modelview[12], 0.3f);
        EXPECT_LT(modelview[12], 1.0f);
        EXPECT_EQ(0.0f, modelview[13]);
        EXPECT_GT(LitPixels(Frame()), 20);
        // DrawListText leaves the list base set to the font's base.
        EXPECT_EQ(static_cast<GLint>(base), Integer(GL_LIST_BASE));
        Clear();
        // Removes the advance of the "M", so any movement below comes from the two calls that
        // follow.
        glLoadIdentity();
        DrawListText(base, "\xFF", 1);
        // As a signed byte 0xFF names the list below the base, so the reserved but unfilled list
        // 255 is called directly as well.
        glCallList(base + 255);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        EXPECT_EQ(0.0f, modelview[12]);
        EXPECT_EQ(0, LitPixels(Frame()));
        DeleteFont(base);
    }
}
