// The skybox, the 2D overlay mode (origin top-left, y down) and textured
// squares drawn in it. No state of its own: every effect is on OpenGL state.
#pragma once

#include "gl/gl_headers.h"

struct SkyboxTextures {
    GLuint negX;
    GLuint posX;
    GLuint posY;
    GLuint negY;
    GLuint posZ;
    GLuint negZ;
};

void DrawSkybox(const SkyboxTextures* textures);
void BeginOrtho2D(float width, float height);
void EndOrtho2D();
void DrawTexturedQuad(float x, float y, float size, GLuint texture);
