// Procedural maps with exact bytes: packed vectors, normal maps from small
// height maps (flat, one raised texel, wrap-around), and the normalization
// cube map read back face by face and checked against OpenGL's own cube-map
// face selection. Work buffers are tracked through GlobalAlloc/GlobalFree.
#include <math.h>

#include "gl/extensions.h"
#include "gl/gl_test_support.h"
#include "gl/procedural.h"

namespace {

typedef std::vector<unsigned char> Bytes;

class ProceduralTest : public GlContextTest {};

// Rows are stored one after another with four bytes a pixel, so row 1, column 3 of a 4-wide map
// starts at byte (1 * 4 + 3) * 4 = 28. No bounds are checked; the caller keeps row and column
// inside the map.
Bytes Texel(const unsigned char* map, int size, int row, int column)
{
    const unsigned char* p = map + (row * size + column) * 4;
    return Bytes(p, p + 4);
}

}  // namespace

TEST(PackNormal, MapsEachComponentToABytePlusOpaqueAlpha)
{
    // Inputs need not be unit length: (0, 0, -2) is normalized to z = -1, which maps to 0. A zero
    // component becomes 0.5 * 255 = 127.5 and rounds up to 128. The zero vector has no direction,
    // so it stays zero and packs as three 128s.
    const struct {
        Vec3 in;
        Bytes out;
        Vec3 unitRange;
    } cases[] = {
        {{1, 0, 0}, {255, 128, 128, 255}, {1.0f, 0.5f, 0.5f}},
        {{0, 0, -2}, {128, 128, 0, 255}, {0.5f, 0.5f, 0.0f}},
        {{0, -5, 0}, {128, 0, 128, 255}, {0.5f, 0.0f, 0.5f}},
        {{0, 0, 0}, {128, 128, 128, 255}, {0.5f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        Vec3 v = c.in;
        // The fifth byte is a sentinel that shows a write beyond the four bytes of the pixel.
        unsigned char out[5] = {1, 2, 3, 4, 0xEE};
        // The returned pointer is one past the pixel written, so successive calls can fill a
        // buffer.
        EXPECT_EQ(out + 4, PackNormalToRGBA(v, out));
        EXPECT_EQ(c.out, Bytes(out, out + 4));
        EXPECT_EQ(0xEE, out[4]);
        // The vector is changed in place to its [0, 1] form. Exact comparison works because 0, 0.5
        // and 1 have exact float representations.
        EXPECT_EQ(c.unitRange.x, v.x);
        EXPECT_EQ(c.unitRange.y, v.y);
        EXPECT_EQ(c.unitRange.z, v.z);
    }
}

TEST(NormalMap, FlatMapsPointStraightUp)
{
    // With size 1 every neighbour wraps round to the texel itself. The height 77 is arbitrary:
    // equal heights cancel, leaving the normal (0, 0, 1).
    const int sizes[] = {1, 3, 8};
    for (int size : sizes) {
        Bytes heights(size * size * 4, 77);
        unsigned char* map = BuildNormalMap(heights.data(), size, 1.0f);
        ASSERT_NE(nullptr, map);
        // GlobalSize may report more than was requested, hence a lower bound instead of equality.
        EXPECT_GE(GlobalSize(map), static_cast<SIZE_T>(size * size * 4));
        for (int r = 0; r < size; ++r)
            for (int k = 0; k < size; ++k)
                EXPECT_EQ(Bytes({128, 128, 255, 255}), Texel(map, size, r, k)) << size << ": " << r << ", " << k;
        // GlobalFree returns NULL on success, so this also checks that the map can be released
        // that way by its caller.
        EXPECT_EQ(nullptr, GlobalFree(map));
    }
}

TEST(NormalMap, ARaisedTexelTiltsItsNeighboursAcrossTheWrap)
{
    const int size = 4;
    Bytes heights(size * size * 4, 0);
    // Only the first byte of a pixel is a height: the others must not count.
    for (size_t i = 0; i < heights.size(); i += 4)
        heights[i + 1] = heights[i + 2] = heights[i + 3] = 200;
    // 255 counts as a height of 1. The expected normals fit a Sobel filter: a direct neighbour
    // weighs 2, a diagonal one 1, and the texel's own height does not count. Left of the raised
    // texel the normal is (-2, 0, 1) with length 2.236, so x is -0.894 and packs as 0.053 * 255 =
    // 13, while z is 0.447 and packs as 185.
    heights[(1 * size + 0) * 4] = 255;  // row 1, column 0
    unsigned char* map = BuildNormalMap(heights.data(), size, 1.0f);
    ASSERT_NE(nullptr, map);
    const struct {
        int row, column;
        Bytes texel;
    } cases[] = {
        {1, 3, {13, 128, 185, 255}},   // left of it, across the wrap: nx = -2
        {1, 1, {242, 128, 185, 255}},  // right of it: nx = +2
        {0, 0, {128, 242, 185, 255}},  // previous row: ny = +2
        {2, 0, {128, 13, 185, 255}},   // next row: ny = -2
        {0, 1, {201, 201, 201, 255}},  // previous row, right: (1, 1, 1)
        {1, 0, {128, 128, 255, 255}},  // the texel itself
        {3, 2, {128, 128, 255, 255}},  // out of reach
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.texel, Texel(map, size, c.row, c.column)) << c.row << ", " << c.column;
    GlobalFree(map);
}

TEST(NormalMap, LargerNormalZGivesFlatterNormals)
{
    const int size = 4;
    Bytes heights(size * size * 4, 0);
    heights[(1 * size + 0) * 4] = 255;
    unsigned char* steep = BuildNormalMap(heights.data(), size, 1.0f);
    unsigned char* flat = BuildNormalMap(heights.data(), size, 8.0f);
    ASSERT_NE(nullptr, steep);
    ASSERT_NE(nullptr, flat);
    // Next to the raised texel the unnormalized normal is (2, 0, normalZ). With 1 it packs to red
    // 242 and blue 185; with 8 the length is 8.246, giving red 158 and blue 251.
    EXPECT_GT(Texel(steep, size, 1, 1)[0], Texel(flat, size, 1, 1)[0]);
    EXPECT_LT(Texel(steep, size, 1, 1)[2], Texel(flat, size, 1, 1)[2]);
    GlobalFree(steep);
    GlobalFree(flat);
}

TEST(NormalMap, AFlatSpotWithNormalZZeroPacksTheZeroVector)
{
    // Equal heights give no slope, and normalZ adds nothing, so the vector to normalize has length
    // 0. It must still pack to a defined value.
    Bytes heights(2 * 2 * 4, 9);
    unsigned char* map = BuildNormalMap(heights.data(), 2, 0.0f);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(Bytes({128, 128, 128, 255}), Texel(map, 2, 1, 1));
    GlobalFree(map);
}

TEST(NormalMap, TheOneAllocationIsTheCallersOrNothing)
{
    Bytes heights(4 * 4 * 4, 0);
    {
        // The argument is the 1-based number of the allocation that fails, and 0 lets them
        // succeed. The inner scope destroys this tracker before the next one is created.
        TrackedGlobalAlloc failing(1);
        ASSERT_TRUE(failing.ok());
        EXPECT_EQ(nullptr, BuildNormalMap(heights.data(), 4, 1.0f));
        EXPECT_EQ(1, failing.allocations());
    }
    TrackedGlobalAlloc tracked(0);
    ASSERT_TRUE(tracked.ok());
    unsigned char* map = BuildNormalMap(heights.data(), 4, 1.0f);
    ASSERT_NE(nullptr, map);
    // The returned map is the single block still live, so no work buffer is left behind.
    EXPECT_EQ(std::vector<void*>({map}), tracked.liveBlocks());
    EXPECT_EQ(nullptr, BuildNormalMap(heights.data(), 0, 1.0f));
    // The count is still 1 from the successful call: size 0 is turned down before anything is
    // allocated.
    EXPECT_EQ(1, tracked.allocations());
    GlobalFree(map);
}

TEST(NormalMap, SampleHeightReadsTheFirstByteOfTheAddressedPixel)
{
    unsigned char pixels[3 * 2 * 4] = {0};
    // The arguments after the pixels are column, row and row width. Column 2 of row 1 in a 3-wide
    // image is byte (1 * 3 + 2) * 4 = 20, and its value comes back unscaled. The 7 in the next
    // byte would show up if channels were mixed.
    pixels[(1 * 3 + 2) * 4] = 201;
    pixels[(1 * 3 + 2) * 4 + 1] = 7;
    EXPECT_EQ(201.0f, SampleHeight(pixels, 2, 1, 3));
    EXPECT_EQ(0.0f, SampleHeight(pixels, 1, 1, 3));
}

namespace {

// Index order is shared with the rows of LookupDirection and the expected texels below; change
// them together.
const GLenum kFaces[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB,
};

// The lookup direction that OpenGL's face selection sends to texel (s, t) of
// a face, with sc and tc in [-1, 1] and the major axis of length 1.
void LookupDirection(int face, double sc, double tc, double r[3])
{
    // Each row inverts OpenGL's rule for its face. On +X, sc is -z and tc is -y, so sc = 0.5, tc =
    // -0.5 gives (1, 0.5, -0.5).
    const double table[6][3] = {
        {1, -tc, -sc}, {-1, -tc, sc}, {sc, 1, tc}, {sc, -1, -tc}, {sc, -tc, 1}, {-sc, -tc, -1},
    };
    for (int i = 0; i < 3; ++i)
        r[i] = table[face][i];
}

}  // namespace

TEST_F(ProceduralTest, CubeMapOfSizeOneStoresEachAxisWithYNegated)
{
    // The single texel's centre is at sc = tc = 0, so its direction is the face axis. Negating y
    // makes the +Y face hold (0, -1, 0), which packs as 128, 0, 128.
    const Bytes expected[6] = {
        {255, 128, 128, 255}, {0, 128, 128, 255}, {128, 0, 128, 255},
        {128, 255, 128, 255}, {128, 128, 255, 255}, {128, 128, 0, 255},
    };
    GLuint name = CreateNormalizationCubeMap(1);
    ASSERT_NE(0u, name);
    // The new texture is left bound, and the reads below depend on that since they pass no texture
    // name.
    EXPECT_EQ(static_cast<GLint>(name), Integer(GL_TEXTURE_BINDING_CUBE_MAP_ARB));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(expected[face], TexImage(kFaces[face], 1)) << "face " << face;
    glDeleteTextures(1, &name);
}

TEST_F(ProceduralTest, CubeMapTexelsHoldTheirLookupDirectionWithYNegated)
{
    const int size = 8;
    glExtensions.hasGenerateMipmap = 1;
    GLuint name = CreateNormalizationCubeMap(size);
    ASSERT_NE(0u, name);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_LINEAR, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MAG_FILTER));
    EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_R));
    // Level 1 having half the base width shows that the mip chain was really generated, not just
    // asked for by the filter.
    EXPECT_EQ(4, TexLevelParameter(kFaces[0], 1, GL_TEXTURE_WIDTH));
    for (int face = 0; face < 6; ++face) {
        Bytes texels = TexImage(kFaces[face], size);
        for (int t = 0; t < size; ++t) {
            for (int s = 0; s < size; ++s) {
                double r[3];
                // Directions go through texel centres: for size 8, s = 0 gives -0.875 and s = 7
                // gives 0.875, so the face edges at -1 and 1 are not sampled.
                LookupDirection(face, 2.0 * (s + 0.5) / size - 1.0, 2.0 * (t + 0.5) / size - 1.0, r);
                r[1] = -r[1];
                double length = sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
                const unsigned char* p = &texels[(t * size + s) * 4];
                for (int i = 0; i < 3; ++i) {
                    double expected = (r[i] / length * 0.5 + 0.5) * 255.0;
                    // Rounding to the nearest byte is off by at most 0.5; the extra 0.0001 allows
                    // for float arithmetic. Truncation would fail here.
                    EXPECT_NEAR(expected, p[i], 0.5001) << "face " << face << " s " << s << " t " << t;
                }
                EXPECT_EQ(255, p[3]);
            }
        }
    }
    glDeleteTextures(1, &name);
}

TEST_F(ProceduralTest, CubeMapWorkBuffersAreFreedOnEveryPath)
{
    const struct {
        int allocFailAt;
        int genTexturesFailFrom;
        // Attempts are counted, including the one that fails, so a failure at 3 gives 3. The rows
        // also fix the order of work: all six buffers are taken before a texture name is
        // requested, and a failed allocation stops before glGenTextures.
        int allocations;
        int genTexturesCalls;
        bool made;
    } cases[] = {
        {0, 0, 6, 1, true},
        {1, 0, 1, 0, false},
        {3, 0, 3, 0, false},
        {6, 0, 6, 0, false},
        {0, 1, 6, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alloc fails at " << c.allocFailAt << ", names from "
                                        << c.genTexturesFailFrom);
        TrackedGlobalAlloc tracked(c.allocFailAt);
        FailingGenTextures names(c.genTexturesFailFrom);
        ASSERT_TRUE(tracked.ok());
        ASSERT_TRUE(names.ok());
        GLuint name = CreateNormalizationCubeMap(4);
        EXPECT_EQ(c.made, name != 0);
        EXPECT_EQ(c.allocations, tracked.allocations());
        EXPECT_EQ(c.genTexturesCalls, names.calls());
        // This holds after success too, because OpenGL copies the pixels during the upload and the
        // buffers are not needed afterwards.
        EXPECT_TRUE(tracked.liveBlocks().empty());
        EXPECT_EQ(0, tracked.foreignFrees());
        if (name != 0)
            glDeleteTextures(1, &name);
    }
}
