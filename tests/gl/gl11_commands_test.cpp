// OpenGL 1.1 as a program's own code calls it, through the toolkit's record
// of entry points and never through an import of opengl32.dll: shading,
// lines and points, polygon modes, culling, fog, materials and colour
// material, client-side arrays, scissor, stipples, clip planes, masks and
// logic operations, texture sub-uploads, and matrices multiplied in. Each
// group draws into its own 16 x 16 cell of the hidden window, in that cell's
// coordinates (glOrtho(0, 16, 0, 16, -1, 1), so a unit is a pixel), inside
// glPushAttrib/glPushClientAttrib, and a few of its pixels are read back.
#include <math.h>

#include <string>

#include "gl/gl_test_support.h"
#include "math/quat.h"

namespace {

const int kCell = 16;
// The clear colour, bytes that survive the float round trip exactly.
const unsigned char kBackground[3] = {0x20, 0x40, 0x60};

struct Probe {
    int x, y;           // in the cell, pixels from its lower left corner
    unsigned char rgb[3];
    int tolerance;      // per channel
};

struct Group {
    const char* name;
    int cellX, cellY;   // the cell's lower left corner in the window
    void (*draw)(int cellX, int cellY);
    Probe probes[5];
    int probeCount;
};

void Quad(float x0, float y0, float x1, float y1, float z = 0.0f)
{
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

// Flat shading takes a quad's last vertex colour for all of it; smooth
// shading blends the four; two one-pixel rectangles in the upper corners.
void DrawShading(int, int)
{
    static const GLubyte blue[3] = {0, 0, 255};
    static const GLfloat corner[2] = {0.0f, 16.0f};
    glShadeModel(GL_FLAT);
    glBegin(GL_QUADS);
    glColor3ub(255, 0, 0);
    glVertex2i(0, 0);
    glColor4ub(0, 255, 0, 255);
    glVertex2f(8.0f, 0.0f);
    glColor3ubv(blue);
    glVertex2f(8.0f, 16.0f);
    glColor3ub(255, 255, 0);
    glVertex2fv(corner);
    glEnd();
    glShadeModel(GL_SMOOTH);
    glBegin(GL_QUADS);
    glColor3ub(255, 0, 0);
    glVertex2i(8, 0);
    glColor3ub(255, 0, 0);
    glVertex2i(16, 0);
    glColor3ub(0, 0, 255);
    glVertex2i(16, 16);
    glColor3ub(0, 0, 255);
    glVertex2i(8, 16);
    glEnd();
    glColor3ub(255, 255, 255);
    glRecti(0, 15, 1, 16);
    glRectf(15.0f, 15.0f, 16.0f, 16.0f);
}

// A 5-pixel wide line at y 3.5 (rows 1 to 5), a 6-pixel point at (8, 11)
// (columns 5 to 10, rows 8 to 13), and a stippled line at y 14.5 whose
// pattern 0x00FF lights its first 8 pixels only.
void DrawLinesAndPoints(int, int)
{
    glColor3ub(255, 255, 255);
    glLineWidth(5.0f);
    glBegin(GL_LINES);
    glVertex2f(0.0f, 3.5f);
    glVertex2f(16.0f, 3.5f);
    glEnd();
    glPointSize(6.0f);
    glBegin(GL_POINTS);
    glVertex2f(8.0f, 11.0f);
    glEnd();
    glLineWidth(1.0f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x00FF);
    glBegin(GL_LINES);
    glVertex2f(0.0f, 14.5f);
    glVertex2f(16.0f, 14.5f);
    glEnd();
}

// The outline of a quad on pixel centres; the edge flag leaves its top edge out.
void DrawPolygonMode(int, int)
{
    glColor3ub(255, 255, 255);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glBegin(GL_QUADS);
    glVertex2f(2.5f, 2.5f);
    glVertex2f(13.5f, 2.5f);
    glEdgeFlag(GL_FALSE);
    glVertex2f(13.5f, 13.5f);
    glEdgeFlag(GL_TRUE);
    glVertex2f(2.5f, 13.5f);
    glEnd();
}

// Clockwise quads are front faces here and the front is culled: the left
// (counter-clockwise) quad shows, the right one does not.
void DrawCulling(int, int)
{
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glColor3ub(255, 0, 255);
    Quad(0.0f, 0.0f, 8.0f, 16.0f);
    glBegin(GL_QUADS);
    glVertex2f(8.0f, 0.0f);
    glVertex2f(8.0f, 16.0f);
    glVertex2f(16.0f, 16.0f);
    glVertex2f(16.0f, 0.0f);
    glEnd();
}

// Linear fog from eye distance 0.25 to 0.75 towards blue (the defaults are
// exponential fog, 0 to 1, towards black): white at distance 0.5 comes out
// half blue, at 0.375 a quarter.
void DrawFog(int, int)
{
    static const GLfloat blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0.25f);
    glFogf(GL_FOG_END, 0.75f);
    glFogfv(GL_FOG_COLOR, blue);
    glHint(GL_FOG_HINT, GL_NICEST);
    glColor3ub(255, 255, 255);
    Quad(0.0f, 0.0f, 8.0f, 16.0f, -0.5f);
    Quad(8.0f, 0.0f, 16.0f, 16.0f, -0.375f);
}

// One white directional light head-on and no ambient light: a surface shows
// its diffuse colour, plus its emission on the right.
void DrawMaterials(int, int)
{
    static const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const GLfloat towardsViewer[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    static const GLfloat diffuse[4] = {0.8f, 0.2f, 0.2f, 1.0f};
    static const GLfloat emission[4] = {0.0f, 0.0f, 0.4f, 1.0f};
    static const GLfloat normal[3] = {0.0f, 0.0f, 1.0f};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glMaterialfv(GL_FRONT, GL_AMBIENT, none);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, none);
    glMaterialf(GL_FRONT, GL_SHININESS, 10.0f);
    glNormal3fv(normal);
    Quad(0.0f, 0.0f, 8.0f, 16.0f);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    Quad(8.0f, 0.0f, 16.0f, 16.0f);
}

// The current colour as the diffuse material under the same light.
void DrawColorMaterial(int, int)
{
    static const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const GLfloat towardsViewer[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glMaterialfv(GL_FRONT, GL_AMBIENT, none);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glColor3ub(0, 255, 0);
    glNormal3f(0.0f, 0.0f, 1.0f);
    Quad(0.0f, 0.0f, 16.0f, 16.0f);
}

// Two flat quads from client-side vertex and colour arrays.
void DrawArrays(int, int)
{
    static const GLfloat vertices[8][2] = {{0, 0}, {8, 0}, {8, 16}, {0, 16}, {8, 0}, {16, 0}, {16, 16}, {8, 16}};
    static const GLubyte colors[8][4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255},
                                         {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    glDrawArrays(GL_QUADS, 0, 8);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// One interleaved colour-and-position array drawn twice: two triangles by
// index with glDrawElements on the left, one vertex at a time with
// glArrayElement on the right.
const GLfloat kInterleaved[8][6] = {
    {1, 1, 0, 0, 0, 0},   {1, 1, 0, 8, 0, 0},   {1, 1, 0, 8, 16, 0},  {1, 1, 0, 0, 16, 0},
    {0, 1, 1, 8, 0, 0},   {0, 1, 1, 16, 0, 0},  {0, 1, 1, 16, 16, 0}, {0, 1, 1, 8, 16, 0},
};
void DrawElements(int, int)
{
    static const GLushort indices[6] = {0, 1, 2, 0, 2, 3};
    glInterleavedArrays(GL_C3F_V3F, 0, kInterleaved);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
    glBegin(GL_QUADS);
    for (int i = 4; i < 8; ++i)
        glArrayElement(i);
    glEnd();
}

// A clear and a quad over the whole cell, both cut to the 8 x 8 box in its middle.
void DrawScissor(int cellX, int cellY)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(cellX + 4, cellY + 4, 8, 8);
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 0, 0);
    Quad(0.0f, 0.0f, 16.0f, 8.0f);
}

// The math's rotation by 90 degrees about z multiplied in: a square right
// of the centre lands below it, since the matrix turns by the conjugate.
void DrawMultMatrix(int, int)
{
    Quat q;
    Matrix4 m;
    QuatFromAxisAngle(q, 0.0f, 0.0f, 1.0f, 90.0f);
    QuatToMatrix(q, m);
    glTranslatef(8.0f, 8.0f, 0.0f);
    glMultMatrixf(m.m);
    glColor3ub(0, 255, 255);
    Quad(2.0f, -2.0f, 6.0f, 2.0f);
}

// A red 4 x 4 texture whose upper right 2 x 2 texels are replaced with
// green by glTexSubImage2D, drawn from a texture-coordinate array.
void DrawTexSubImage(int, int)
{
    static const GLfloat vertices[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    static const GLfloat texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    unsigned char red[4 * 4 * 4];
    unsigned char green[2 * 2 * 4];
    for (int i = 0; i < 16; ++i) {
        red[i * 4 + 0] = 255, red[i * 4 + 1] = 0, red[i * 4 + 2] = 0, red[i * 4 + 3] = 255;
        if (i < 4)
            green[i * 4 + 0] = 0, green[i * 4 + 1] = 255, green[i * 4 + 2] = 0, green[i * 4 + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 2, 2, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, green);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_QUADS, 0, 4);
    glDeleteTextures(1, &texture);
}

// White through a mask without green on the left; XOR of 0xF0 0x0F 0x33
// with the background on the right.
void DrawMasks(int, int)
{
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    glColor3ub(255, 255, 255);
    Quad(0.0f, 0.0f, 8.0f, 16.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor3ub(0xF0, 0x0F, 0x33);
    Quad(8.0f, 0.0f, 16.0f, 16.0f);
}

// A checkerboard stipple, aligned to the window: pixels whose coordinates
// add up to an odd number are drawn.
void DrawPolygonStipple(int, int)
{
    GLubyte pattern[32 * 4];
    for (int row = 0; row < 32; ++row)
        for (int b = 0; b < 4; ++b)
            pattern[row * 4 + b] = row % 2 == 0 ? 0x55 : 0xAA;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_POLYGON_STIPPLE);
    glPolygonStipple(pattern);
    glColor3ub(255, 255, 255);
    Quad(0.0f, 0.0f, 16.0f, 16.0f);
}

// The clip plane x >= 8 keeps the right half of a quad over the cell.
void DrawClipPlane(int, int)
{
    static const GLdouble plane[4] = {1.0, 0.0, 0.0, -8.0};
    glClipPlane(GL_CLIP_PLANE0, plane);
    glEnable(GL_CLIP_PLANE0);
    glColor3ub(255, 128, 0);
    Quad(0.0f, 0.0f, 16.0f, 16.0f);
}

#define BG {0x20, 0x40, 0x60}
const Group kGroups[] = {
    {"flat and smooth shading", 0, 0, DrawShading,
     {{4, 8, {255, 255, 0}, 0},
      {12, 1, {231, 0, 24}, 3},
      {12, 14, {24, 0, 231}, 3},
      {0, 15, {255, 255, 255}, 0},
      {15, 15, {255, 255, 255}, 0}},
     5},
    {"line width, point size, line stipple", 16, 0, DrawLinesAndPoints,
     {{8, 2, {255, 255, 255}, 0},
      {8, 7, BG, 0},
      {6, 9, {255, 255, 255}, 0},
      {3, 14, {255, 255, 255}, 0},
      {12, 14, BG, 0}},
     5},
    {"polygon mode and edge flag", 32, 0, DrawPolygonMode,
     {{8, 2, {255, 255, 255}, 0}, {2, 8, {255, 255, 255}, 0}, {8, 8, BG, 0}, {8, 13, BG, 0}}, 4},
    {"cull face and front face", 48, 0, DrawCulling, {{4, 8, {255, 0, 255}, 0}, {12, 8, BG, 0}}, 2},
    {"linear fog", 0, 16, DrawFog, {{4, 8, {128, 128, 255}, 3}, {12, 8, {191, 191, 255}, 3}}, 2},
    {"materials and light model", 16, 16, DrawMaterials, {{4, 8, {204, 51, 51}, 3}, {12, 8, {204, 51, 153}, 3}}, 2},
    {"colour material", 32, 16, DrawColorMaterial, {{8, 8, {0, 255, 0}, 2}}, 1},
    {"vertex and colour arrays, glDrawArrays", 48, 16, DrawArrays, {{4, 8, {255, 0, 0}, 0}, {12, 8, {0, 0, 255}, 0}}, 2},
    {"interleaved arrays, glDrawElements, glArrayElement", 0, 32, DrawElements,
     {{2, 13, {255, 255, 0}, 0}, {5, 2, {255, 255, 0}, 0}, {12, 8, {0, 255, 255}, 0}}, 3},
    {"scissor", 16, 32, DrawScissor, {{8, 10, {255, 255, 0}, 0}, {8, 6, {255, 0, 0}, 0}, {2, 2, BG, 0}, {13, 8, BG, 0}},
     4},
    {"glMultMatrixf with the math's rotation", 32, 32, DrawMultMatrix,
     {{8, 4, {0, 255, 255}, 0}, {12, 8, BG, 0}, {8, 12, BG, 0}}, 3},
    {"glTexSubImage2D and a texture-coordinate array", 48, 32, DrawTexSubImage,
     {{4, 4, {255, 0, 0}, 0}, {12, 4, {255, 0, 0}, 0}, {12, 12, {0, 255, 0}, 0}}, 3},
    {"colour mask and logic op", 0, 48, DrawMasks, {{4, 8, {255, 0x40, 255}, 0}, {12, 8, {0xD0, 0x4F, 0x53}, 0}}, 2},
    {"polygon stipple", 16, 48, DrawPolygonStipple, {{8, 8, BG, 0}, {9, 8, {255, 255, 255}, 0}}, 2},
    {"clip plane", 32, 48, DrawClipPlane, {{4, 8, BG, 0}, {12, 8, {255, 128, 0}, 0}}, 2},
};
#undef BG

class Gl11CommandsTest : public GlContextTest {};

std::string Rgb(const std::vector<unsigned char>& p)
{
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

}  // namespace

// Every group draws what its commands promise, leaves no GL error and, once
// its attributes are popped, the next group the default state.
TEST_F(Gl11CommandsTest, EachGroupDrawsItsPixels)
{
    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.name);
        glClearColor(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glViewport(g.cellX, g.cellY, kCell, kCell);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, kCell, 0.0, kCell, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        g.draw(g.cellX, g.cellY);
        glPopClientAttrib();
        glPopAttrib();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        for (int i = 0; i < g.probeCount; ++i) {
            const Probe& p = g.probes[i];
            const std::vector<unsigned char> seen = PixelAt(g.cellX + p.x, g.cellY + p.y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(p.rgb[c], seen[c], p.tolerance)
                    << "pixel (" << p.x << ", " << p.y << ") of the cell is " << Rgb(seen) << ", channel " << c;
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

// What the commands set reads back through the getters the record also holds.
TEST_F(Gl11CommandsTest, StateReadsBack)
{
    GLfloat shininess = -1.0f;
    glMaterialf(GL_FRONT, GL_SHININESS, 10.0f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(10.0f, shininess);

    static const GLdouble plane[4] = {1.0, 2.0, 3.0, 4.0};
    GLdouble seenPlane[4] = {0, 0, 0, 0};
    glClipPlane(GL_CLIP_PLANE1, plane);
    glGetClipPlane(GL_CLIP_PLANE1, seenPlane);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(plane[i], seenPlane[i]);

    GLvoid* pointer = NULL;
    glInterleavedArrays(GL_C3F_V3F, 0, kInterleaved);
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    EXPECT_EQ(static_cast<const void*>(&kInterleaved[0][3]), pointer);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &pointer);
    EXPECT_EQ(static_cast<const void*>(&kInterleaved[0][0]), pointer);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);

    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(GL_LINE, modes[0]);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    EXPECT_EQ(GL_FRONT, Integer(GL_CULL_FACE_MODE));
    EXPECT_EQ(GL_CW, Integer(GL_FRONT_FACE));
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
}

// The double-precision matrix commands agree with the single-precision ones
// and with the math: glRotated by -90 about z gives the modelview matrix
// that glMultMatrixf of QuatToMatrix(90 degrees about z) gives, and
// glLoadMatrixd, glTranslated and glScaled compose as glLoadMatrixf,
// glTranslatef and glScalef do.
TEST_F(Gl11CommandsTest, MatrixCommandsAgreeWithTheMath)
{
    Quat q;
    Matrix4 rotation;
    QuatFromAxisAngle(q, 0.0f, 0.0f, 1.0f, 90.0f);
    QuatToMatrix(q, rotation);
    GLfloat fromMath[16], fromGl[16];
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(rotation.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, fromMath);
    glLoadIdentity();
    glRotated(-90.0, 0.0, 0.0, 1.0);
    glGetFloatv(GL_MODELVIEW_MATRIX, fromGl);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(fromMath[i], fromGl[i], 1e-6) << "element " << i;

    static const GLdouble start[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    GLfloat startFloat[16];
    for (int i = 0; i < 16; ++i)
        startFloat[i] = static_cast<GLfloat>(start[i]);
    glLoadMatrixd(start);
    glTranslated(1.0, -1.0, 0.5);
    glScaled(0.5, 2.0, 1.0);
    glMultMatrixd(start);
    glGetFloatv(GL_MODELVIEW_MATRIX, fromGl);
    glLoadMatrixf(startFloat);
    glTranslatef(1.0f, -1.0f, 0.5f);
    glScalef(0.5f, 2.0f, 1.0f);
    glMultMatrixf(startFloat);
    glGetFloatv(GL_MODELVIEW_MATRIX, fromMath);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(fromMath[i], fromGl[i]) << "element " << i;
    glLoadIdentity();
}
