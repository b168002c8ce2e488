// The eleven readout lines of SceneState drawn as bitmap text down the left
// edge of an 800 x 600 overlay canvas (y down), in light green. Keeps no state;
// leaves both matrices as it found them and the modelview matrix current.
#include "scene/scene.h"

#include "gl/fonts.h"
#include "gl/overlay.h"

static const float kCanvasWidth = 800.0f;
static const float kCanvasHeight = 600.0f;
static const float kFirstBaseline = 10.0f;  // canvas units from the top
static const float kLineSpacing = 12.0f;    // the font's 12 pixels at 800 x 600

void DrawReadout()
{
    BeginOrtho2D(kCanvasWidth, kCanvasHeight);
    // The overlay's identity modelview takes the translation to depth 1 (the
    // overlay clips eye depths nearer than 0.1, so raster positions at 0 would
    // vanish). Pushing the projection instead would need a third level of a
    // stack that OpenGL guarantees only two deep; the modelview has 32.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -1.0f);
    // Set before the first raster position, which latches the colour.
    glColor3f(0.4f, 0.8f, 0.3f);
    for (int i = 0; i < kReadoutLineCount; ++i) {
        const char* line = sceneState.readoutLines[i];
        DrawTextAt(0.0f, kFirstBaseline + kLineSpacing * static_cast<float>(i), sceneState.readoutFont, line,
                   lstrlenA(line));
    }
    glPopMatrix();
    EndOrtho2D();
}
