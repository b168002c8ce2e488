// The minimal program: a lit cube, textured with a checker pattern made here,
// spins about its vertical axis under one line of text; F12 saves a
// screenshot beside the program (minimal-0001.png, ...) and a second line
// then says what became of it, the reason when it could not be saved; Escape
// quits. All that it makes is made in SceneInit and released in
// SceneCleanup.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/fonts.h"
#include "gl/overlay.h"
#include "gl/picture.h"
#include "gl/screenshot.h"
#include "gl/textures.h"
#include "input/input.h"

enum { kPatternSize = 64, kSquare = 8 };
static const char kLabel[] = "walkdemo minimal: Escape quits";

static GLuint checker;  // texture name, 0 when not made
static GLuint font;     // base of the font's display lists, 0 when not made
// Degrees about the vertical axis, within [0, 360): in double and wrapped, so
// that no frame's step is lost (a float sum stops at 1,000 frames a second
// within hours).
static double angle;
static int shotWanted;  // 1 from F12 in SceneUpdate to the end of SceneDraw
static char shotLine[160];  // "" until F12, then what became of the last screenshot

// Per face: the outward normal n, then u and v with u x v = n, so that the
// corners n - u - v, n + u - v, n + u + v, n - u + v run counter-clockwise
// seen from outside (the side that culling keeps).
static const float kFaces[6][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

int SceneInit()
{
    static unsigned char pixels[kPatternSize * kPatternSize * 3];  // RGB rows, 192 bytes each
    for (int y = 0; y < kPatternSize; ++y) {
        for (int x = 0; x < kPatternSize; ++x) {
            unsigned char* p = pixels + (y * kPatternSize + x) * 3;
            int cream = (x / kSquare + y / kSquare) % 2;
            p[0] = cream ? 240 : 230;
            p[1] = cream ? 220 : 120;
            p[2] = cream ? 180 : 30;
        }
    }
    checker = CreateTexture2D(pixels, kPatternSize, 1, GL_RGB, GL_RGB);
    font = CreateBitmapFont("Courier New", 16, FW_BOLD);
    if (checker == 0 || font == 0) {
        SetErrorText("Can't create the cube");
        return 0;
    }
    glClearColor(0.1f, 0.15f, 0.3f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    return 1;
}

void SceneCleanup()
{
    DeleteFont(font);
    DeleteTexture(checker);
    font = 0;
    checker = 0;
}

void SceneUpdate(float frameSeconds)
{
    angle += 45.0 * frameSeconds;
    if (angle >= 360.0)
        angle = fmod(angle, 360.0);
    if (KeyPressedOnce(KEY_F12))
        shotWanted = 1;
    // A screenshot is written after its frame: a failure there shows later.
    if (!CheckScreenshots())
        snprintf(shotLine, sizeof shotLine, "%s", PictureError());
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

void SceneDraw()
{
    static const GLfloat kLightFrom[4] = {1.0f, 1.0f, 2.0f, 0.0f};  // a direction, in eye space
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glLightfv(GL_LIGHT0, GL_POSITION, kLightFrom);
    glTranslatef(0.0f, 0.0f, -5.0f);
    glRotatef(25.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(static_cast<float>(angle), 0.0f, 1.0f, 0.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, checker);
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        const float* n = kFaces[f][0];
        const float* u = kFaces[f][1];
        const float* v = kFaces[f][2];
        glNormal3f(n[0], n[1], n[2]);
        for (int corner = 0; corner < 4; ++corner) {
            float su = (corner == 1 || corner == 2) ? 1.0f : -1.0f;
            float sv = corner >= 2 ? 1.0f : -1.0f;
            glTexCoord2f(0.5f + 0.5f * su, 0.5f + 0.5f * sv);
            glVertex3f(n[0] + su * u[0] + sv * v[0], n[1] + su * u[1] + sv * v[1], n[2] + su * u[2] + sv * v[2]);
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();

    // The label in the 800 x 600 overlay (y down), its baseline 40 down, at
    // the overlay's visible depth. The raster position takes the colour set
    // before it, lit if lighting is on, and the glyphs would be textured: so
    // both are off.
    glDisable(GL_LIGHTING);
    BeginOrtho2D(800.0f, 600.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawOverlayText(20.0f, 40.0f, font, kLabel, static_cast<int>(sizeof(kLabel) - 1));
    DrawOverlayText(20.0f, 70.0f, font, shotLine, static_cast<int>(strlen(shotLine)));
    EndOrtho2D();
    glEnable(GL_LIGHTING);

    // At the end of the frame the back buffer holds it, not yet presented;
    // the line shows from the next frame on, not in the picture itself.
    if (shotWanted) {
        if (SaveNumberedScreenshot())
            snprintf(shotLine, sizeof shotLine, "Saved %s", ScreenshotName());
        else
            snprintf(shotLine, sizeof shotLine, "%s", PictureError());
        shotWanted = 0;
    }
}
