// The HUD in the 2D overlay: a texture font cut from the GDI glyph strip,
// showing frames per second (CountFramesIn, in both modes), which optional
// paths are on, the heading and pitch and the light's height, on a dark
// panel; and a compass tile that turns with the heading through the texture
// matrix. Owns showcaseState.hud: the strip lives only
// during CreateHud, the glyph textures and the compass until DeleteHud.
#include "showcase/showcase.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "gl/extensions.h"
#include "gl/textures.h"
#include "core/app_state.h"

enum { kCellSize = 32, kCompassTexels = 64 };

static const float kPanelColour[3] = {0.05f, 0.06f, 0.12f};
static const float kTextColour[3] = {1.0f, 0.85f, 0.2f};
static const float kPanelRight = 250.0f;

const char* const kHudFaceName = "Arial";

// North (+t on screen) in red, south in white, on a dark disc; transparent
// outside the disc and along every edge, so the turned tile's corners never
// show.
static void CompassTexel(int row, int column, unsigned char* p)
{
    double s = (column + 0.5) / kCompassTexels - 0.5;
    double t = (row + 0.5) / kCompassTexels - 0.5;
    double r = sqrt(s * s + t * t);
    p[3] = r < 0.45 ? 255 : 0;
    p[0] = 40;
    p[1] = 44;
    p[2] = 60;
    if (r >= 0.40 && r < 0.45) {
        p[0] = p[1] = p[2] = 200;
    }
    double halfWidth = 0.09 * (0.38 - fabs(t)) / 0.38;
    if (fabs(s) < halfWidth && fabs(t) < 0.38) {
        if (t > 0.0) {
            p[0] = 230;
            p[1] = 40;
            p[2] = 30;
        } else {
            p[0] = p[1] = p[2] = 235;
        }
    }
}

static GLuint CreateCompass()
{
    unsigned char* pixels = static_cast<unsigned char*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kCompassTexels * kCompassTexels * 4));
    if (pixels == NULL)
        return 0;
    for (int row = 0; row < kCompassTexels; ++row)
        for (int column = 0; column < kCompassTexels; ++column)
            CompassTexel(row, column, pixels + (row * kCompassTexels + column) * 4);
    GLuint name = CreateTexture2D(pixels, kCompassTexels, 0, GL_RGBA, GL_RGBA);
    GlobalFree(pixels);
    if (name == 0)
        return 0;
    // Turned by the texture matrix, the tile's corners reach past [0, 1];
    // repeated, they would show pieces of the next tile's disc and ring
    // there. Clamped, they take the transparent edge texels: the driver's
    // edge-clamp wrap, GL_CLAMP on a 1.1 driver, where the nearest filter
    // never reaches the border either. The new texture is still bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glExtensions.edgeClampWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glExtensions.edgeClampWrap);
    return name;
}

int CreateHud(ShowcaseHud* hud)
{
    if (!BuildGlyphStrip(&hud->strip, kHudFaceName, kHudFontHeight, FW_BOLD))
        return 0;
    int ok = BuildStripTextureFont(&hud->font, &hud->strip, kCellSize);
    ReleaseGlyphStrip(&hud->strip);
    if (!ok)
        return 0;
    hud->compass = CreateCompass();
    return hud->compass != 0;
}

static int Rounded(float value)
{
    return static_cast<int>(floor(static_cast<double>(value) + 0.5));
}

// Fixed buffers only: the frame path allocates nothing.
void UpdateHud(ShowcaseHud* hud, float frameSeconds, const ShowcaseState* state)
{
    CountFramesIn(frameSeconds, &hud->fpsSeconds, &hud->fpsFrames, &hud->fps);
    int n[kHudLineCount];
    n[0] = snprintf(hud->lines[0], kHudLineSize, "FPS %d", hud->fps);
    n[1] = snprintf(hud->lines[1], kHudLineSize, "DOT3 %s", state->floor.bumped ? "on" : "off");
    n[2] = snprintf(hud->lines[2], kHudLineSize, "DXT1 %s", state->crates.compressed ? "on" : "off");
    n[3] = snprintf(hud->lines[3], kHudLineSize, "Heading %d Pitch %d", Rounded(state->view.heading),
                    Rounded(state->view.pitch));
    n[4] = snprintf(hud->lines[4], kHudLineSize, "Light %d cm", Rounded(LightHeight(state->view.mouseZ) * 100.0f));
    for (int i = 0; i < kHudLineCount; ++i)
        hud->lineLengths[i] = n[i] > 0 && n[i] < kHudLineSize ? n[i] : 0;
}

static void DrawPanel()
{
    const float top = kHudTop - 4.0f;
    const float bottom = kHudTop + kHudLineStep * kHudLineCount + 2.0f;
    const float left = kHudLeft - 6.0f;
    glColor3fv(kPanelColour);
    glBegin(GL_QUADS);
    glVertex3f(left, top, -1.0f);
    glVertex3f(left, bottom, -1.0f);
    glVertex3f(kPanelRight, bottom, -1.0f);
    glVertex3f(kPanelRight, top, -1.0f);
    glEnd();
}

static void DrawCompass(GLuint compass, float heading)
{
    BeginTextureMatrix();
    glTranslatef(0.5f, 0.5f, 0.0f);
    glRotatef(-heading, 0.0f, 0.0f, 1.0f);
    glTranslatef(-0.5f, -0.5f, 0.0f);
    SelectModelviewMatrix();
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(kCompassLeft, kCompassTop, kCompassSize, compass);
    ResetTextureMatrix();
}

// Glyph cells overlap their neighbours; the alpha test drops their
// transparent texels. The depth test is off inside the overlay.
void DrawHud(const ShowcaseHud* hud, float heading)
{
    BeginOrtho2D(800.0f, 600.0f);
    glDisable(GL_DEPTH_TEST);
    DrawPanel();
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glColor3fv(kTextColour);
    for (int i = 0; i < kHudLineCount; ++i)
        if (hud->lineLengths[i] > 0)
            DrawTextureFontText(kHudLeft, kHudTop + kHudLineStep * i, &hud->font, hud->lines[i],
                                hud->lineLengths[i]);
    DrawCompass(hud->compass, heading);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    EndOrtho2D();
}

// DeleteTextureFont also gives back the font's two arrays.
void DeleteHud(ShowcaseHud* hud)
{
    DeleteTextureFont(&hud->font);
    DeleteTexture(hud->compass);
    hud->compass = 0;
}
