// The gl2ui back end (gl2ui.c), code written as it is elsewhere, drawing in
// a real context through the toolkit's record of entry points: vertex
// colours, blending, a texel replaced by glTexSubImage2D, clip rectangles
// through glScissor, and the GL state it found left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "gl/gl_test_support.h"
#include "gl2ui.h"

namespace {

const int kSize = 64;  // GlContextTest's window

class Gl2UiTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// Four vertices of a quad from (x0, y0) to (x1, y1), window pixels y down,
// all of one colour and one texture coordinate.
void QuadVertices(Gl2UiVertex* v, float x0, float y0, float x1, float y1, float u, float t, const unsigned char col[4])
{
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        v[i].pos[0] = corners[i][0];
        v[i].pos[1] = corners[i][1];
        v[i].uv[0] = u;
        v[i].uv[1] = t;
        for (int c = 0; c < 4; ++c)
            v[i].col[c] = col[c];
    }
}

// The pixel at window pixel (x, y), y down as the back end counts.
std::vector<unsigned char> PixelDown(int x, int y) { return PixelAt(x, kSize - 1 - y); }

void ExpectRgb(int x, int y, int r, int g, int b, int tolerance = 0)
{
    const std::vector<unsigned char> p = PixelDown(x, y);
    EXPECT_NEAR(r, p[0], tolerance) << "red at (" << x << ", " << y << ")";
    EXPECT_NEAR(g, p[1], tolerance) << "green at (" << x << ", " << y << ")";
    EXPECT_NEAR(b, p[2], tolerance) << "blue at (" << x << ", " << y << ")";
}

}  // namespace

// One list of four commands, one per quadrant: opaque red on white texels,
// translucent blue blended over black, the atlas texel replaced with green
// under a white vertex colour, and white cut to the clip rectangle
// (40, 40)-(56, 56).
TEST_F(Gl2UiTest, DrawsColoursBlendTexelsAndClips)
{
    static const unsigned char red[4] = {255, 0, 0, 255};
    static const unsigned char halfBlue[4] = {0, 0, 255, 128};
    static const unsigned char white[4] = {255, 255, 255, 255};
    static const unsigned char green[2 * 2 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    unsigned char whiteAtlas[4 * 4 * 4];
    for (unsigned char& byte : whiteAtlas)
        byte = 255;
    const unsigned int atlas = Gl2UiCreateAtlas(whiteAtlas, 4, 4);
    ASSERT_NE(0u, atlas);
    Gl2UiUpdateAtlas(atlas, 2, 0, 2, 2, green);

    Gl2UiVertex vertices[16];
    QuadVertices(vertices + 0, 0, 0, 32, 32, 0.125f, 0.125f, red);
    QuadVertices(vertices + 4, 32, 0, 64, 32, 0.125f, 0.125f, halfBlue);
    QuadVertices(vertices + 8, 0, 32, 32, 64, 0.625f, 0.125f, white);
    QuadVertices(vertices + 12, 32, 32, 64, 64, 0.125f, 0.125f, white);
    unsigned short indices[24];
    for (unsigned short q = 0; q < 4; ++q) {
        const unsigned short quad[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[q * 6 + i] = static_cast<unsigned short>(q * 4 + quad[i]);
    }
    const Gl2UiCommand commands[2] = {{{0, 0, kSize, kSize}, atlas, 18}, {{40, 40, 56, 56}, atlas, 6}};
    const Gl2UiDrawList list = {vertices, indices, commands, 2};
    Gl2UiRender(&list, kSize, kSize);

    ExpectRgb(16, 16, 255, 0, 0);
    ExpectRgb(48, 16, 0, 0, 128, 1);
    ExpectRgb(16, 48, 0, 255, 0);
    ExpectRgb(48, 48, 255, 255, 255);
    ExpectRgb(41, 55, 255, 255, 255);
    ExpectRgb(38, 48, 0, 0, 0);
    ExpectRgb(48, 58, 0, 0, 0);
    Gl2UiDestroyAtlas(atlas);
}

// Blending, the scissor test, texturing, the arrays, both matrices, the
// matrix mode, the viewport, the polygon mode and the bound texture are as
// they were before the list was drawn.
TEST_F(Gl2UiTest, LeavesTheStateItFound)
{
    static const unsigned char white[4] = {255, 255, 255, 255};
    const unsigned int atlas = Gl2UiCreateAtlas(white, 1, 1);
    ASSERT_NE(0u, atlas);
    GLuint bound = 0;
    glGenTextures(1, &bound);
    glBindTexture(GL_TEXTURE_2D, bound);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glViewport(4, 5, 30, 20);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    GLfloat projection[16], modelview[16], after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);

    Gl2UiVertex vertices[4];
    QuadVertices(vertices, 0, 0, 8, 8, 0.5f, 0.5f, white);
    static const unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
    const Gl2UiCommand command = {{0, 0, 8, 8}, atlas, 6};
    const Gl2UiDrawList list = {vertices, indices, &command, 1};
    Gl2UiRender(&list, kSize, kSize);

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(GL_MODELVIEW, Integer(GL_MATRIX_MODE));
    EXPECT_EQ(static_cast<GLint>(bound), Integer(GL_TEXTURE_BINDING_2D));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(4, viewport[0]);
    EXPECT_EQ(20, viewport[3]);
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(GL_LINE, modes[0]);
    EXPECT_EQ(GL_LINE, modes[1]);
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], after[i]) << "projection element " << i;
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelview[i], after[i]) << "modelview element " << i;

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &bound);
    Gl2UiDestroyAtlas(atlas);
}
