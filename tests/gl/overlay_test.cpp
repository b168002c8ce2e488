// The overlay mode's matrices read back exactly, a textured square and a
// line of bitmap text drawn in it read back pixel by pixel, and a skybox seen
// from its centre in all six directions.
#include <string.h>

#include "gl/fonts.h"
#include "gl/gl_test_support.h"
#include "gl/overlay.h"
#include "gl/skybox.h"
#include "gl/textures.h"

namespace {

typedef std::vector<unsigned char> Bytes;

class OverlayTest : public GlContextTest {};

struct Matrix {
    GLdouble m[16];
};

Matrix Read(GLenum which)
{
    Matrix matrix;
    glGetDoublev(which, matrix.m);
    return matrix;
}

bool Same(const Matrix& a, const Matrix& b)
{
    return memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

const Bytes kClear = {10, 20, 30, 255};

void Clear()
{
    glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The extent of the pixels that differ from the clear colour, in window
// pixels (y up), over a 64 x 64 frame; count 0 when there are none.
struct Ink {
    int count = 0;
    int left = 64, right = -1, bottom = 64, top = -1;
    Bytes first;      // the colour of the first inked pixel
    int foreign = 0;  // inked pixels of another colour
    bool onlyIn(const Bytes& colour) const { return count > 0 && foreign == 0 && colour == first; }
};

Ink ReadInk()
{
    Bytes frame(64 * 64 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    Ink ink;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Bytes pixel(frame.begin() + (y * 64 + x) * 4, frame.begin() + (y * 64 + x) * 4 + 4);
            if (pixel == kClear)
                continue;
            if (ink.count++ == 0)
                ink.first = pixel;
            else if (pixel != ink.first)
                ++ink.foreign;
            ink.left = x < ink.left ? x : ink.left;
            ink.right = x > ink.right ? x : ink.right;
            ink.bottom = y < ink.bottom ? y : ink.bottom;
            ink.top = y > ink.top ? y : ink.top;
        }
    }
    return ink;
}

}  // namespace

TEST_F(OverlayTest, BeginSetsTheOrthographicCanvasAndEndRestoresBothMatrices)
{
    glMatrixMode(GL_PROJECTION);
    glFrustum(-1, 1, -0.75, 0.75, 1, 50);
    Matrix projection = Read(GL_PROJECTION_MATRIX);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, -3);
    glRotatef(30, 0, 1, 0);
    Matrix modelview = Read(GL_MODELVIEW_MATRIX);
    GLint projectionDepth = Integer(GL_PROJECTION_STACK_DEPTH);
    GLint modelviewDepth = Integer(GL_MODELVIEW_STACK_DEPTH);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glOrtho(0.0, 800.0, 600.0, 0.0, 0.1, 100.0);
    Matrix expected = Read(GL_TEXTURE_MATRIX);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    BeginOrtho2D(800.0f, 600.0f);
    EXPECT_EQ(GL_PROJECTION, Integer(GL_MATRIX_MODE));
    Matrix ortho = Read(GL_PROJECTION_MATRIX);
    EXPECT_TRUE(Same(expected, ortho));
    const double analytic[16] = {2.0 / 800, 0, 0, 0, 0, -2.0 / 600, 0, 0, 0, 0, -2.0 / 99.9, 0,
                                 -1, 1, -100.1 / 99.9, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(analytic[i], ortho.m[i], 1e-6) << i;
    Matrix identity = Read(GL_MODELVIEW_MATRIX);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i % 5 == 0 ? 1.0 : 0.0, identity.m[i]) << i;
    EXPECT_EQ(projectionDepth + 1, Integer(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(modelviewDepth + 1, Integer(GL_MODELVIEW_STACK_DEPTH));

    EndOrtho2D();
    EXPECT_EQ(GL_MODELVIEW, Integer(GL_MATRIX_MODE));
    EXPECT_TRUE(Same(projection, Read(GL_PROJECTION_MATRIX)));
    EXPECT_TRUE(Same(modelview, Read(GL_MODELVIEW_MATRIX)));
    EXPECT_EQ(projectionDepth, Integer(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(modelviewDepth, Integer(GL_MODELVIEW_STACK_DEPTH));
}

TEST_F(OverlayTest, TexturedQuadRightAfterBeginShowsTheImageLastRowOnTop)
{
    // Row 0 (first in memory): red, green; row 1: blue, white.
    const unsigned char image[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint texture = CreateTexture2D(image, 2, 1, GL_RGBA, GL_RGBA);
    ASSERT_NE(0u, texture);
    ASSERT_EQ(GL_LINEAR, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER));
    Clear();
    glEnable(GL_CULL_FACE);
    BeginOrtho2D(64.0f, 64.0f);
    GLint depth = Integer(GL_PROJECTION_STACK_DEPTH);
    DrawTexturedQuad(8.0f, 16.0f, 32.0f, texture);
    EXPECT_EQ(depth, Integer(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(GL_PROJECTION, Integer(GL_MATRIX_MODE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EndOrtho2D();

    // Overlay y runs down from the top; glReadPixels' y runs up from the bottom.
    const struct {
        int x, overlayY;
        Bytes colour;
    } cases[] = {
        {8, 16, {0, 0, 255, 255}},       // top-left texel: last row, first column
        {39, 16, {255, 255, 255, 255}},  // top-right
        {8, 47, {255, 0, 0, 255}},       // bottom-left: first row
        {39, 47, {0, 255, 0, 255}},      // bottom-right
        {7, 30, kClear},                 // left of the square
        {40, 30, kClear},                // right of it
        {20, 15, kClear},                // above it
        {20, 48, kClear},                // below it
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.colour, PixelAt(c.x, 63 - c.overlayY)) << c.x << ", " << c.overlayY;

    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(GL_NEAREST, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER));
    EXPECT_EQ(GL_NEAREST, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    DeleteTexture(texture);
}

// Inside the overlay the projection matrix is current, and its stack may
// have no level left: OpenGL guarantees two, and BeginOrtho2D takes the
// second. Filled that far, the squares must still land where they belong and
// leave both stacks as they were. Outside the overlay the current modelview
// places the square.
TEST_F(OverlayTest, TexturedQuadsTakeNoLevelOfTheProjectionStack)
{
    const unsigned char red[4] = {255, 0, 0, 255};
    const unsigned char green[4] = {0, 255, 0, 255};
    GLuint redTexture = CreateTexture2D(red, 1, 0, GL_RGBA, GL_RGBA);
    GLuint greenTexture = CreateTexture2D(green, 1, 0, GL_RGBA, GL_RGBA);
    ASSERT_NE(0u, redTexture);
    ASSERT_NE(0u, greenTexture);
    glMatrixMode(GL_PROJECTION);
    glFrustum(-1, 1, -1, 1, 1, 50);
    Matrix projection = Read(GL_PROJECTION_MATRIX);
    GLint maxDepth = Integer(GL_MAX_PROJECTION_STACK_DEPTH);
    ASSERT_GE(maxDepth, 2);
    for (int i = 1; i < maxDepth - 1; ++i)
        glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    Clear();

    BeginOrtho2D(64.0f, 64.0f);
    ASSERT_EQ(maxDepth, Integer(GL_PROJECTION_STACK_DEPTH));
    DrawTexturedQuad(4.0f, 8.0f, 16.0f, redTexture);
    DrawTexturedQuad(36.0f, 40.0f, 16.0f, greenTexture);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_EQ(maxDepth, Integer(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(2, Integer(GL_MODELVIEW_STACK_DEPTH));
    EXPECT_EQ(GL_PROJECTION, Integer(GL_MATRIX_MODE));
    EndOrtho2D();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_EQ(maxDepth - 1, Integer(GL_PROJECTION_STACK_DEPTH));
    EXPECT_TRUE(Same(projection, Read(GL_PROJECTION_MATRIX)));

    const Bytes redPixel = {255, 0, 0, 255}, greenPixel = {0, 255, 0, 255};
    const struct {
        int x, overlayY;
        Bytes colour;
    } cases[] = {
        {4, 8, redPixel},     {19, 23, redPixel},     {3, 15, kClear},  {20, 15, kClear},  {12, 24, kClear},
        {36, 40, greenPixel}, {51, 55, greenPixel},   {35, 47, kClear}, {52, 47, kClear},  {44, 39, kClear},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.colour, PixelAt(c.x, 63 - c.overlayY)) << c.x << ", " << c.overlayY;

    glMatrixMode(GL_PROJECTION);
    for (int i = 1; i < maxDepth - 1; ++i)
        glPopMatrix();
    glLoadIdentity();
    glOrtho(0.0, 64.0, 64.0, 0.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(20.0f, 4.0f, 0.0f);
    Clear();
    DrawTexturedQuad(4.0f, 8.0f, 16.0f, redTexture);
    EXPECT_EQ(redPixel, PixelAt(24, 63 - 12));
    EXPECT_EQ(redPixel, PixelAt(39, 63 - 27));
    EXPECT_EQ(kClear, PixelAt(23, 63 - 20));
    EXPECT_EQ(kClear, PixelAt(40, 63 - 20));
    EXPECT_EQ(1, Integer(GL_MODELVIEW_STACK_DEPTH));
    glLoadIdentity();
    DeleteTexture(redTexture);
    DeleteTexture(greenTexture);
}

TEST_F(OverlayTest, TexturedQuadOfSizeZeroDrawsNothing)
{
    const unsigned char white[4] = {255, 255, 255, 255};
    GLuint texture = CreateTexture2D(white, 1, 0, GL_RGBA, GL_RGBA);
    Clear();
    BeginOrtho2D(64.0f, 64.0f);
    DrawTexturedQuad(30.0f, 30.0f, 0.0f, texture);
    EndOrtho2D();
    for (int y = 28; y < 36; ++y)
        for (int x = 28; x < 36; ++x)
            EXPECT_EQ(kClear, PixelAt(x, y)) << x << ", " << y;
    DeleteTexture(texture);
}

TEST_F(OverlayTest, SkyboxLeavesDepthTestAndWritesOn)
{
    const unsigned char white[4] = {255, 255, 255, 255};
    const void* faces[6] = {white, white, white, white, white, white};
    GLuint names[6];
    ASSERT_EQ(1, CreateFaceTextures(faces, names, 1, 0, GL_RGBA, GL_RGBA));
    SkyboxTextures sky = {names[1], names[0], names[2], names[3], names[4], names[5]};
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    DrawSkybox(&sky);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(GL_TRUE, mask);
    EXPECT_EQ(static_cast<GLint>(sky.negY), Integer(GL_TEXTURE_BINDING_2D));
    DeleteFaceTextures(names);
}

// Seen from the centre, each face fills the 90-degree view with one texel of
// its 2 x 2 image per quadrant. Side faces show the image upright and
// unmirrored; looking up (+z at the top of the screen) or down (-z at the
// top), the top and bottom faces show theirs turned by a half turn. The depth
// buffer holds 0 and the depth test is on before each call, so a face shows
// only if the skybox really draws without depth testing.
TEST_F(OverlayTest, SkyboxFromItsCentreShowsEachFaceUprightInItsDirection)
{
    // Face f, texel (row r, column c); CreateFaceTextures order +X, -X, +Y,
    // -Y, +Z, -Z.
    auto colour = [](int f, int r, int c) {
        return Bytes{static_cast<unsigned char>(30 + 40 * f), static_cast<unsigned char>(r ? 200 : 50),
                     static_cast<unsigned char>(c ? 200 : 50), 255};
    };
    Bytes images[6];
    const void* faces[6];
    for (int f = 0; f < 6; ++f) {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                Bytes texel = colour(f, r, c);
                images[f].insert(images[f].end(), texel.begin(), texel.end());
            }
        faces[f] = images[f].data();
    }
    GLuint names[6];
    ASSERT_EQ(1, CreateFaceTextures(faces, names, 2, 0, GL_RGBA, GL_RGBA));
    SkyboxTextures sky = {names[1], names[0], names[2], names[3], names[4], names[5]};

    // Texel (row, column) seen in the top-left, top-right, bottom-left and
    // bottom-right quadrant of the window.
    const int kUpright[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const int kHalfTurn[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    const struct {
        const char* direction;
        float angle, ax, ay, az;
        int face;
        const int (*quadrants)[2];
    } views[] = {
        {"-Z", 0, 0, 1, 0, 5, kUpright},   {"+X", 90, 0, 1, 0, 0, kUpright},  {"+Z", 180, 0, 1, 0, 4, kUpright},
        {"-X", -90, 0, 1, 0, 1, kUpright}, {"+Y", -90, 1, 0, 0, 2, kHalfTurn}, {"-Y", 90, 1, 0, 0, 3, kHalfTurn},
    };
    // glReadPixels rows run up from the bottom.
    const int kProbes[4][2] = {{16, 48}, {48, 48}, {16, 16}, {48, 16}};
    glMatrixMode(GL_PROJECTION);
    glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glClearDepth(0.0);
    for (const auto& v : views) {
        SCOPED_TRACE(v.direction);
        Clear();
        glEnable(GL_DEPTH_TEST);
        glLoadIdentity();
        glRotatef(v.angle, v.ax, v.ay, v.az);
        DrawSkybox(&sky);
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(colour(v.face, v.quadrants[q][0], v.quadrants[q][1]), PixelAt(kProbes[q][0], kProbes[q][1]))
                << "quadrant " << q;
    }
    glClearDepth(1.0);
    glDisable(GL_TEXTURE_2D);
    DeleteFaceTextures(names);
}

// Text in the overlay must show where it is asked for without the caller
// moving into depth, and must not need a level of the projection stack, which
// may have none left there. "MW" has no descender, so its ink starts on the
// baseline at overlay y 30 (window row 34 is its first row above) and rises from there; a bitmap
// font draws in the colour set before the call.
TEST_F(OverlayTest, TextShowsOnItsBaselineWithoutAStackLevelOrAMove)
{
    GLuint font = CreateBitmapFont("Courier New", 12, FW_NORMAL);
    ASSERT_NE(0u, font);
    // The platform's conversion may leave GL_OUT_OF_MEMORY for the space.
    while (glGetError() != GL_NO_ERROR) {
    }
    glMatrixMode(GL_PROJECTION);
    GLint maxDepth = Integer(GL_MAX_PROJECTION_STACK_DEPTH);
    for (int i = 1; i < maxDepth - 1; ++i)
        glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    Clear();

    glColor3f(1.0f, 0.0f, 0.0f);
    BeginOrtho2D(64.0f, 64.0f);
    Matrix projection = Read(GL_PROJECTION_MATRIX);
    DrawOverlayText(10.0f, 30.0f, font, "MW", 2);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    EXPECT_EQ(GL_TRUE, valid);
    EXPECT_EQ(GL_PROJECTION, Integer(GL_MATRIX_MODE));
    EXPECT_EQ(maxDepth, Integer(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(2, Integer(GL_MODELVIEW_STACK_DEPTH));
    EXPECT_TRUE(Same(projection, Read(GL_PROJECTION_MATRIX)));
    EndOrtho2D();

    Ink ink = ReadInk();
    EXPECT_TRUE(ink.onlyIn(Bytes{255, 0, 0, 255})) << ink.count << " inked, " << ink.foreign << " in another colour";
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 12);
    EXPECT_EQ(64 - 30, ink.bottom);
    EXPECT_GE(ink.top, 64 - 30 + 6) << "cap height of a 12-pixel font";
    EXPECT_LE(ink.top, 64 - 30 + 12);

    glMatrixMode(GL_PROJECTION);
    for (int i = 1; i < maxDepth - 1; ++i)
        glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    DeleteFont(font);
}
