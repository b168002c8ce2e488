// Texture objects read back from the driver: filters, wraps and mip levels
// per family, each image where it belongs, the partial six-face set when a
// name cannot be had, and the compressed upload loop recorded through a
// substitute entry point (and once through the driver's own).
#include <stdio.h>
#include <string.h>

#include "gl/extensions.h"
#include "gl/gl_test_support.h"
#include "gl/textures.h"

namespace {

// A base size of 4 gives a short full mip chain with widths 4, 2 and 1.
const int kSize = 4;

// A 4x4 RGBA image whose every byte tells the image and its position.
std::vector<unsigned char> Image(int seed)
{
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    // Within one image the 64 bytes climb by one; seed 1 gives 64 to 127. A shifted row or swapped
    // channel therefore changes the read-back.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(seed * 64 + i);
    return pixels;
}

class TexturesTest : public GlContextTest {};

// Two inputs, the create call's filter argument and the extension flag, followed by the texture
// state expected from them.
struct FilterCase {
    int filtered;
    int hasGenerateMipmap;
    GLint minFilter;
    GLint magFilter;
    bool mipLevels;
};

// Filtering is on for the value 1 alone; 2 and -1 behave like 0. Mipmaps need both that value and
// the extension flag. The magnification filter stays GL_LINEAR even then, since OpenGL has no
// mipmapped magnification filters.
const FilterCase kFilterCases[] = {
    {0, 0, GL_NEAREST, GL_NEAREST, false},
    {0, 1, GL_NEAREST, GL_NEAREST, false},
    {2, 1, GL_NEAREST, GL_NEAREST, false},
    {-1, 1, GL_NEAREST, GL_NEAREST, false},
    {1, 0, GL_LINEAR, GL_LINEAR, false},
    {1, 1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
};

}  // namespace

TEST_F(TexturesTest, Texture2DFiltersWrapsAndMipLevels)
{
    std::vector<unsigned char> pixels = Image(1);
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(testing::Message() << "filtered " << c.filtered << " generate " << c.hasGenerateMipmap);
        // Setting the flag by hand exercises both paths on the same driver.
        glExtensions.hasGenerateMipmap = c.hasGenerateMipmap;
        GLuint name = CreateTexture2D(pixels.data(), kSize, c.filtered, GL_RGBA, GL_RGBA);
        ASSERT_NE(0u, name);
        EXPECT_EQ(static_cast<GLint>(name), Integer(GL_TEXTURE_BINDING_2D));
        // The texture stays bound after creation but texturing is left disabled, so drawing code
        // has to enable the target itself.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(c.minFilter, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(c.magFilter, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER));
        EXPECT_EQ(GL_REPEAT, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S));
        EXPECT_EQ(GL_REPEAT, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T));
        // Automatic generation must be off again after the upload; left on, a later change to
        // level 0 would rebuild the other levels.
        EXPECT_EQ(GL_FALSE, TexParameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS));
        EXPECT_EQ(kSize, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH));
        // A level that was not made reports width 0. With mipmaps, level 1 is 4 / 2 = 2 wide and
        // level 2 is 1 wide.
        EXPECT_EQ(c.mipLevels ? 2 : 0, TexLevelParameter(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH));
        EXPECT_EQ(c.mipLevels ? 1 : 0, TexLevelParameter(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH));
        EXPECT_EQ(pixels, TexImage(GL_TEXTURE_2D, kSize));
        DeleteTexture(name);
        EXPECT_FALSE(glIsTexture(name));
    }
}

TEST_F(TexturesTest, Texture2DTakesTheCallersFormats)
{
    // The source still has four bytes a texel; the bytes not listed are zero. The first texel is
    // 10, 20, 30, 40 and the second 50, 60, 0, 0.
    const unsigned char rgb[kSize * kSize * 4] = {10, 20, 30, 40, 50, 60};
    GLuint name = CreateTexture2D(rgb, kSize, 0, GL_RGBA, GL_RGB8);
    ASSERT_NE(0u, name);
    EXPECT_EQ(GL_RGB8, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT));
    std::vector<unsigned char> back = TexImage(GL_TEXTURE_2D, kSize);
    // GL_RGB8 stores no alpha, so the source alphas 40 and 0 are dropped and both read back as
    // 255.
    EXPECT_EQ(std::vector<unsigned char>({10, 20, 30, 255, 50, 60, 0, 255}),
              std::vector<unsigned char>(back.begin(), back.begin() + 8));
    DeleteTexture(name);
}

TEST_F(TexturesTest, CubeMapHoldsEachImageOnItsFace)
{
    static const GLenum kFaces[6] = {
        GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB,
        GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB,
    };
    std::vector<unsigned char> images[6];
    const void* faces[6];
    for (int i = 0; i < 6; ++i) {
        images[i] = Image(i);
        // The pointers refer to the vectors' own storage, so the images must stay alive and
        // unresized until the upload is done.
        faces[i] = images[i].data();
    }
    glExtensions.hasGenerateMipmap = 1;
    GLuint name = CreateCubeMapTexture(faces, kSize, 1, GL_RGBA, GL_RGBA);
    ASSERT_NE(0u, name);
    EXPECT_EQ(static_cast<GLint>(name), Integer(GL_TEXTURE_BINDING_CUBE_MAP_ARB));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
    // Clamping in all three directions keeps linear filtering at a face's edge from blending in
    // texels of the opposite edge.
    EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_S));
    EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_T));
    EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_R));
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_LINEAR, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MAG_FILTER));
    EXPECT_EQ(GL_FALSE, TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_GENERATE_MIPMAP_SGIS));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i], TexImage(kFaces[i], kSize));
        // Checking level 1 on each face matters because a cube map with a mipmapped filter is
        // incomplete if one face lacks its levels.
        EXPECT_EQ(2, TexLevelParameter(kFaces[i], 1, GL_TEXTURE_WIDTH));
    }
    DeleteTexture(name);
}

TEST_F(TexturesTest, FaceTexturesAreSixClampedTexturesInOrder)
{
    std::vector<unsigned char> images[6];
    const void* faces[6];
    for (int i = 0; i < 6; ++i) {
        images[i] = Image(i);
        faces[i] = images[i].data();
    }
    GLuint names[6] = {0, 0, 0, 0, 0, 0};
    // The filter argument 2 is not 1, so these textures must come out with GL_NEAREST, as in the
    // single-texture cases.
    ASSERT_EQ(1, CreateFaceTextures(faces, names, kSize, 2, GL_RGBA, GL_RGBA));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(0u, names[i]);
        // The read helpers take a target and no name, so each texture has to be bound before it is
        // inspected.
        glBindTexture(GL_TEXTURE_2D, names[i]);
        EXPECT_EQ(images[i], TexImage(GL_TEXTURE_2D, kSize));
        // Unlike CreateTexture2D, which repeats, these clamp. Repeating would let filtered edges
        // pick up the opposite side and show seams where two faces meet.
        EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S));
        EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T));
        EXPECT_EQ(GL_NEAREST, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    DeleteFaceTextures(names);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(glIsTexture(names[i]));
}

TEST_F(TexturesTest, FaceTexturesStopAtTheFirstFaceWithoutAName)
{
    std::vector<unsigned char> image = Image(0);
    const void* faces[6] = {image.data(), image.data(), image.data(), image.data(), image.data(), image.data()};
    // A marker other than 0 tells a slot that was not written apart from one that was set to zero.
    const GLuint kUntouched = 0xDEADBEEFu;
    GLuint names[6] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    {
        // The fourth request for a name and those after it fail. Each face asks for its own name,
        // so exactly 4 calls means that three faces succeeded and the loop ended at the first
        // failure.
        FailingGenTextures failing(4);
        ASSERT_TRUE(failing.ok());
        EXPECT_EQ(0, CreateFaceTextures(faces, names, kSize, 1, GL_RGBA, GL_RGBA));
        EXPECT_EQ(4, failing.calls());
    }
    // Faces finished before the failure are kept, not rolled back, and the caller has to delete
    // them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(0u, names[i]);
        EXPECT_NE(kUntouched, names[i]);
        EXPECT_TRUE(glIsTexture(names[i]));
    }
    // The slot of the failed face is not written either. A caller that deletes after a failure
    // must therefore have cleared the array beforehand or clear these slots first.
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(kUntouched, names[i]);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // The caller clears the untouched slots; zeros are skipped on deletion.
    for (int i = 3; i < 6; ++i)
        names[i] = 0;
    DeleteFaceTextures(names);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(glIsTexture(names[i]));
    // Deletion leaves the names in the array, so the caller must clear them before the slots can
    // be taken as empty. It also means the glIsTexture checks above really ask about the old names
    // and not about 0.
    EXPECT_NE(0u, names[0]);
}

TEST_F(TexturesTest, NoNameMeansNoTextureAndNoStateChange)
{
    std::vector<unsigned char> image = Image(0);
    const void* faces[6] = {image.data(), image.data(), image.data(), image.data(), image.data(), image.data()};
    FailingGenTextures failing(1);
    ASSERT_TRUE(failing.ok());
    EXPECT_EQ(0u, CreateTexture2D(image.data(), kSize, 1, GL_RGBA, GL_RGBA));
    EXPECT_EQ(0u, CreateCubeMapTexture(faces, kSize, 1, GL_RGBA, GL_RGBA));
    // Both bindings still being 0 shows that creation stops before it binds anything or touches
    // other state.
    EXPECT_EQ(0, Integer(GL_TEXTURE_BINDING_2D));
    EXPECT_EQ(0, Integer(GL_TEXTURE_BINDING_CUBE_MAP_ARB));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

namespace {

// One recorded upload, holding the arguments as they were passed. The data pointer is kept for
// comparing addresses; the bytes behind it are neither copied nor owned.
struct UploadCall {
    GLenum target;
    GLint level;
    GLenum format;
    GLsizei width;
    GLsizei height;
    GLint border;
    GLsizei bytes;
    const void* data;
};

// Shared at file scope because an OpenGL entry point has no parameter through which a recorder
// object could be handed in. Each case clears it before uploading.
std::vector<UploadCall> uploads;

// Signature and APIENTRY must match the real entry point, since 32-bit Windows uses a different
// calling convention for it than for plain functions. The call is not passed on to the driver, so
// textures made through it hold no image.
void APIENTRY RecordCompressedUpload(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                     GLint border, GLsizei bytes, const void* data)
{
    uploads.push_back(UploadCall{target, level, format, width, height, border, bytes, data});
}

struct CompressedCase {
    unsigned int size;
    // A count of 0 still uploads the base level, as the case of size 16 shows.
    unsigned int mipCount;
    GLenum format;
    // The images are square, so each width is also the height. The length of the list is the
    // number of uploads expected.
    std::vector<GLsizei> widths;
    // Sides are rounded up to whole blocks: size 6 takes 2 x 2 blocks, which is 32 bytes in DXT1
    // and 64 in DXT3, and size 3 takes a single block. A side that has halved to 0 takes 0 bytes.
    std::vector<GLsizei> bytes;
};

const GLenum kDxt1 = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
const GLenum kDxt1Rgb = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
const GLenum kDxt3 = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
const GLenum kDxt5 = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;

// Both DXT1 formats take 8 bytes a 4x4 block, DXT3 and DXT5 16.
const CompressedCase kCompressedCases[] = {
    {256, 9, kDxt1, {256, 128, 64, 32, 16, 8, 4, 2, 1}, {32768, 8192, 2048, 512, 128, 32, 8, 8, 8}},
    {256, 9, kDxt1Rgb, {256, 128, 64, 32, 16, 8, 4, 2, 1}, {32768, 8192, 2048, 512, 128, 32, 8, 8, 8}},
    {256, 9, kDxt3, {256, 128, 64, 32, 16, 8, 4, 2, 1}, {65536, 16384, 4096, 1024, 256, 64, 16, 16, 16}},
    {256, 9, kDxt5, {256, 128, 64, 32, 16, 8, 4, 2, 1}, {65536, 16384, 4096, 1024, 256, 64, 16, 16, 16}},
    {6, 1, kDxt1, {6}, {32}},
    {6, 2, kDxt1Rgb, {6, 3}, {32, 8}},
    {6, 2, kDxt3, {6, 3}, {64, 16}},
    {16, 0, kDxt1, {16}, {128}},
    {2, 4, kDxt1, {2, 1, 0, 0}, {8, 8, 0, 0}},
};

}  // namespace

TEST_F(TexturesTest, CompressedUploadWalksTheMipChain)
{
    // 131072 bytes hold the longest chain, 256 down to 1 at 16 bytes a block, which adds up to
    // 87408. Static storage keeps the buffer off the stack.
    static unsigned char data[1 << 17];
    glExtensions.glCompressedTexImage2DARB = &RecordCompressedUpload;
    for (const CompressedCase& c : kCompressedCases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " mips " << c.mipCount << " format " << c.format);
        uploads.clear();
        CompressedImage image = {data, c.size, 0, 0, c.mipCount, c.format};
        GLuint name = CreateCompressedTexture(&image, 1);
        ASSERT_NE(0u, name);
        // Fatal on a mismatch, because the loop below uses the upload count to index the expected
        // lists.
        ASSERT_EQ(c.widths.size(), uploads.size());
        size_t offset = 0;
        for (size_t level = 0; level < uploads.size(); ++level) {
            const UploadCall& call = uploads[level];
            EXPECT_EQ(static_cast<GLenum>(GL_TEXTURE_2D), call.target);
            EXPECT_EQ(static_cast<GLint>(level), call.level);
            EXPECT_EQ(c.format, call.format);
            EXPECT_EQ(c.widths[level], call.width);
            EXPECT_EQ(c.widths[level], call.height);
            EXPECT_EQ(0, call.border);
            EXPECT_EQ(c.bytes[level], call.bytes);
            // Levels lie back to back without padding. In the 256 DXT1 case level 1 starts at
            // 32768 and level 2 at 32768 + 8192 = 40960.
            EXPECT_EQ(static_cast<const void*>(data + offset), call.data);
            offset += static_cast<size_t>(call.bytes);
        }
        DeleteTexture(name);
    }
}

TEST_F(TexturesTest, CompressedTextureFiltersWithoutMipmapsAndRepeats)
{
    static const unsigned char data[8] = {0};
    glExtensions.glCompressedTexImage2DARB = &RecordCompressedUpload;
    // Turned on to show that it has no influence here: the filter stays GL_LINEAR or GL_NEAREST
    // even with generation available.
    glExtensions.hasGenerateMipmap = 1;
    const struct {
        int filtered;
        GLint filter;
    } cases[] = {{1, GL_LINEAR}, {0, GL_NEAREST}, {2, GL_NEAREST}};
    for (const auto& c : cases) {
        CompressedImage image = {data, 4, 0, 0, 1, kDxt1};
        GLuint name = CreateCompressedTexture(&image, c.filtered);
        ASSERT_NE(0u, name);
        EXPECT_EQ(static_cast<GLint>(name), Integer(GL_TEXTURE_BINDING_2D));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        // A mipmapped filter would make this one-level texture incomplete, and OpenGL would then
        // treat texturing with it as disabled.
        EXPECT_EQ(c.filter, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(c.filter, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER));
        EXPECT_EQ(GL_REPEAT, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S));
        EXPECT_EQ(GL_REPEAT, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T));
        EXPECT_EQ(GL_FALSE, TexParameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS));
        DeleteTexture(name);
    }
}

TEST_F(TexturesTest, CompressedTextureWithoutTheEntryPointMakesNoTexture)
{
    static const unsigned char data[8] = {0};
    CompressedImage image = {data, 4, 0, 0, 1, kDxt1};
    // Nothing fails with 0; the object just counts calls. This test installs no upload function,
    // so it relies on the fixture starting with that pointer null.
    FailingGenTextures counting(0);
    ASSERT_TRUE(counting.ok());
    EXPECT_EQ(0u, CreateCompressedTexture(&image, 1));
    // The entry point is checked before a name is requested, so there is no name to give back on
    // this path.
    EXPECT_EQ(0, counting.calls());
    EXPECT_EQ(0, Integer(GL_TEXTURE_BINDING_2D));
}

// Both DXT1 formats through the driver, which checks each level's size
// against the format: a level of the wrong size is refused and never made.
TEST_F(TexturesTest, CompressedDxt1DecodesThroughTheDriver)
{
    // Replaces the recorder used in the tests above with the driver's own function, so the sizes
    // get real validation.
    LoadExtensions();
    ASSERT_NE(nullptr, reinterpret_cast<void*>(glExtensions.glCompressedTexImage2DARB));
    // Three DXT1 blocks for levels 4, 2 and 1: colour 0 red, colour 1 blue
    // (565); level 0 takes colour 0 in its first row and colour 1 below. The
    // buffer has room for twice that, so a wrong size reads nothing foreign.
    unsigned char blocks[48] = {0};
    for (int level = 0; level < 3; ++level) {
        unsigned char* b = blocks + level * 8;
        // Colours are stored low byte first: 0xF800, then 0x001F. The first must be the larger,
        // which selects DXT1's four-colour mode; in the other mode one index means black,
        // transparent in the RGBA format.
        b[0] = 0x00, b[1] = 0xF8, b[2] = 0x1F, b[3] = 0x00;
        // One byte a row, two bits a texel: 0x00 picks colour 0 four times and 0x55 picks colour 1
        // four times.
        b[4] = 0x00, b[5] = 0x55, b[6] = 0x55, b[7] = 0x55;
    }
    // The block uses no transparent index, so both formats must decode to the same texels.
    for (GLenum format : {kDxt1, kDxt1Rgb}) {
        SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << format);
        // Errors stay queued until they are read, so older ones are drained first; the check after
        // creation then reports on this upload alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        CompressedImage image = {blocks, 4, 0, 0, 3, format};
        GLuint name = CreateCompressedTexture(&image, 0);
        ASSERT_NE(0u, name);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        glBindTexture(GL_TEXTURE_2D, name);
        EXPECT_EQ(static_cast<GLint>(format), TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT));
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(4 >> level, TexLevelParameter(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH));
            // Levels 2 and 1 are smaller than a block but still occupy a whole one, so each level
            // reports 8 bytes.
            EXPECT_EQ(8, TexLevelParameter(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB));
        }
        // Reading back as RGBA makes the driver decompress level 0, which tests the decoded
        // colours and not just the stored bytes.
        std::vector<unsigned char> texels = TexImage(GL_TEXTURE_2D, 4);
        for (int t = 0; t < 4; ++t) {
            for (int s = 0; s < 4; ++s) {
                const unsigned char* p = &texels[(t * 4 + s) * 4];
                std::vector<unsigned char> expected = t == 0 ? std::vector<unsigned char>{255, 0, 0, 255}
                                                             : std::vector<unsigned char>{0, 0, 255, 255};
                EXPECT_EQ(expected, std::vector<unsigned char>(p, p + 4)) << "texel " << s << ", " << t;
            }
        }
        DeleteTexture(name);
    }
}

namespace {

// Leaves the output unwritten, as a driver does when it rejects an unknown query.
void APIENTRY IgnoreGetIntegerv(GLenum, GLint*) {}

}  // namespace

TEST_F(TexturesTest, MaxTextureUnitsIsTheDriversValueOrZero)
{
    GLint driver = Integer(GL_MAX_TEXTURE_UNITS_ARB);
    // This is a demand on the machine running the tests: its driver must offer at least two
    // texture units.
    EXPECT_GE(driver, 2);
    EXPECT_EQ(driver, GetMaxTextureUnits());
    printf("GL_MAX_TEXTURE_UNITS_ARB = %d\n", driver);
    // The driver's value has to be read before this point, because the patch redirects
    // glGetIntegerv. The 0 expected below can then come only from the function's own starting
    // value.
    EntryPatch unsupported(glEntryPoints.glGetIntegerv, &IgnoreGetIntegerv);
    ASSERT_TRUE(unsupported.ok());
    EXPECT_EQ(0, GetMaxTextureUnits());
}

TEST_F(TexturesTest, TextureMatrixIsResetAndModelviewSelected)
{
    static const GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLfloat matrix[16];
    // The modelview and texture matrices are made different from identity, and the projection
    // matrix is left selected. The functions under test must therefore choose their matrix
    // themselves instead of relying on the current mode.
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_TEXTURE);
    glScalef(2.0f, 3.0f, 4.0f);
    glMatrixMode(GL_PROJECTION);

    BeginTextureMatrix();
    // The texture matrix stays selected, so the caller can go on to load its own transform.
    EXPECT_EQ(GL_TEXTURE, Integer(GL_MATRIX_MODE));
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    // Comparing bytes is strict enough to tell -0 from 0. It works because loading the identity
    // sets exact values without arithmetic.
    EXPECT_EQ(0, memcmp(kIdentity, matrix, sizeof(matrix)));

    SelectModelviewMatrix();
    EXPECT_EQ(GL_MODELVIEW, Integer(GL_MATRIX_MODE));

    // The texture matrix is spoiled again, since the identity left by BeginTextureMatrix would
    // hide a reset that does nothing.
    glMatrixMode(GL_TEXTURE);
    glScalef(2.0f, 3.0f, 4.0f);
    glMatrixMode(GL_PROJECTION);
    ResetTextureMatrix();
    EXPECT_EQ(GL_MODELVIEW, Integer(GL_MATRIX_MODE));
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    EXPECT_EQ(0, memcmp(kIdentity, matrix, sizeof(matrix)));
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    // Matrices are column-major, so element 14 is the z translation. The 3 from the start of the
    // test shows that the modelview matrix was selected but not reset.
    EXPECT_EQ(3.0f, matrix[14]);
}
