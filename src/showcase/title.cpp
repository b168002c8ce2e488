// The title standing in front of the crates: an outline font drawn as lit
// polygons. Owns showcaseState.titleFont (the list base). Lighting, the
// light and colour material are on only while the title is drawn.
#include "showcase/showcase.h"

#include "gl/fonts.h"

static const char kTitleText[] = "Showcase";
static const char* const kTitleFace = "Arial";
static const float kTitleScale = 0.6f;
// About half the title's width in em: it stands centred over x = 0.
static const float kTitleLeft = -1.35f;
static const float kTitleBase = 0.35f;
static const float kTitleZ = -4.5f;
static const float kTitleColour[4] = {0.95f, 0.55f, 0.2f, 1.0f};
// A directional light from the upper left, behind the viewer.
static const float kLightDirection[4] = {-0.4f, 0.6f, 1.0f, 0.0f};

GLuint CreateTitle()
{
    return CreateOutlineFont(kTitleFace, 1, WGL_FONT_POLYGONS, FW_BOLD);
}

// Under the camera and the walker's translation. Glyph polygons are drawn
// from both sides, since WGL does not promise one winding.
void DrawTitle(GLuint font)
{
    glLightfv(GL_LIGHT0, GL_POSITION, kLightDirection);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glColor4fv(kTitleColour);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glPushMatrix();
    glTranslatef(kTitleLeft, kTitleBase, kTitleZ);
    glScalef(kTitleScale, kTitleScale, kTitleScale);
    DrawListText(font, kTitleText, static_cast<int>(sizeof(kTitleText) - 1));
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
}

void DeleteTitle(GLuint font)
{
    DeleteFont(font);
}
