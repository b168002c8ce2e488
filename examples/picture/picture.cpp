// The picture program: landscape.png, the file shipped beside it, drawn as
// large as the window allows with its aspect kept, under a label that names
// the file and its size. The window resizes and the picture follows; F12
// saves a screenshot beside the program (picture-0001.png, ...); Escape
// quits. When the picture cannot be read the program ends in its error box
// with the loader's text ("Can't read landscape.png: file not found"). All
// that it makes is made in SceneInit and released in SceneCleanup.
#include <stdio.h>
#include <string.h>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/extensions.h"
#include "gl/fonts.h"
#include "gl/overlay.h"
#include "gl/picture.h"
#include "gl/screenshot.h"
#include "gl/textures.h"
#include "input/input.h"

static const char kPictureFile[] = "landscape.png";
// Overlay pixels: the band at the top that holds the label, the one at the
// bottom that holds the screenshot's line, and the margin at the sides.
static const float kLabelBand = 50.0f;
static const float kShotBand = 30.0f;
static const float kMargin = 20.0f;

static GLuint picture;     // texture name, 0 when not made
static PictureInfo info;   // the picture's size and the texture's
static GLuint font;        // base of the font's display lists, 0 when not made
static char label[96];     // "landscape.png: 160 x 96 pixels"
static char shotLine[160] = "F12 saves a screenshot, Escape quits";  // then what the last F12 did
static int shotWanted;     // 1 from F12 in SceneUpdate to the end of SceneDraw

int SceneInit()
{
    // Tells LoadPictureTexture whether the driver takes 160 x 96 as it is;
    // an OpenGL 1.1 driver gets the picture scaled to 128 x 128 instead,
    // which the texture coordinates 0..1 cover just the same.
    LoadExtensions();
    picture = LoadPictureTexture(kPictureFile, 1, &info);
    if (picture == 0) {
        // The text lives until the next picture failure, and the program
        // ends now: the error box shows it as it is.
        SetErrorText(PictureError());
        return 0;
    }
    font = CreateBitmapFont("Courier New", 16, FW_BOLD);
    if (font == 0) {
        SetErrorText("Can't create the label's font");
        return 0;
    }
    snprintf(label, sizeof label, "%s: %d x %d pixels", kPictureFile, info.width, info.height);
    glClearColor(0.12f, 0.12f, 0.14f, 1.0f);
    return 1;
}

void SceneCleanup()
{
    DeleteFont(font);
    DeleteTexture(picture);
    font = 0;
    picture = 0;
}

void SceneUpdate(float)
{
    if (KeyPressedOnce(KEY_F12))
        shotWanted = 1;
    // A screenshot is written after its frame: a failure there shows later.
    if (!CheckScreenshots())
        snprintf(shotLine, sizeof shotLine, "%s", PictureError());
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

// The largest rectangle of the picture's aspect inside the window between
// the two bands, centred there: x, y of its top-left corner and its size, in
// overlay pixels (y down).
static void FitPicture(float width, float height, float& x, float& y, float& w, float& h)
{
    float roomW = width - 2.0f * kMargin;
    float roomH = height - kLabelBand - kShotBand;
    w = roomW;
    h = roomW * static_cast<float>(info.height) / static_cast<float>(info.width);
    if (h > roomH) {
        h = roomH;
        w = roomH * static_cast<float>(info.width) / static_cast<float>(info.height);
    }
    if (w < 0.0f || h < 0.0f)
        w = h = 0.0f;
    x = 0.5f * (width - w);
    y = kLabelBand + 0.5f * (roomH - h);
}

void SceneDraw()
{
    glClear(GL_COLOR_BUFFER_BIT);

    // One overlay unit per pixel of the window, whatever size it has now
    // (RESIZABLE: the shell has set the viewport to it already).
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    float x, y, w, h;
    FitPicture(static_cast<float>(width), static_cast<float>(height), x, y, w, h);
    BeginOrtho2D(static_cast<float>(width), static_cast<float>(height));

    // Texture row t = 0 is the picture's top row, so it goes at the quad's
    // top (small y in the overlay). White, so that the default GL_MODULATE
    // shows the texels as they are; depth -1 lies inside the overlay's range.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x, y, -1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(x, y + h, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(x + w, y + h, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(x + w, y, -1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);

    // Bitmap glyphs would be textured with GL_TEXTURE_2D on, so it is off.
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawOverlayText(kMargin, 30.0f, font, label, static_cast<int>(strlen(label)));
    glColor3f(1.0f, 0.85f, 0.4f);
    DrawOverlayText(kMargin, static_cast<float>(height) - 9.0f, font, shotLine, static_cast<int>(strlen(shotLine)));
    EndOrtho2D();

    // At the end of the frame the back buffer holds it, not yet presented.
    // The line naming the file shows from the next frame on, not in the
    // picture itself.
    if (shotWanted) {
        if (SaveNumberedScreenshot())
            snprintf(shotLine, sizeof shotLine, "Saved %s", ScreenshotName());
        else
            snprintf(shotLine, sizeof shotLine, "%s", PictureError());
        shotWanted = 0;
    }
}
