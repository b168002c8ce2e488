// The 2D overlay mode and the textured squares and raster text drawn in it.
// Nothing is kept here: every effect is on OpenGL state, and the caller owns
// the textures, the fonts, the colour, the texture environment and the
// modelview.
#include "gl/overlay.h"

#include "gl/fonts.h"

static const double kOverlayNear = 0.1;
static const double kOverlayFar = 100.0;

// z of a textured square and of overlay text: inside the overlay's depth
// range, unlike z = 0.
static const float kQuadDepth = -1.0f;

// Canvas coordinates: (0, 0) top-left, x right, y down. Only eye depths from
// -0.1 to -100 are visible, so z = 0 is not. The projection matrix stays the
// current mode, so the caller's pushes and translations go to its stack.
void BeginOrtho2D(float width, float height)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, static_cast<double>(width), static_cast<double>(height), 0.0, kOverlayNear, kOverlayFar);
}

void EndOrtho2D()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Top-left corner (x, y), side size, in overlay coordinates. The texture's
// last row lies along the top edge, so an image stored bottom row first shows
// upright. The texture is left with nearest filtering.
// The corners are offset by (x, y, -1) rather than by a push and a
// translation of the current matrix: inside the overlay that is the
// projection, whose stack OpenGL guarantees only two deep, and BeginOrtho2D
// has taken the second level; a push there would fail and the pop after it
// would drop the overlay projection.
void DrawTexturedQuad(float x, float y, float size, GLuint texture)
{
    float right = x + size;
    float bottom = y + size;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(x, y, kQuadDepth);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x, bottom, kQuadDepth);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(right, bottom, kQuadDepth);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(right, y, kQuadDepth);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// The raster position takes the squares' depth itself, so no matrix is
// pushed or moved: the projection's stack may have no level left here, and
// the modelview stays the caller's.
void DrawOverlayText(float x, float y, GLuint listBase, const char* text, int count)
{
    glRasterPos3f(x, y, kQuadDepth);
    DrawListText(listBase, text, count);
}
