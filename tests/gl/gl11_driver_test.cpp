// Windows' own OpenGL 1.1 renderer ("GDI Generic", as virtual machines,
// remote sessions and machines without a vendor driver have it) put in front
// of the real driver: glGetString and wglGetProcAddress answer as it does,
// and the toolkit must choose GL_CLAMP for its edge-clamped textures and take
// the entry points it lacks as missing, also when they come back as 1, 2, 3
// or -1.
#include <string>

#include "gl/extensions.h"
#include "gl/gl_test_support.h"
#include "gl/textures.h"

namespace {

struct Wraps {
    GLint faceS, faceT, cubeS, cubeT, cubeR;
};

// The wraps of a six-face set and a cube map made now, read back from the driver.
Wraps MadeWraps()
{
    static unsigned char texels[6][4 * 4 * 4];
    const void* faces[6] = {texels[0], texels[1], texels[2], texels[3], texels[4], texels[5]};
    GLuint names[6] = {0, 0, 0, 0, 0, 0};
    Wraps wraps = {-1, -1, -1, -1, -1};
    if (!CreateFaceTextures(faces, names, 4, 1, GL_RGBA, GL_RGBA))
        return wraps;
    glBindTexture(GL_TEXTURE_2D, names[5]);
    wraps.faceS = TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S);
    wraps.faceT = TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T);
    DeleteFaceTextures(names);
    GLuint cube = CreateCubeMapTexture(faces, 4, 1, GL_RGBA, GL_RGBA);
    wraps.cubeS = TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_S);
    wraps.cubeT = TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_T);
    wraps.cubeR = TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_R);
    DeleteTexture(cube);
    return wraps;
}

void ExpectWraps(GLint expected, const Wraps& wraps)
{
    EXPECT_EQ(expected, wraps.faceS);
    EXPECT_EQ(expected, wraps.faceT);
    EXPECT_EQ(expected, wraps.cubeS);
    EXPECT_EQ(expected, wraps.cubeT);
    EXPECT_EQ(expected, wraps.cubeR);
}

class Gl11DriverTest : public GlContextTest {};

}  // namespace

struct WrapCase {
    const char* version;
    const char* extensions;
    GLint expected;
};

static const WrapCase kWrapCases[] = {
    {kGdiGenericVersion, kGdiGenericExtensions, GL_CLAMP},
    {"1.1 Mesa 22.3.6", kGdiGenericExtensions, GL_CLAMP},
    {kGdiGenericVersion, "GL_WIN_swap_hint GL_EXT_texture_edge_clamp", GL_CLAMP_TO_EDGE},
    {kGdiGenericVersion, "GL_SGIS_texture_edge_clamp", GL_CLAMP_TO_EDGE},
    {kGdiGenericVersion, "GL_EXT_texture_edge GL_SGIS_texture_edge_clamp_x", GL_CLAMP},
    {"1.2", "", GL_CLAMP_TO_EDGE},
    {"1.2.1 Vendor 7", kGdiGenericExtensions, GL_CLAMP_TO_EDGE},
    {"2.1", kGdiGenericExtensions, GL_CLAMP_TO_EDGE},
    {"4.5 (Compatibility Profile) Mesa 22.3.6", "", GL_CLAMP_TO_EDGE},
    {"", kGdiGenericExtensions, GL_CLAMP},
    {NULL, NULL, GL_CLAMP},
};

// The wrap is chosen from the version and the two extensions, and the
// edge-clamped textures are made with it.
TEST_F(Gl11DriverTest, EdgeClampWrapFollowsVersionAndExtensions)
{
    for (const WrapCase& c : kWrapCases) {
        SCOPED_TRACE(std::string("version \"") + (c.version ? c.version : "(null)") + "\" extensions \"" +
                     (c.extensions ? c.extensions : "(null)") + "\"");
        glExtensions = GlExtensions{};
        GdiGenericDriver driver(c.version, c.extensions, 0);
        ASSERT_TRUE(driver.ok());
        LoadExtensions();
        EXPECT_EQ(c.expected, glExtensions.edgeClampWrap);
        ExpectWraps(c.expected, MadeWraps());
    }
}

// On a full driver nothing changes: edge clamping before LoadExtensions and
// after it, and a record filled on a 1.1 driver is chosen anew on the next.
TEST_F(Gl11DriverTest, FullDriverKeepsClampToEdge)
{
    EXPECT_EQ(GL_CLAMP_TO_EDGE, glExtensions.edgeClampWrap);
    ExpectWraps(GL_CLAMP_TO_EDGE, MadeWraps());
    {
        GdiGenericDriver driver(kGdiGenericVersion, kGdiGenericExtensions, 0);
        ASSERT_TRUE(driver.ok());
        LoadExtensions();
    }
    EXPECT_EQ(GL_CLAMP, glExtensions.edgeClampWrap);
    LoadExtensions();
    EXPECT_EQ(GL_CLAMP_TO_EDGE, glExtensions.edgeClampWrap);
    ExpectWraps(GL_CLAMP_TO_EDGE, MadeWraps());
}

// Some drivers answer 1, 2, 3 or -1 for a function they lack: the record
// holds null and no flag that rests on an entry point goes up, and the WGL
// extension string is not fetched through such a value.
TEST_F(Gl11DriverTest, EntryPointsAnsweredWithSmallValuesAreMissing)
{
    const INT_PTR missingValues[] = {0, 1, 2, 3, -1};
    for (INT_PTR value : missingValues) {
        SCOPED_TRACE(static_cast<long long>(value));
        glExtensions = GlExtensions{};
        GdiGenericDriver driver(kGdiGenericVersion, kGdiGenericExtensions, value);
        ASSERT_TRUE(driver.ok());
        LoadExtensions();
        EXPECT_EQ(nullptr, reinterpret_cast<void*>(glExtensions.glMultiTexCoord2fARB));
        EXPECT_EQ(nullptr, reinterpret_cast<void*>(glExtensions.glMultiTexCoord3fARB));
        EXPECT_EQ(nullptr, reinterpret_cast<void*>(glExtensions.glActiveTextureARB));
        EXPECT_EQ(nullptr, reinterpret_cast<void*>(glExtensions.glCompressedTexImage2DARB));
        EXPECT_EQ(0, glExtensions.hasMultitexture);
        EXPECT_EQ(0, glExtensions.hasTextureCompression);
        EXPECT_EQ(0, glExtensions.hasCubeMap);
        EXPECT_EQ(0, glExtensions.hasGenerateMipmap);
        EXPECT_EQ(GL_CLAMP, glExtensions.edgeClampWrap);
        EXPECT_GE(driver.missingLookups(), 4);
        // A value taken for an entry point would be called next.
        if (::testing::Test::HasFailure())
            return;
        EXPECT_EQ(0, HasExtension("WGL_ARB_extensions_string"));
        EXPECT_EQ(1, HasExtension("GL_EXT_bgra"));
    }
}
