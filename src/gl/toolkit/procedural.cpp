// Generated textures for DOT3 lighting: vectors packed into RGBA bytes, the
// normalization cube map (uploaded here, its six work buffers freed before
// returning) and normal maps from height maps (a GlobalAlloc buffer handed to
// the caller). Both store y negated against the texture's own axes, so the
// two negations cancel in a DOT3 product of one with the other.
#include "gl/procedural.h"

#include <math.h>

#include "gl/textures.h"

static const float kByteScale = 255.0f;

// Nearest integer with ties to even (the default rounding mode), low 8 bits.
static unsigned char ToByte(double value)
{
    return static_cast<unsigned char>(lrint(value) & 0xFF);
}

// Face i of the cube map: the packed direction for row offset u and column
// offset v from the face's centre, half being half the face's side.
static Vec3 CubeFaceDirection(int face, float u, float v, float half)
{
    switch (face) {
    case 0:
        return Vec3{half, u, -v};
    case 1:
        return Vec3{-half, u, v};
    case 2:
        return Vec3{v, -half, u};
    case 3:
        return Vec3{v, half, -u};
    case 4:
        return Vec3{v, u, half};
    default:
        return Vec3{-v, u, -half};
    }
}

static void FillCubeFace(unsigned char* out, int face, unsigned int size)
{
    float half = static_cast<float>(size) * 0.5f;
    for (unsigned int i = 0; i < size; ++i) {
        float u = (static_cast<float>(i) + 0.5f) - half;
        for (unsigned int j = 0; j < size; ++j) {
            float v = (static_cast<float>(j) + 0.5f) - half;
            Vec3 d = CubeFaceDirection(face, u, v, half);
            out = PackNormalToRGBA(d, out);
        }
    }
}

unsigned char* PackNormalToRGBA(Vec3& v, unsigned char* out)
{
    Vec3ToUnitRange(v);
    out[0] = ToByte(static_cast<double>(v.x) * kByteScale);
    out[1] = ToByte(static_cast<double>(v.y) * kByteScale);
    out[2] = ToByte(static_cast<double>(v.z) * kByteScale);
    out[3] = 255;
    return out + 4;
}

GLuint CreateNormalizationCubeMap(unsigned int size)
{
    SIZE_T faceBytes = static_cast<SIZE_T>(size) * size * 4;
    unsigned char* faces[6] = {NULL, NULL, NULL, NULL, NULL, NULL};
    int allocated = 1;
    for (int face = 0; face < 6 && allocated; ++face) {
        faces[face] = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, faceBytes));
        allocated = faces[face] != NULL;
    }

    GLuint name = 0;
    if (allocated) {
        for (int face = 0; face < 6; ++face)
            FillCubeFace(faces[face], face, size);
        const void* images[6] = {faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]};
        name = CreateCubeMapTexture(images, static_cast<int>(size), 1, GL_RGBA, GL_RGBA);
    }

    for (int face = 0; face < 6; ++face) {
        if (faces[face] != NULL)
            GlobalFree(faces[face]);
    }
    return name;
}

float SampleHeight(const unsigned char* pixels, int column, int row, int width)
{
    return static_cast<float>(pixels[(static_cast<SIZE_T>(row) * width + column) * 4]);
}

// Sobel filter over the red bytes, neighbours wrapping at the edges. nx is
// positive where the height falls from left to right, ny where it rises from
// one row to the next; a larger normalZ gives flatter normals.
unsigned char* BuildNormalMap(const unsigned char* heights, int size, float normalZ)
{
    if (size < 1)
        return NULL;
    SIZE_T bytes = static_cast<SIZE_T>(size) * size * 4;
    unsigned char* map = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
    if (map == NULL)
        return NULL;

    for (int r = 0; r < size; ++r) {
        int up = (r - 1 + size) % size;
        int down = (r + 1) % size;
        for (int k = 0; k < size; ++k) {
            int left = (k - 1 + size) % size;
            int right = (k + 1) % size;
            float hLeftUp = SampleHeight(heights, left, up, size) / kByteScale;
            float hUp = SampleHeight(heights, k, up, size) / kByteScale;
            float hRightUp = SampleHeight(heights, right, up, size) / kByteScale;
            float hLeft = SampleHeight(heights, left, r, size) / kByteScale;
            float hRight = SampleHeight(heights, right, r, size) / kByteScale;
            float hLeftDown = SampleHeight(heights, left, down, size) / kByteScale;
            float hDown = SampleHeight(heights, k, down, size) / kByteScale;
            float hRightDown = SampleHeight(heights, right, down, size) / kByteScale;

            float ny = (hLeftDown + 2.0f * hDown + hRightDown) - (hLeftUp + 2.0f * hUp + hRightUp);
            float nx = (hLeftUp + 2.0f * hLeft + hLeftDown) - (hRightUp + 2.0f * hRight + hRightDown);
            float nz = normalZ;

            double lengthSquared = static_cast<double>(nx) * nx + static_cast<double>(ny) * ny +
                                   static_cast<double>(nz) * nz;
            // A flat spot with normalZ 0 has no direction; it packs as the
            // zero vector does elsewhere (mid-grey) instead of NaN bytes.
            double scale = lengthSquared > 0.0 ? 1.0 / sqrt(lengthSquared) : 0.0;
            unsigned char* texel = map + (static_cast<SIZE_T>(r) * size + k) * 4;
            texel[0] = ToByte(((nx * scale + 1.0) / 2.0) * 255.0);
            texel[1] = ToByte(((ny * scale + 1.0) / 2.0) * 255.0);
            texel[2] = ToByte(((nz * scale + 1.0) / 2.0) * 255.0);
            texel[3] = 255;
        }
    }
    return map;
}
