// The demo scene: a first-person walk over a floor past two cubes, with an
// eleven-line readout. SceneState is read by the drawing and readout code.
#pragma once

#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "math/quat.h"
#include "math/vec3.h"

enum { kReadoutLineCount = 11, kReadoutLineSize = 64 };

struct SceneState {
    int readoutVisible;
    GLuint readoutFont;
    int halfTurnDegrees;
    Vec3 position;  // the world's translation: the viewer's location negated
    float moveStep;
    float mouseSensitivity;
    int mouseX;  // 0 ... 799
    int mouseY;  // -90 ... 90, the pitch
    int mouseZ;  // -1000 ... 1000, tints the cubes
    float pitch;    // degrees, positive looks down
    float heading;  // degrees, positive turns right, never wrapped
    char readoutLines[kReadoutLineCount][kReadoutLineSize];
};

extern SceneState sceneState;

void DrawCube();

void DrawReadout();
