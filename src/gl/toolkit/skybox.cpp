// The skybox: six textured faces of the cube [-1, 1]^3. Nothing is kept
// here: the caller owns the textures, the colour, the texture environment
// and the modelview.
#include "gl/skybox.h"

struct SkyboxVertex {
    float s, t;
    float x, y, z;
};

// Each face wound counter-clockwise as seen from the centre; on the four side
// faces t = 0 lies on the edge y = +1, so an image's first row is its top.
static const SkyboxVertex kSkyboxFaces[6][4] = {
    {{0, 1, -1, -1, -1}, {1, 1, 1, -1, -1}, {1, 0, 1, 1, -1}, {0, 0, -1, 1, -1}},
    {{0, 1, 1, -1, -1}, {1, 1, 1, -1, 1}, {1, 0, 1, 1, 1}, {0, 0, 1, 1, -1}},
    {{0, 1, 1, -1, 1}, {1, 1, -1, -1, 1}, {1, 0, -1, 1, 1}, {0, 0, 1, 1, 1}},
    {{0, 1, -1, -1, 1}, {1, 1, -1, -1, -1}, {1, 0, -1, 1, -1}, {0, 0, -1, 1, 1}},
    {{1, 0, -1, 1, -1}, {0, 0, 1, 1, -1}, {0, 1, 1, 1, 1}, {1, 1, -1, 1, 1}},
    {{1, 0, -1, -1, 1}, {0, 0, 1, -1, 1}, {0, 1, 1, -1, -1}, {1, 1, -1, -1, -1}},
};

// The cube [-1, 1]^3 around the current origin, without depth test or depth
// writes; both are on afterwards. The caller enables GL_TEXTURE_2D.
void DrawSkybox(const SkyboxTextures* textures)
{
    const GLuint faceTextures[6] = {textures->negZ, textures->posX, textures->posZ,
                                    textures->negX, textures->posY, textures->negY};
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (int face = 0; face < 6; ++face) {
        glBindTexture(GL_TEXTURE_2D, faceTextures[face]);
        glBegin(GL_QUADS);
        for (int corner = 0; corner < 4; ++corner) {
            const SkyboxVertex& vertex = kSkyboxFaces[face][corner];
            glTexCoord2f(vertex.s, vertex.t);
            glVertex3f(vertex.x, vertex.y, vertex.z);
        }
        glEnd();
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}
