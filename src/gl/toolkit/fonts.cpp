// Display-list fonts. A font is the base of 256 consecutive lists; lists
// base + 0 to base + 254 hold the glyphs of codes 0 to 254, filled by WGL from
// a GDI font selected into the main window's device context (appState). The
// GDI font lives only while the lists are built; the caller keeps the base
// and deletes the lists with DeleteFont while the context is current.
#include "gl/fonts.h"

#include "core/app_state.h"
#include "gl/internal/row_flip.h"

static const GLsizei kListCount = 256;
static const DWORD kGlyphCount = 255;

// Em-height units of the outline conversion, held as 32-bit floats.
static const float kOutlineDeviation = 0.001f;
static const float kOutlineExtrusion = 0.2f;

// Far enough left of any window that probe glyphs draw nothing on screen,
// small enough that whole-pixel advances stay exact in a float.
static const float kProbeParkX = -65536.0f;

static HFONT CreateGdiFont(const char* faceName, int height, int weight)
{
    return CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                       ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName);
}

static GLint GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

static const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The advance the platform's conversion gives the list of code ch: the cell
// increment of the glyph's GGO_BITMAP rendering, which is what
// wglUseFontBitmaps records. For a proportional face it can be a pixel off
// the width GetCharWidth32 reports (under Wine 7 against 8 for Tahoma's or
// Liberation Sans' 'A' at 12 pixels), so a list that advances by it is right
// as it stands. -1 when GDI cannot render the glyph.
static int ConversionAdvance(HDC dc, UINT ch)
{
    GLYPHMETRICS metrics;
    ZeroMemory(&metrics, sizeof(metrics));
    if (GetGlyphOutlineA(dc, ch, GGO_BITMAP, &metrics, 0, NULL, &kIdentity) == GDI_ERROR)
        return -1;
    return metrics.gmCellIncX;
}

// Builds list `list` anew from the glyph GDI renders for code ch, advancing
// by `advance` pixels. A glyph without pixels (a space) is a bare move.
static void RebuildGlyphList(HDC dc, GLuint list, UINT ch, int advance)
{
    GLYPHMETRICS metrics;
    ZeroMemory(&metrics, sizeof(metrics));
    DWORD bytes = GetGlyphOutlineA(dc, ch, GGO_BITMAP, &metrics, 0, NULL, &kIdentity);
    unsigned char* bits = NULL;
    DWORD rowBytes = ((metrics.gmBlackBoxX + 31) / 32) * 4;
    if (bytes != GDI_ERROR && bytes != 0 && metrics.gmBlackBoxY != 0 && rowBytes * metrics.gmBlackBoxY <= bytes) {
        bits = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
        if (bits != NULL && GetGlyphOutlineA(dc, ch, GGO_BITMAP, &metrics, bytes, bits, &kIdentity) == GDI_ERROR) {
            GlobalFree(bits);
            bits = NULL;
        }
    }

    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glNewList(list, GL_COMPILE);
    if (bits != NULL) {
        // glBitmap wants rows bottom first; GGO_BITMAP gives them top first,
        // each padded to 4 bytes, which GL_UNPACK_ALIGNMENT 4 reads as they are.
        FlipRows(bits, rowBytes, metrics.gmBlackBoxY);
        GLsizei width = static_cast<GLsizei>(metrics.gmBlackBoxX);
        GLsizei height = static_cast<GLsizei>(metrics.gmBlackBoxY);
        glBitmap(width, height, static_cast<GLfloat>(-metrics.gmptGlyphOrigin.x),
                 static_cast<GLfloat>(height - metrics.gmptGlyphOrigin.y), static_cast<GLfloat>(advance), 0.0f,
                 bits);
    } else {
        // llvmpipe refuses a null bitmap in a display list (GL_OUT_OF_MEMORY,
        // nothing recorded) even at size 0, so the move gets a dummy byte.
        static const GLubyte kNoPixels[4] = {0, 0, 0, 0};
        glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(advance), 0.0f, kNoPixels);
    }
    glEndList();
    glPopClientAttrib();
    if (bits != NULL)
        GlobalFree(bits);
}

// Under Wine on llvmpipe the lists of glyphs without pixels (the space, the
// no-break space) come out empty: the conversion records their move as a
// null bitmap, which the driver rejects with GL_OUT_OF_MEMORY, and
// "Pos X: 0" reads "PosX:0". Each list is run once, all in a row from one
// parked raster position, and its advance compared with the width GDI
// reports for the selected font (one call for all codes); a list that
// disagrees with it and with the conversion's own advance for that glyph is
// rebuilt, moving by the conversion's advance. Where the platform builds the
// lists right, nothing changes. The caller's matrices and raster position are put back;
// no matrix stack is used, so none can overflow.
// The lists run in selection mode, where a bitmap moves the raster position
// but draws nothing: drawn, even parked off the window, each glyph made
// llvmpipe draw a textured quad, about 12 ms for the whole font at start-up.
static void MendGlyphAdvances(HDC dc, GLuint listBase)
{
    INT widths[kGlyphCount];
    if (!GetCharWidth32A(dc, 0, kGlyphCount - 1, widths))
        return;
    // A push on a full attribute stack would be dropped and the pop after it
    // would take the caller's entry.
    if (GetInteger(GL_ATTRIB_STACK_DEPTH) >= GetInteger(GL_MAX_ATTRIB_STACK_DEPTH) ||
        GetInteger(GL_CLIENT_ATTRIB_STACK_DEPTH) >= GetInteger(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH))
        return;

    GLfloat projection[16];
    GLfloat modelview[16];
    glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    static GLuint selectionHits[4];
    int selecting = GetInteger(GL_RENDER_MODE) == GL_RENDER;
    if (selecting) {
        glSelectBuffer(4, selectionHits);
        glRenderMode(GL_SELECT);
    }

    // A list's move is the difference of the raster positions around it, so
    // a glyph costs glIsList, glCallList and one read: under Wine every GL
    // call crosses into the driver's side of the process, and a fresh start
    // for each glyph (seven calls) made the check 0.7 ms slower. A rebuilt
    // list is compiled, not run, and leaves the raster position where it was.
    // From -65536 the sum of 255 whole-pixel advances stays exact in a float.
    glRasterPos2f(0.0f, 0.0f);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    GLfloat position[4];
    if (valid) {
        glBitmap(0, 0, 0.0f, 0.0f, kProbeParkX, 0.0f, NULL);
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    }
    for (DWORD ch = 0; valid && ch < kGlyphCount; ++ch) {
        GLuint list = listBase + ch;
        if (!glIsList(list))
            continue;
        GLfloat before = position[0];
        glCallList(list);
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        GLfloat moved = position[0] - before;
        if (moved == static_cast<GLfloat>(widths[ch]))
            continue;
        int advance = ConversionAdvance(dc, ch);
        if (advance < 0)
            advance = widths[ch];
        if (moved != static_cast<GLfloat>(advance))
            RebuildGlyphList(dc, list, ch, advance);
    }

    if (selecting)
        glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview);
    glPopAttrib();
}

// Reserves the lists, builds them from a GDI font on the main window's device
// context and drops the GDI font again. outlineFormat < 0 asks for bitmaps.
static GLuint CreateListFont(const char* faceName, int height, int weight, int outlineFormat)
{
    GLuint listBase = glGenLists(kListCount);
    if (listBase == 0)
        return 0;
    HFONT font = CreateGdiFont(faceName, height, weight);
    if (font == NULL) {
        DeleteFont(listBase);
        return 0;
    }
    HDC dc = appState.deviceContext;
    HGDIOBJ previous = SelectObject(dc, font);
    if (outlineFormat < 0) {
        if (wglUseFontBitmapsA(dc, 0, kGlyphCount, listBase))
            MendGlyphAdvances(dc, listBase);
    } else {
        wglUseFontOutlinesA(dc, 0, kGlyphCount, listBase, kOutlineDeviation, kOutlineExtrusion, outlineFormat,
                            NULL);
    }
    // Putting the earlier font back first: a GDI object still selected into
    // a device context is not freed by DeleteObject.
    if (previous != NULL && previous != HGDI_ERROR)
        SelectObject(dc, previous);
    DeleteObject(font);
    return listBase;
}

GLuint CreateBitmapFont(const char* faceName, int height, int weight)
{
    return CreateListFont(faceName, height, weight, -1);
}

GLuint CreateOutlineFont(const char* faceName, int height, int format, int weight)
{
    // The conversion loads glu32.dll by name unless it is loaded already
    // (core/system_library.h): where LoadSystemLibrary could not load it, no
    // conversion may run.
    if (GetModuleHandleW(L"glu32.dll") == NULL)
        return 0;
    return CreateListFont(faceName, height, weight, format);
}

void DeleteFont(GLuint listBase)
{
    if (listBase != 0)
        glDeleteLists(listBase, kListCount);
}

// GL_BYTE: bytes 0x80 to 0xFF call the lists 128 to 1 below the base, which
// hold nothing unless the caller made them.
void DrawListText(GLuint listBase, const char* text, int count)
{
    glListBase(listBase);
    glCallLists(count, GL_BYTE, text);
}

// A bitmap font draws in the colour current when the raster position is set.
void DrawTextAt(float x, float y, GLuint listBase, const char* text, int count)
{
    glRasterPos2f(x, y);
    glListBase(listBase);
    glCallLists(count, GL_BYTE, text);
}
