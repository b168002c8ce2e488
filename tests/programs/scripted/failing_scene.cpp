// A program whose SceneInit fails as a user's does when a file is missing:
// the picture it asks for is not there, so it ends in its error box with the
// loader's text ("Can't read no_such_picture.png: file not found"). The
// scripted runs' own tests run it to see that the box's text and the exit
// code are told and the pictures saved before are kept.
#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/extensions.h"
#include "gl/picture.h"

int SceneInit()
{
    LoadExtensions();
    if (LoadPictureTexture("no_such_picture.png", 1, nullptr) == 0) {
        SetErrorText(PictureError());
        return 0;
    }
    return 1;
}

void SceneUpdate(float) {}
void SceneDraw() {}
void SceneCleanup() {}
