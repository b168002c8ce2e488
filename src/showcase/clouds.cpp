// A band of clouds high above the horizon, 18 to 34 degrees up, whose texture
// drifts through the texture matrix. Owns showcaseState.sky.cloudTexture (made
// here, deleted with the sky). The band fades out at both edges, is blended
// over the sky without writing depth, and leaves the texture matrix at the
// identity and the modelview current.
#include "showcase/showcase.h"

#include <math.h>

#include "gl/textures.h"

enum { kCloudSize = 64, kBandSegments = 32 };

static const float kBandRadius = 0.9f;
static const float kBandBottom = 0.29243f;  // 0.9 tan 18 degrees
static const float kBandMiddle = 0.43895f;  // 0.9 tan 26 degrees
static const float kBandTop = 0.60706f;     // 0.9 tan 34 degrees
static const float kDriftPerSecond = 0.01f;

// Value noise on a wrapping lattice, so the texture repeats without a seam.
static double Lattice(int x, int y, int period)
{
    unsigned int h = static_cast<unsigned int>(((x % period) + period) % period) * 73856093u ^
                     static_cast<unsigned int>(((y % period) + period) % period) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h >> 8) & 0xFFFF) / 65535.0;
}

static double Noise(double x, double y, int period)
{
    int x0 = static_cast<int>(floor(x)), y0 = static_cast<int>(floor(y));
    double fx = x - x0, fy = y - y0;
    fx = fx * fx * (3.0 - 2.0 * fx);
    fy = fy * fy * (3.0 - 2.0 * fy);
    double a = Lattice(x0, y0, period) + (Lattice(x0 + 1, y0, period) - Lattice(x0, y0, period)) * fx;
    double b = Lattice(x0, y0 + 1, period) + (Lattice(x0 + 1, y0 + 1, period) - Lattice(x0, y0 + 1, period)) * fx;
    return a + (b - a) * fy;
}

static GLuint CreateCloudTexture()
{
    unsigned char* pixels = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT,
                                                                    kCloudSize * kCloudSize * 4));
    if (pixels == NULL)
        return 0;
    for (int y = 0; y < kCloudSize; ++y) {
        for (int x = 0; x < kCloudSize; ++x) {
            double n = 0.6 * Noise(x / 8.0, y / 8.0, kCloudSize / 8) + 0.4 * Noise(x / 4.0, y / 4.0, kCloudSize / 4);
            double alpha = (n - 0.45) * 3.0;
            alpha = alpha < 0.0 ? 0.0 : alpha > 1.0 ? 1.0 : alpha;
            unsigned char* p = pixels + (y * kCloudSize + x) * 4;
            p[0] = p[1] = p[2] = 250;
            p[3] = static_cast<unsigned char>(alpha * 255.0 + 0.5);
        }
    }
    GLuint name = CreateTexture2D(pixels, kCloudSize, 1, GL_RGBA, GL_RGBA);
    GlobalFree(pixels);
    return name;
}

static void BandRing(float y0, float a0, float y1, float a1)
{
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k <= kBandSegments; ++k) {
        double angle = 6.283185307179586 * k / kBandSegments;
        float x = static_cast<float>(kBandRadius * sin(angle));
        float z = static_cast<float>(-kBandRadius * cos(angle));
        float s = 4.0f * static_cast<float>(k) / kBandSegments;
        glColor4f(1.0f, 1.0f, 1.0f, a0);
        glTexCoord2f(s, y0 * 2.0f);
        glVertex3f(x, y0, z);
        glColor4f(1.0f, 1.0f, 1.0f, a1);
        glTexCoord2f(s, y1 * 2.0f);
        glVertex3f(x, y1, z);
    }
    glEnd();
}

void DrawClouds(const ShowcaseSky* sky, double seconds)
{
    BeginTextureMatrix();
    glTranslatef(static_cast<float>(fmod(seconds * kDriftPerSecond, 1.0)), 0.0f, 0.0f);
    SelectModelviewMatrix();

    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sky->cloudTexture);
    BandRing(kBandBottom, 0.0f, kBandMiddle, 0.85f);
    BandRing(kBandMiddle, 0.85f, kBandTop, 0.0f);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);

    ResetTextureMatrix();
}

int CreateClouds(ShowcaseSky* sky)
{
    sky->cloudTexture = CreateCloudTexture();
    return sky->cloudTexture != 0;
}
