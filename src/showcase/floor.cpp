// The stone floor: a tiled height map turned into a normal map, lit per pixel
// by a light that circles above it. Owns showcaseState.floor. With DOT3 the
// floor takes four texture units:
//   unit 1  the normal map, replacing the primary colour;
//   unit 2  the normalization cube map, looked up with the light vector in the
//           floor's tangent space and dotted with unit 1 (DOT3_RGB);
//   unit 3  the normal map again, only to keep the unit on: it modulates the
//           dot product by the primary colour, the stone's base colour.
// Unit 0 keeps MODULATE for the rest of the scene. The env modes are set once
// at creation; drawing only enables and disables the targets, and leaves
// unit 0 active. Without the extensions the floor is one plain colour.
#include "showcase/showcase.h"

#include <math.h>

#include "gl/extensions.h"
#include "gl/procedural.h"
#include "gl/textures.h"

enum { kGridCells = 16, kStoneSize = 32, kBevel = 6, kCubeMapSize = 32, kBumpUnits = 4 };

static const float kNormalZ = 0.8f;
static const float kTextureRepeat = 2.0f;  // world units per normal-map tile
static const float kLightHeight = 1.2f;     // above the floor, with the wheel at 0
static const float kLightHeightRange = 0.6f;  // up or down at the wheel's ends
static const float kLightRadius = 2.5f;
static const double kLightTurnSeconds = 6.0;
static const float kBaseColour[3] = {0.80f, 0.74f, 0.62f};
static const float kPlainColour[3] = {0.56f, 0.52f, 0.44f};

// Tangent frame of the floor: s along +x, t along -z, the normal up, so that
// T x B = N as the normal map's own axes have it.
Vec3 TangentLightVector(const Vec3& light, const Vec3& vertex)
{
    Vec3 d = {light.x - vertex.x, light.y - vertex.y, light.z - vertex.z};
    Vec3 t = {d.x, -d.z, d.y};
    return t;
}

float LightHeight(int wheel)
{
    return kLightHeight + kLightHeightRange * static_cast<float>(wheel) / 1000.0f;
}

Vec3 LightPosition(double seconds, float height)
{
    double a = 6.283185307179586 * fmod(seconds, kLightTurnSeconds) / kLightTurnSeconds;
    Vec3 p = {static_cast<float>(kLightRadius * cos(a)), kFloorY + height,
              static_cast<float>(kLightRadius * sin(a))};
    return p;
}

int FloorBumpsAvailable()
{
    return glExtensions.hasMultitexture == 1 && glExtensions.hasCubeMap == 1 &&
           HasExtension("GL_ARB_texture_env_combine") && HasExtension("GL_ARB_texture_env_dot3") &&
           GetMaxTextureUnits() >= kBumpUnits;
}

// Stones in courses offset by half a stone, with sunken mortar joints and
// bevelled edges; the pattern wraps at the map's edges.
static unsigned char StoneHeight(int x, int y)
{
    int course = y / kStoneSize;
    int sx = (x + (course % 2) * (kStoneSize / 2)) % kStoneSize;
    int sy = y % kStoneSize;
    int edge = sx;
    if (kStoneSize - 1 - sx < edge)
        edge = kStoneSize - 1 - sx;
    if (sy < edge)
        edge = sy;
    if (kStoneSize - 1 - sy < edge)
        edge = kStoneSize - 1 - sy;
    if (edge < 2)
        return 40;
    if (edge > kBevel)
        edge = kBevel;
    unsigned int h = static_cast<unsigned int>(x * 7919 + y * 104729);
    h = (h ^ (h >> 7)) * 2654435761u;
    int height = 100 + edge * 14 + static_cast<int>((h >> 24) % 10);
    return static_cast<unsigned char>(height > 255 ? 255 : height);
}

static GLuint CreateNormalMapTexture()
{
    const SIZE_T bytes = static_cast<SIZE_T>(kNormalMapSize) * kNormalMapSize * 4;
    unsigned char* heights = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
    if (heights == NULL)
        return 0;
    for (int y = 0; y < kNormalMapSize; ++y)
        for (int x = 0; x < kNormalMapSize; ++x)
            heights[(y * kNormalMapSize + x) * 4] = StoneHeight(x, y);
    unsigned char* normals = BuildNormalMap(heights, kNormalMapSize, kNormalZ);
    GlobalFree(heights);
    if (normals == NULL)
        return 0;
    GLuint name = CreateTexture2D(normals, kNormalMapSize, 1, GL_RGBA, GL_RGBA);
    GlobalFree(normals);
    return name;
}

static void SetCombine(GLenum unit, GLenum function, GLenum source0, GLenum source1)
{
    glExtensions.glActiveTextureARB(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, function);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, source0);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, source1);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
}

static void SetUpUnits(const ShowcaseFloor* floor)
{
    glExtensions.glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, floor->normalMap);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    SetCombine(GL_TEXTURE2_ARB, GL_DOT3_RGB_ARB, GL_TEXTURE, GL_PREVIOUS_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, floor->normalizer);
    SetCombine(GL_TEXTURE3_ARB, GL_MODULATE, GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB);
    glBindTexture(GL_TEXTURE_2D, floor->normalMap);
    glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB);
}

int CreateFloor(ShowcaseFloor* floor, int wantBumps)
{
    floor->bumped = 0;
    if (!wantBumps)
        return 1;
    floor->normalMap = CreateNormalMapTexture();
    if (floor->normalMap == 0)
        return 0;
    floor->normalizer = CreateNormalizationCubeMap(kCubeMapSize);
    if (floor->normalizer == 0)
        return 0;
    SetUpUnits(floor);
    floor->bumped = 1;
    return 1;
}

static void EnableUnits(int on)
{
    static const GLenum units[3] = {GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB};
    static const GLenum targets[3] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_2D};
    for (int i = 0; i < 3; ++i) {
        int k = on ? i : 2 - i;
        glExtensions.glActiveTextureARB(units[k]);
        if (on)
            glEnable(targets[k]);
        else
            glDisable(targets[k]);
    }
    glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB);
}

static void BumpedVertex(const Vec3& light, float x, float z)
{
    Vec3 p = {x, kFloorY, z};
    Vec3 l = TangentLightVector(light, p);
    glExtensions.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, x / kTextureRepeat, -z / kTextureRepeat);
    glExtensions.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, l.x, l.y, l.z);
    glVertex3f(x, kFloorY, z);
}

// Counter-clockwise seen from above; a fine grid, since the light vector is
// interpolated between vertices before the cube map normalises it.
void DrawFloor(const ShowcaseFloor* floor)
{
    const float step = 2.0f * kFloorHalfSize / kGridCells;
    if (floor->bumped) {
        EnableUnits(1);
        glColor3fv(kBaseColour);
    } else {
        glColor3fv(kPlainColour);
    }
    glBegin(GL_QUADS);
    for (int i = 0; i < kGridCells; ++i) {
        for (int j = 0; j < kGridCells; ++j) {
            float x0 = -kFloorHalfSize + step * j, x1 = x0 + step;
            float z0 = -kFloorHalfSize + step * i, z1 = z0 + step;
            if (floor->bumped) {
                BumpedVertex(floor->light, x0, z0);
                BumpedVertex(floor->light, x0, z1);
                BumpedVertex(floor->light, x1, z1);
                BumpedVertex(floor->light, x1, z0);
            } else {
                glVertex3f(x0, kFloorY, z0);
                glVertex3f(x0, kFloorY, z1);
                glVertex3f(x1, kFloorY, z1);
                glVertex3f(x1, kFloorY, z0);
            }
        }
    }
    glEnd();
    if (floor->bumped)
        EnableUnits(0);
}

void DeleteFloor(ShowcaseFloor* floor)
{
    DeleteTexture(floor->normalMap);
    DeleteTexture(floor->normalizer);
    floor->normalMap = 0;
    floor->normalizer = 0;
    floor->bumped = 0;
}
