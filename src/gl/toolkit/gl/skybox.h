/// @file
/// The skybox: a textured cube drawn around the viewer, behind everything
/// else of the frame. No state of its own: every effect is on OpenGL state.
/// Needs the rendering context current: call it from SceneDraw.
#pragma once

#include "gl/gl_headers.h"

/// Six 2D texture names for DrawSkybox, one per face of the cube [-1, 1]^3
/// (for instance from CreateFaceTextures, mapped to these fields).
struct SkyboxTextures {
    GLuint negX;  ///< the face x = -1
    GLuint posX;  ///< the face x = +1
    GLuint posY;  ///< the face y = +1
    GLuint negY;  ///< the face y = -1
    GLuint posZ;  ///< the face z = +1
    GLuint negZ;  ///< the face z = -1
};

/// Draws the cube [-1, 1]^3 around the current origin with one texture per
/// face, each face wound counter-clockwise as seen from the centre; on the
/// four side faces an image's first row is its top edge. Draws without depth
/// test or depth writes, and leaves both on afterwards, whatever they were.
/// The caller enables GL_TEXTURE_2D and sets the colour, the texture
/// environment and the modelview (usually the camera's rotation without its
/// translation); the last face's texture (negY) stays bound.
void DrawSkybox(const SkyboxTextures* textures);
