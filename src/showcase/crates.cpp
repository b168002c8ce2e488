// Three crates standing on the floor ahead of the start. Owns
// showcaseState.crates: one texture of a plank pattern, compressed by the
// toolkit's DXT1 encoder (gl/dxt1.h) into a full mip chain when the driver
// takes S3TC, else the same pattern uncompressed.
#include "showcase/showcase.h"

#include "gl/extensions.h"
#include "gl/textures.h"
#include "gl/dxt1.h"

enum { kFrameWidth = 6, kBraceHalfWidth = 5 };

// Both colours are exact in RGB565, so a block holding only them decodes
// to them unchanged.
static const unsigned char kFrameColour[3] = {99, 81, 41};
static const unsigned char kPlankColour[3] = {214, 166, 99};

struct CratePlacement {
    float x, z, turn;
};

static const CratePlacement kCrates[3] = {{-2.2f, -7.0f, 25.0f}, {0.0f, -5.5f, 0.0f}, {2.2f, -7.0f, -15.0f}};

int CrateCompressionAvailable()
{
    return glExtensions.hasTextureCompression == 1 && glExtensions.glCompressedTexImage2DARB != NULL &&
           HasExtension("GL_EXT_texture_compression_s3tc");
}

// A frame around the edge and one diagonal brace, on planks.
void CratePattern(unsigned char* rgba)
{
    const int n = kCrateTextureSize;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            int edge = x < y ? x : y;
            if (n - 1 - x < edge)
                edge = n - 1 - x;
            if (n - 1 - y < edge)
                edge = n - 1 - y;
            int brace = x - y;
            int onFrame = edge < kFrameWidth || (brace > -kBraceHalfWidth && brace < kBraceHalfWidth);
            const unsigned char* c = onFrame ? kFrameColour : kPlankColour;
            unsigned char* p = rgba + (y * n + x) * 4;
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    }
}

static GLuint CreateCompressedCrate(const unsigned char* pattern, unsigned int* levels)
{
    unsigned int bytes = Dxt1ChainBytes(kCrateTextureSize, NULL);
    unsigned char* blocks = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
    unsigned char* work = static_cast<unsigned char*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kCrateTextureSize * kCrateTextureSize * 4));
    GLuint name = 0;
    if (blocks != NULL && work != NULL) {
        CompressedImage image = {blocks, kCrateTextureSize, 0, 0, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT};
        image.mipCount = EncodeDxt1Chain(pattern, kCrateTextureSize, work, blocks);
        *levels = image.mipCount;
        name = CreateCompressedTexture(&image, 1);
        if (name != 0) {
            // The toolkit filters without the levels; the chain is complete,
            // so the minified crates may use it.
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        }
    }
    if (work != NULL)
        GlobalFree(work);
    if (blocks != NULL)
        GlobalFree(blocks);
    return name;
}

int CreateCrates(ShowcaseCrates* crates, int wantCompression)
{
    unsigned char* pattern = static_cast<unsigned char*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kCrateTextureSize * kCrateTextureSize * 4));
    if (pattern == NULL)
        return 0;
    CratePattern(pattern);
    crates->compressed = 0;
    crates->levels = 0;
    if (wantCompression) {
        crates->texture = CreateCompressedCrate(pattern, &crates->levels);
        crates->compressed = crates->texture != 0;
    } else {
        crates->texture = CreateTexture2D(pattern, kCrateTextureSize, 1, GL_RGBA, GL_RGBA);
        crates->levels = 1;
    }
    GlobalFree(pattern);
    return crates->texture != 0;
}

// Edge 1 around the current origin, counter-clockwise seen from outside;
// each face shows the whole pattern with its first row at the top.
static void DrawCrate()
{
    static const float corners[6][4][3] = {
        {{-0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {{0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}},
        {{0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}},
        {{-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
        {{-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}},
        {{-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}},
    };
    static const float st[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            glTexCoord2fv(st[c]);
            glVertex3fv(corners[f][c]);
        }
    }
    glEnd();
}

void DrawCrates(const ShowcaseCrates* crates)
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, crates->texture);
    for (int i = 0; i < 3; ++i) {
        glPushMatrix();
        glTranslatef(kCrates[i].x, kFloorY + 0.5f, kCrates[i].z);
        glRotatef(kCrates[i].turn, 0.0f, 1.0f, 0.0f);
        DrawCrate();
        glPopMatrix();
    }
    glDisable(GL_TEXTURE_2D);
}

void DeleteCrates(ShowcaseCrates* crates)
{
    DeleteTexture(crates->texture);
    crates->texture = 0;
    crates->compressed = 0;
}
