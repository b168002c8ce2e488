// The sky: six face textures whose every texel is coloured by the direction
// it stands for (a gradient from the horizon band to the zenith, a haze below
// the horizon, a sun disc with a soft rim), so the faces meet without seams
// at their clamped edges. Owns showcaseState.sky.faces and .box; drawn first
// every frame under the camera rotation alone, so it turns with the view and
// never moves with the walker.
#include "showcase/showcase.h"

#include <math.h>
#include <string.h>

#include "gl/textures.h"

static const double kSunY = 0.17364817766693033;  // sin 10 degrees
static const double kSunZ = 0.98480775301220802;  // cos 10 degrees; the sun stands over +z
// The half-bright rim lies 5 degrees from the sun's centre. A texel of a
// 128-texel face spans about 0.7 degrees, so a hard edge would show the
// texel grid as a blocky outline; faded over 3 degrees (four texels), the rim
// comes out round under linear filtering.
static const double kSunFull = 3.5;   // degrees from the centre: full sun inside
static const double kSunClear = 6.5;  // degrees: clear sky outside
static const double kDegreesPerRadian = 57.295779513082321;
static const double kSunColour[3] = {255.0, 240.0, 200.0};

static unsigned char Byte(double v)
{
    if (v < 0.0)
        v = 0.0;
    if (v > 255.0)
        v = 255.0;
    return static_cast<unsigned char>(v + 0.5);
}

// How much of the sun's colour a direction takes, from the cosine of its
// angle to the sun's centre: 1 inside the full disc, 0 in clear sky, and a
// smoothstep across the rim in between.
static double SunShare(double cosine)
{
    double degrees = acos(cosine > 1.0 ? 1.0 : cosine) * kDegreesPerRadian;
    if (degrees <= kSunFull)
        return 1.0;
    if (degrees >= kSunClear)
        return 0.0;
    double u = (kSunClear - degrees) / (kSunClear - kSunFull);
    return u * u * (3.0 - 2.0 * u);
}

// The horizon band is tinted by the compass direction (red towards +x, blue
// towards +z), so each side of the sky has a colour of its own.
void SkyColour(const Vec3& direction, unsigned char* rgba)
{
    double x = direction.x, y = direction.y, z = direction.z;
    double length = sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    double across = sqrt(x * x + z * z);
    double ax = across > 1e-6 ? x / across : 0.0;
    double az = across > 1e-6 ? z / across : 0.0;
    double horizon[3] = {200.0 + 40.0 * ax, 190.0, 170.0 + 40.0 * az};
    static const double zenith[3] = {30.0, 60.0, 150.0};
    static const double haze[3] = {70.0, 85.0, 100.0};
    double elevation = asin(y);
    const double* away = elevation >= 0.0 ? zenith : haze;
    double t = elevation >= 0.0 ? elevation / 1.2 : -elevation / 0.08;
    if (t > 1.0)
        t = 1.0;
    double sun = SunShare(y * kSunY + z * kSunZ);
    for (int k = 0; k < 3; ++k) {
        double sky = horizon[k] + (away[k] - horizon[k]) * t;
        rgba[k] = Byte(sky + (kSunColour[k] - sky) * sun);
    }
    rgba[3] = 255;
}

// The direction of texel (column j, row i) of face f, face order +X, -X,
// +Y, -Y, +Z, -Z, as DrawSkybox lays the faces out: u runs with s from -1 to
// 1, v with t from 1 (row 0, the top edge of a side face) to -1.
static Vec3 FaceDirection(int face, int i, int j)
{
    float u = 2.0f * (static_cast<float>(j) + 0.5f) / kSkyFaceSize - 1.0f;
    float v = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kSkyFaceSize;
    switch (face) {
    case 0: return {1.0f, v, u};
    case 1: return {-1.0f, v, -u};
    case 2: return {-u, 1.0f, -v};
    case 3: return {-u, -1.0f, v};
    case 4: return {-u, v, 1.0f};
    default: return {u, v, -1.0f};
    }
}

int CreateSky(ShowcaseSky* sky)
{
    const SIZE_T faceBytes = static_cast<SIZE_T>(kSkyFaceSize) * kSkyFaceSize * 4;
    unsigned char* pixels = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, faceBytes * 6));
    if (pixels == NULL)
        return 0;
    const void* faces[6];
    for (int f = 0; f < 6; ++f) {
        unsigned char* out = pixels + faceBytes * f;
        faces[f] = out;
        for (int i = 0; i < kSkyFaceSize; ++i)
            for (int j = 0; j < kSkyFaceSize; ++j, out += 4)
                SkyColour(FaceDirection(f, i, j), out);
    }
    int ok = CreateFaceTextures(faces, sky->faces, kSkyFaceSize, 1, GL_RGBA, GL_RGBA);
    GlobalFree(pixels);
    if (!ok)
        return 0;
    sky->box.posX = sky->faces[0];
    sky->box.negX = sky->faces[1];
    sky->box.posY = sky->faces[2];
    sky->box.negY = sky->faces[3];
    sky->box.posZ = sky->faces[4];
    sky->box.negZ = sky->faces[5];
    return 1;
}

void DrawSky(const ShowcaseSky* sky)
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    DrawSkybox(&sky->box);
    glDisable(GL_TEXTURE_2D);
}

void DeleteSky(ShowcaseSky* sky)
{
    DeleteFaceTextures(sky->faces);
    memset(sky->faces, 0, sizeof(sky->faces));
    memset(&sky->box, 0, sizeof(sky->box));
    DeleteTexture(sky->cloudTexture);
    sky->cloudTexture = 0;
}
