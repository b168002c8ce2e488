// The scene of gl2ui_demo: a panel of the gl2ui back end (gl2ui.c, code
// from elsewhere) over the clear colour: a translucent frame, a clipped bar
// and a swatch from its atlas, whose corner is replaced once a second.
// Escape quits. It shows that such a library links into a program that
// imports no opengl32.dll.
#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "gl2ui.h"
#include "input/input.h"

static unsigned int atlas;
static float seconds;

int SceneInit()
{
    static unsigned char white[4 * 4 * 4];
    for (unsigned char& byte : white)
        byte = 255;
    atlas = Gl2UiCreateAtlas(white, 4, 4);
    if (atlas == 0) {
        SetErrorText("Can't create the atlas");
        return 0;
    }
    glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    return 1;
}

void SceneUpdate(float frameSeconds)
{
    seconds += frameSeconds;
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

void SceneDraw()
{
    static const unsigned char colours[2][4] = {{255, 160, 0, 255}, {0, 200, 255, 255}};
    Gl2UiUpdateAtlas(atlas, 2, 2, 1, 1, colours[static_cast<int>(seconds) % 2]);
    // Frame, bar and swatch: four vertices each; the swatch samples texel (2, 2).
    static const Gl2UiVertex vertices[12] = {
        {{100, 100}, {0.1f, 0.1f}, {40, 60, 90, 200}},  {{700, 100}, {0.1f, 0.1f}, {40, 60, 90, 200}},
        {{700, 500}, {0.1f, 0.1f}, {40, 60, 90, 200}},  {{100, 500}, {0.1f, 0.1f}, {40, 60, 90, 200}},
        {{120, 140}, {0.1f, 0.1f}, {220, 40, 40, 255}}, {{680, 140}, {0.1f, 0.1f}, {220, 40, 40, 255}},
        {{680, 180}, {0.1f, 0.1f}, {220, 40, 40, 255}}, {{120, 180}, {0.1f, 0.1f}, {220, 40, 40, 255}},
        {{120, 220}, {0.6f, 0.6f}, {255, 255, 255, 255}}, {{320, 220}, {0.6f, 0.6f}, {255, 255, 255, 255}},
        {{320, 420}, {0.6f, 0.6f}, {255, 255, 255, 255}}, {{120, 420}, {0.6f, 0.6f}, {255, 255, 255, 255}},
    };
    static const unsigned short indices[18] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    const Gl2UiCommand commands[2] = {{{0, 0, 800, 600}, atlas, 6}, {{120, 0, 500, 600}, atlas, 12}};
    const Gl2UiDrawList list = {vertices, indices, commands, 2};
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Gl2UiRender(&list, appState.screenWidth, appState.screenHeight);
}

void SceneCleanup()
{
    if (atlas != 0)
        Gl2UiDestroyAtlas(atlas);
    atlas = 0;
}
