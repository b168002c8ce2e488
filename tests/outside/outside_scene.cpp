// The outside project's one scene: a magenta square, a texture of the
// toolkit's drawn by its overlay where the project's own `math` puts it, on
// a green clear colour; its own `input` says when to quit.
#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/overlay.h"
#include "gl/textures.h"
#include "parent_input.h"
#include "parent_math.h"

static GLuint square;

int SceneInit()
{
    static unsigned char pixels[4 * 4 * 3];  // 4 x 4 RGB texels, rows of 12 bytes
    for (int i = 0; i < 4 * 4 * 3; ++i)
        pixels[i] = i % 3 == 1 ? 0 : 255;
    square = CreateTexture2D(pixels, 4, 0, GL_RGB, GL_RGB);
    if (square == 0) {
        SetErrorText("Can't create the square");
        return 0;
    }
    glClearColor(0.2f, 0.6f, 0.4f, 1.0f);
    return 1;
}

void SceneCleanup()
{
    DeleteTexture(square);
    square = 0;
}

void SceneUpdate(float)
{
    if (QuitAsked())
        PostQuit();
}

void SceneDraw()
{
    glClear(GL_COLOR_BUFFER_BIT);
    BeginOrtho2D(800.0f, 600.0f);
    float x = 0.0f;
    float y = 0.0f;
    float side = 0.0f;
    SquareBox(&x, &y, &side);
    DrawTexturedQuad(x, y, side, square);
    EndOrtho2D();
}
