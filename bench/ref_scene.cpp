// The demo's frame as bare GL calls. The readout texts are those of the
// start position with no input, the camera is the identity that heading 0
// and pitch 0 give, and the calls follow the demo's order one for one.
#include "ref_scene.h"

#include <GL/gl.h>

static const char* const kLines[11] = {
    "Pos X: 0",       "Pos Y: 0",        "Pos Z: 0",         "Mouse X: 0",
    "Mouse Y: 0",     "Mouse Z: 0",      "Left Button: 0",   "Right Button: 0",
    "Middle Button: 0", "Cam_Heading: 0", "Cam_Pitch: 0",
};

// The camera at heading 0 and pitch 0 is the identity rotation.
static const GLfloat kCamera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// 0 means no lists: glGenLists never returns 0 when it succeeds, and CleanupReferenceScene relies
// on that.
static GLuint fontBase;
static int lineLengths[11];

static HDC referenceDc;

static void SetUpGl(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Half the height of the near plane. At distance 0.01 the slope is 0.005 / 0.01 = 0.5, a
    // vertical view of about 53 degrees; for 800 x 600, right is about 0.00667. The height must
    // not be 0.
    double top = 0.0049999998882413;
    double right = top * ((double)width / (double)height);
    glFrustum(-right, right, -top, top, 0.01, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

static int CreateReadoutFont()
{
    fontBase = glGenLists(256);
    if (fontBase == 0)
        return 0;
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_OUTLINE_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, "Courier New");
    if (font == NULL)
        return 0;
    HGDIOBJ previous = SelectObject(referenceDc, font);
    // Builds lists for codes 0 to 254 from the font selected in the device context, so the font
    // must be selected first and a GL context must be current. The lists keep the glyph bitmaps,
    // so the font can be deleted afterwards.
    wglUseFontBitmapsA(referenceDc, 0, 255, fontBase);
    SelectObject(referenceDc, previous);
    DeleteObject(font);
    for (int i = 0; i < 11; ++i)
        lineLengths[i] = lstrlenA(kLines[i]);
    return 1;
}

// Draws a cube of edge 2 around the current origin. Each face's corners run counter-clockwise seen
// from outside; with culling on, a reversed order would make that face vanish.
static void DrawCube(float a)
{
    glBegin(GL_QUADS);
    glColor3f(a, 0.2f, 0.3f);
    glVertex3f(1, 1, -1), glVertex3f(-1, 1, -1), glVertex3f(-1, 1, 1), glVertex3f(1, 1, 1);
    glVertex3f(1, -1, 1), glVertex3f(-1, -1, 1), glVertex3f(-1, -1, -1), glVertex3f(1, -1, -1);
    glColor3f(0.2f, a, 0.5f);
    glVertex3f(1, 1, 1), glVertex3f(-1, 1, 1), glVertex3f(-1, -1, 1), glVertex3f(1, -1, 1);
    glVertex3f(1, -1, -1), glVertex3f(-1, -1, -1), glVertex3f(-1, 1, -1), glVertex3f(1, 1, -1);
    glColor3f(0.4f, 0.6f, a);
    glVertex3f(-1, 1, 1), glVertex3f(-1, 1, -1), glVertex3f(-1, -1, -1), glVertex3f(-1, -1, 1);
    glVertex3f(1, 1, -1), glVertex3f(1, 1, 1), glVertex3f(1, -1, 1), glVertex3f(1, -1, -1);
    glEnd();
}

void DrawReferenceScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glMatrixMode(GL_MODELVIEW);
    // The pushes here are undone in reverse after the text. The projection is set only once, in
    // SetUpGl, so a missing pop would leave the floor and cubes in the overlay's projection.
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 800.0, 600.0, 0.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -1.0f);
    // glRasterPos captures the current colour, so the colour has to be set before the first line's
    // position.
    glColor3f(0.4f, 0.8f, 0.3f);
    for (int i = 0; i < 11; ++i) {
        glRasterPos2f(0.0f, (float)(10 + 12 * i));
        // Each character code is added to the base: 'P' is 80 and calls list fontBase + 80.
        glListBase(fontBase);
        glCallLists(lineLengths[i], GL_BYTE, kLines[i]);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    glPushMatrix();
    glLoadMatrixf(kCamera);
    glBegin(GL_QUADS);
    glColor3f(0.5333f, 0.0f, 0.0f);
    glVertex3f(-100.0f, -1.01f, -100.0f);
    glVertex3f(-100.0f, -1.01f, 100.0f);
    glVertex3f(100.0f, -1.01f, 100.0f);
    glVertex3f(100.0f, -1.01f, -100.0f);
    glEnd();
    glTranslatef(0.0f, 0.0f, 0.0f);
    glTranslatef(-2.0f, 0.0f, -4.0f);
    DrawCube(0.0f);
    // Relative to the first cube: -2 + 4 puts the second at x = 2, still at z = -4.
    glTranslatef(4.0f, 0.0f, 0.0f);
    DrawCube(0.0f);
    glPopMatrix();
}

void DrawReferenceFrame()
{
    DrawReferenceScene();
    SwapBuffers(referenceDc);
}

int InitReferenceScene(HDC deviceContext, int width, int height)
{
    // Stored first because CreateReadoutFont selects its font into this device context, and
    // DrawReferenceFrame later swaps it.
    referenceDc = deviceContext;
    SetUpGl(width, height);
    return CreateReadoutFont();
}

void CleanupReferenceScene()
{
    if (fontBase != 0)
        glDeleteLists(fontBase, 256);
    fontBase = 0;
}

