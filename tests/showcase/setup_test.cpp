// The showcase's set-up and one frame in a real context on a hidden 800 x 600
// window prepared as the shell leaves it (ResizeViewport): the textures,
// units and env modes that SceneInit makes, the state handed back after a
// frame, no GL error left, and the one text of each start-up failure made to
// happen for real through the import table or glEntryPoints.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gl/extensions.h"
#include "gl/gl_test_support.h"
#include "input/input.h"
#include "core/app_state.h"
#include "shell/internal/context.h"
#include "showcase/showcase.h"
#include "support/scene_window_test.h"
#include "support/import_patch.h"

namespace {

class ShowcaseGlTest : public SceneWindowTest {
protected:
    void SetUp() override
    {
        showcaseState = ShowcaseState();
        glExtensions = GlExtensions{};
        ResetSceneInputs();
        ResizeViewport(kWindowWidth, kWindowHeight);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        SceneCleanup();
        ReleaseSceneInputs();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }

    static GLint TexEnv(GLenum unit, GLenum name)
    {
        glExtensions.glActiveTextureARB(unit);
        GLint value = -1;
        glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
        glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB);
        return value;
    }
    static GLint Binding(GLenum unit, GLenum binding)
    {
        glExtensions.glActiveTextureARB(unit);
        GLint value = -1;
        glGetIntegerv(binding, &value);
        glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB);
        return value;
    }
    static GLboolean EnabledOn(GLenum unit, GLenum target)
    {
        glExtensions.glActiveTextureARB(unit);
        GLboolean on = glIsEnabled(target);
        glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB);
        return on;
    }

    // What every piece hands on: unit 0 active with MODULATE, the units
    // above it off, no texturing, blending, alpha test or lighting, depth
    // test and writes on, modelview current at the bottom of its stack, and
    // the texture matrix the identity.
    void ExpectStateHandedOn(const char* when)
    {
        EXPECT_EQ(GL_TEXTURE0_ARB, Integer(GL_ACTIVE_TEXTURE_ARB)) << when;
        EXPECT_EQ(GL_MODULATE, TexEnv(GL_TEXTURE0_ARB, GL_TEXTURE_ENV_MODE)) << when;
        const GLenum units[4] = {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB};
        for (GLenum unit : units) {
            EXPECT_FALSE(EnabledOn(unit, GL_TEXTURE_2D)) << when << ", unit " << unit - GL_TEXTURE0_ARB;
            EXPECT_FALSE(EnabledOn(unit, GL_TEXTURE_CUBE_MAP_ARB)) << when << ", unit " << unit - GL_TEXTURE0_ARB;
        }
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << when;
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST)) << when;
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << when;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << when;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << when;
        EXPECT_EQ(GL_TRUE, Integer(GL_DEPTH_WRITEMASK)) << when;
        EXPECT_EQ(GL_MODELVIEW, Integer(GL_MATRIX_MODE)) << when;
        EXPECT_EQ(1, Integer(GL_MODELVIEW_STACK_DEPTH)) << when;
        EXPECT_EQ(1, Integer(GL_PROJECTION_STACK_DEPTH)) << when;
        EXPECT_EQ(1, Integer(GL_TEXTURE_STACK_DEPTH)) << when;
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, m[i]) << when << ", texture matrix element " << i;
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << when;
    }
};

TEST_F(ShowcaseGlTest, SetUpMakesEveryTextureWithItsParameters)
{
    ASSERT_EQ(1, SceneInit());
    EXPECT_EQ(nullptr, appState.errorText);
    const ShowcaseState& s = showcaseState;

    for (int f = 0; f < 6; ++f) {
        ASSERT_TRUE(glIsTexture(s.sky.faces[f])) << "sky face " << f;
        glBindTexture(GL_TEXTURE_2D, s.sky.faces[f]);
        EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S)) << "sky face " << f;
        EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T)) << "sky face " << f;
        EXPECT_EQ(kSkyFaceSize, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH)) << "sky face " << f;
    }
    EXPECT_EQ(s.sky.faces[1], s.sky.box.negX);
    EXPECT_EQ(s.sky.faces[4], s.sky.box.posZ);
    EXPECT_TRUE(glIsTexture(s.sky.cloudTexture));

    ASSERT_EQ(1, s.floor.bumped) << "llvmpipe offers DOT3 and combine";
    glBindTexture(GL_TEXTURE_2D, s.floor.normalMap);
    EXPECT_EQ(kNormalMapSize, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH));
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, s.floor.normalizer);
    EXPECT_EQ(32, TexLevelParameter(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, 0, GL_TEXTURE_WIDTH));

    ASSERT_EQ(1, s.crates.compressed) << "llvmpipe offers S3TC";
    glBindTexture(GL_TEXTURE_2D, s.crates.texture);
    EXPECT_EQ(7u, s.crates.levels);
    EXPECT_EQ(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT));
    EXPECT_EQ(GL_TRUE, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_ARB));
    EXPECT_EQ(2048, TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB));
    EXPECT_EQ(1, TexLevelParameter(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH));
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));

    EXPECT_TRUE(glIsList(s.titleFont + 'S'));
    ASSERT_NE(nullptr, s.hud.font.glyphTextures);
    EXPECT_EQ(static_cast<unsigned>(kStripGlyphCount), s.hud.font.glyphCount);
    for (int i = 0; i < kStripGlyphCount; ++i)
        EXPECT_TRUE(glIsTexture(s.hud.font.glyphTextures[i])) << "glyph " << i;
    EXPECT_TRUE(glIsTexture(s.hud.compass));
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
    ExpectStateHandedOn("after SceneInit");
}

// Both ways of making the crates' texture give the pattern back texel for
// texel: the driver decodes the program's own DXT1 blocks to the pattern's
// two 565 colours exactly. Without DOT3 the floor makes no textures.
TEST_F(ShowcaseGlTest, CratesShowTheirPatternCompressedOrNotAndThePlainFloorNeedsNoTextures)
{
    LoadExtensions();
    std::vector<unsigned char> pattern(kCrateTextureSize * kCrateTextureSize * 4);
    CratePattern(pattern.data());
    for (int want = 1; want >= 0; --want) {
        ShowcaseCrates crates = ShowcaseCrates();
        ASSERT_EQ(1, CreateCrates(&crates, want)) << "compression " << want;
        EXPECT_EQ(want, crates.compressed);
        glBindTexture(GL_TEXTURE_2D, crates.texture);
        EXPECT_EQ(want ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : GL_RGBA,
                  TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT));
        std::vector<unsigned char> image = TexImage(GL_TEXTURE_2D, kCrateTextureSize);
        EXPECT_TRUE(image == pattern) << "compression " << want;
        DeleteCrates(&crates);
        EXPECT_FALSE(glIsTexture(crates.texture));
    }
    ShowcaseFloor floor = ShowcaseFloor();
    ASSERT_EQ(1, CreateFloor(&floor, 0));
    EXPECT_EQ(0, floor.bumped);
    EXPECT_EQ(0u, floor.normalMap);
    EXPECT_EQ(0u, floor.normalizer);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The floor's units keep their env modes from set-up on; drawing only turns
// their targets on and off.
TEST_F(ShowcaseGlTest, FloorUnitsHoldTheirEnvModesBeforeAndAfterAFrame)
{
    ASSERT_EQ(1, SceneInit());
    const ShowcaseFloor& floor = showcaseState.floor;
    for (int pass = 0; pass < 2; ++pass) {
        const char* when = pass == 0 ? "after set-up" : "after a frame";
        EXPECT_EQ(GL_REPLACE, TexEnv(GL_TEXTURE1_ARB, GL_TEXTURE_ENV_MODE)) << when;
        EXPECT_EQ(static_cast<GLint>(floor.normalMap), Binding(GL_TEXTURE1_ARB, GL_TEXTURE_BINDING_2D)) << when;
        EXPECT_EQ(GL_COMBINE_ARB, TexEnv(GL_TEXTURE2_ARB, GL_TEXTURE_ENV_MODE)) << when;
        EXPECT_EQ(GL_DOT3_RGB_ARB, TexEnv(GL_TEXTURE2_ARB, GL_COMBINE_RGB_ARB)) << when;
        EXPECT_EQ(GL_TEXTURE, TexEnv(GL_TEXTURE2_ARB, GL_SOURCE0_RGB_ARB)) << when;
        EXPECT_EQ(GL_PREVIOUS_ARB, TexEnv(GL_TEXTURE2_ARB, GL_SOURCE1_RGB_ARB)) << when;
        EXPECT_EQ(static_cast<GLint>(floor.normalizer), Binding(GL_TEXTURE2_ARB, GL_TEXTURE_BINDING_CUBE_MAP_ARB))
            << when;
        EXPECT_EQ(GL_COMBINE_ARB, TexEnv(GL_TEXTURE3_ARB, GL_TEXTURE_ENV_MODE)) << when;
        EXPECT_EQ(GL_MODULATE, TexEnv(GL_TEXTURE3_ARB, GL_COMBINE_RGB_ARB)) << when;
        EXPECT_EQ(GL_PREVIOUS_ARB, TexEnv(GL_TEXTURE3_ARB, GL_SOURCE0_RGB_ARB)) << when;
        EXPECT_EQ(GL_PRIMARY_COLOR_ARB, TexEnv(GL_TEXTURE3_ARB, GL_SOURCE1_RGB_ARB)) << when;
        SceneUpdate(0.02f);
        SceneDraw();
        glFinish();
    }
    ExpectStateHandedOn("after two frames");
}

// Looking straight down at the floor, the bumps' shading follows the light
// round its circle; a plain floor is one colour whatever the time.
TEST_F(ShowcaseGlTest, FloorShadingMovesWithTheLight)
{
    ASSERT_EQ(1, SceneInit());
    inputState.mouseSnapshot.deltaY = 180;
    SceneUpdate(0.0f);
    inputState.mouseSnapshot.deltaY = 0;
    ASSERT_EQ(90.0f, showcaseState.view.pitch);
    std::vector<unsigned char> first, later;
    SceneDraw();
    for (int y = 200; y < 400; y += 4)
        for (int x = 300; x < 500; x += 4) {
            std::vector<unsigned char> p = PixelAt(x, y);
            first.insert(first.end(), p.begin(), p.begin() + 3);
        }
    SceneUpdate(2.0f);
    SceneDraw();
    for (int y = 200; y < 400; y += 4)
        for (int x = 300; x < 500; x += 4) {
            std::vector<unsigned char> p = PixelAt(x, y);
            later.insert(later.end(), p.begin(), p.begin() + 3);
        }
    int changed = 0;
    for (size_t i = 0; i < first.size(); i += 3)
        changed += abs(first[i] - later[i]) + abs(first[i + 1] - later[i + 1]) + abs(first[i + 2] - later[i + 2]) > 12;
    EXPECT_GT(changed, static_cast<int>(first.size() / 3 / 5)) << "of " << first.size() / 3 << " pixels";
    ExpectStateHandedOn("after the floor frames");
}

// Largest step between neighbouring pixels along a run of window pixels
// (y up from the bottom row), the largest of the three channels.
int LargestStep(int x0, int y0, int dx, int dy, int count)
{
    int largest = 0;
    std::vector<unsigned char> previous = PixelAt(x0, y0);
    for (int i = 1; i < count; ++i) {
        std::vector<unsigned char> p = PixelAt(x0 + dx * i, y0 + dy * i);
        for (int k = 0; k < 3; ++k) {
            int step = abs(p[k] - previous[k]);
            largest = step > largest ? step : largest;
        }
        previous = p;
    }
    return largest;
}

struct SeamCase {
    const char* where;
    float heading, pitch;
    int x0, y0, dx, dy;  // a run of 41 pixels across the edge
};

// Turned 45 degrees, the edge between the -z and +x faces runs down the
// middle of the view; tilted 45 degrees up, the edge between -z and the top
// face runs across it. Clamped edges meet without a line of the far edge's
// colour; and the sky stays put when the walker moves.
TEST_F(ShowcaseGlTest, SkyFacesMeetWithoutSeamsAndIgnoreTheWalker)
{
    ASSERT_EQ(1, SceneInit());
    const SeamCase cases[] = {
        {"-z to +x at the horizon band", 45.0f, 0.0f, 380, 337, 1, 0},
        {"-z to +x below the clouds", 45.0f, -10.0f, 380, 250, 1, 0},
        {"-z to the top", 0.0f, -45.0f, 560, 280, 0, 1},
        {"+x to the top", 90.0f, -45.0f, 560, 280, 0, 1},
    };
    for (const SeamCase& c : cases) {
        showcaseState.view.heading = c.heading;
        showcaseState.view.pitch = c.pitch;
        showcaseState.view.position = Vec3{0.0f, 0.0f, 0.0f};
        SceneDraw();
        EXPECT_LE(LargestStep(c.x0, c.y0, c.dx, c.dy, 41), 3) << c.where;
        std::vector<unsigned char> here = PixelAt(c.x0, c.y0);
        showcaseState.view.position = Vec3{3.0f, 0.0f, -2.0f};
        SceneDraw();
        EXPECT_EQ(here, PixelAt(c.x0, c.y0)) << c.where << ": the sky moved with the walker";
    }
    ExpectStateHandedOn("after the sky frames");
}

// The compass tile drawn over a green field at several headings: the turned
// tile shows its disc and nothing outside it. Window rows run up from the
// bottom; the tile's centre lies at overlay (744, 44), its disc's radius is
// 0.45 of 64 pixels.
TEST_F(ShowcaseGlTest, CompassShowsItsDiscAloneAtEveryHeading)
{
    ASSERT_EQ(1, SceneInit());
    const float centreX = kCompassLeft + kCompassSize / 2.0f;
    const float centreY = 600.0f - (kCompassTop + kCompassSize / 2.0f);
    const float radius = 0.45f * kCompassSize;
    for (float heading : {0.0f, 30.0f, 45.0f, 60.0f, 135.0f, -100.0f}) {
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawHud(&showcaseState.hud, heading);
        const int size = static_cast<int>(kCompassSize);
        std::vector<unsigned char> tile(size * size * 4);
        glReadPixels(static_cast<int>(kCompassLeft), 600 - static_cast<int>(kCompassTop) - size, size, size, GL_RGBA,
                     GL_UNSIGNED_BYTE, tile.data());
        int outside = 0, missing = 0;
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column) {
                const unsigned char* p = &tile[(row * size + column) * 4];
                bool field = p[0] == 0 && p[1] == 255 && p[2] == 0;
                float dx = kCompassLeft + column + 0.5f - centreX;
                float dy = 600.0f - kCompassTop - size + row + 0.5f - centreY;
                float r = sqrtf(dx * dx + dy * dy);
                if (r > radius + 1.5f && !field)
                    ++outside;
                if (r < radius - 1.5f && field)
                    ++missing;
            }
        EXPECT_EQ(0, outside) << "heading " << heading << ": pixels drawn outside the disc";
        EXPECT_EQ(0, missing) << "heading " << heading << ": pixels of the disc not drawn";
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    ExpectStateHandedOn("after the compass frames");
}

// On Windows' own OpenGL 1.1 renderer GL_CLAMP_TO_EDGE is an invalid enum
// and would leave the sky's faces and the compass repeating: both take
// GL_CLAMP, the floor and the crates their fallbacks, and a frame draws
// without an error.
TEST_F(ShowcaseGlTest, OnWindowsOwnRendererTheClampedTexturesTakeGlClamp)
{
    GdiGenericDriver driver;
    ASSERT_TRUE(driver.ok());
    ASSERT_EQ(1, SceneInit());
    const ShowcaseState& s = showcaseState;
    EXPECT_EQ(0, s.floor.bumped);
    EXPECT_EQ(0, s.crates.compressed);
    for (int f = 0; f < 6; ++f) {
        glBindTexture(GL_TEXTURE_2D, s.sky.faces[f]);
        EXPECT_EQ(GL_CLAMP, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S)) << "sky face " << f;
        EXPECT_EQ(GL_CLAMP, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T)) << "sky face " << f;
    }
    glBindTexture(GL_TEXTURE_2D, s.hud.compass);
    EXPECT_EQ(GL_CLAMP, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S)) << "compass";
    EXPECT_EQ(GL_CLAMP, TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T)) << "compass";
    glBindTexture(GL_TEXTURE_2D, 0);
    SceneUpdate(0.01f);
    SceneDraw();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The sun seen straight on (heading 180 looks along +z, pitch -10 up to its
// 10 degrees), read along 16 rays from its centre: full sun colour in the
// middle, then a smooth falloff across the rim into the sky. A texel of the
// 128-texel faces covers about 8 pixels here; a hard edge falls from sun to
// sky within one texel, in steps of 8 to 15 levels between neighbouring
// pixels, at a radius that wanders by the texel grid (a blocky octagon).
TEST_F(ShowcaseGlTest, SunFadesSmoothlyIntoTheSky)
{
    ASSERT_EQ(1, SceneInit());
    showcaseState.view.heading = 180.0f;
    showcaseState.view.pitch = -10.0f;
    SceneDraw();
    std::vector<unsigned char> centre = PixelAt(400, 300);
    EXPECT_NEAR(255, centre[0], 2);
    EXPECT_NEAR(240, centre[1], 2);
    EXPECT_NEAR(200, centre[2], 2);
    const int reach = 90;
    int smallestHalf = reach, largestHalf = 0;
    for (int ray = 0; ray < 16; ++ray) {
        double a = ray * 3.141592653589793 / 8.0;
        std::vector<int> red;
        for (int d = 0; d <= reach; ++d)
            red.push_back(PixelAt(400 + static_cast<int>(lround(d * cos(a))),
                                  300 + static_cast<int>(lround(d * sin(a))))[0]);
        // Red tells sun (255) from sky (about 160 to 200 here) best.
        int sky = red[reach];
        int largestStep = 0, lastNearSun = 0, firstNearSky = -1, half = -1;
        for (int d = 0; d <= reach; ++d) {
            if (d > 0)
                largestStep = std::max(largestStep, abs(red[d] - red[d - 1]));
            if (red[d] >= 255 - (255 - sky) / 10)
                lastNearSun = d;
            if (firstNearSky < 0 && red[d] <= sky + (255 - sky) / 10)
                firstNearSky = d;
            if (half < 0 && red[d] <= (255 + sky) / 2)
                half = d;
        }
        EXPECT_LE(largestStep, 7) << "ray " << ray << ": a hard step at the rim";
        EXPECT_GE(firstNearSky - lastNearSun, 16)
            << "ray " << ray << ": the rim runs from " << lastNearSun << " to " << firstNearSky << " pixels";
        smallestHalf = std::min(smallestHalf, half);
        largestHalf = std::max(largestHalf, half);
    }
    EXPECT_LE(largestHalf - smallestHalf, 3) << "the half-bright rim lies " << smallestHalf << " to " << largestHalf
                                             << " pixels from the centre";
    ExpectStateHandedOn("after the sun frame");
}

// Counting stand-ins for the program's own heap calls: each counts and
// hands the call on to the real function.
int frameAllocations = 0;
void* (*realMalloc)(size_t) = nullptr;
void* (*realCalloc)(size_t, size_t) = nullptr;
void* (*realRealloc)(void*, size_t) = nullptr;
HGLOBAL(WINAPI* realGlobalAlloc)(UINT, SIZE_T) = nullptr;

void* CountingMalloc(size_t n)
{
    ++frameAllocations;
    return realMalloc(n);
}
void* CountingCalloc(size_t n, size_t size)
{
    ++frameAllocations;
    return realCalloc(n, size);
}
void* CountingRealloc(void* p, size_t n)
{
    ++frameAllocations;
    return realRealloc(p, n);
}
HGLOBAL WINAPI CountingGlobalAlloc(UINT flags, SIZE_T n)
{
    ++frameAllocations;
    return realGlobalAlloc(flags, n);
}

// After a few frames of warm-up, frames that turn, walk and count the frame
// rate take nothing from the heap.
TEST_F(ShowcaseGlTest, FramesAllocateNothingAfterWarmUp)
{
    ASSERT_EQ(1, SceneInit());
    for (int i = 0; i < 3; ++i) {
        SceneUpdate(0.01f);
        SceneDraw();
    }
    ImportPatch m("msvcrt.dll", "malloc", reinterpret_cast<void*>(&CountingMalloc));
    ImportPatch c("msvcrt.dll", "calloc", reinterpret_cast<void*>(&CountingCalloc));
    ImportPatch r("msvcrt.dll", "realloc", reinterpret_cast<void*>(&CountingRealloc));
    ImportPatch g("KERNEL32.dll", "GlobalAlloc", reinterpret_cast<void*>(&CountingGlobalAlloc));
    ASSERT_TRUE(m.ok() && c.ok() && r.ok() && g.ok());
    realMalloc = m.original<void* (*)(size_t)>();
    realCalloc = c.original<void* (*)(size_t, size_t)>();
    realRealloc = r.original<void* (*)(void*, size_t)>();
    realGlobalAlloc = g.original<HGLOBAL(WINAPI*)(UINT, SIZE_T)>();
    frameAllocations = 0;
    keys_[KEY_UP] = 0x80;
    for (int i = 0; i < 120; ++i) {
        inputState.mouseSnapshot.deltaX = i % 7 - 3;
        inputState.mouseSnapshot.deltaY = i % 5 - 2;
        SceneUpdate(0.011f);
        SceneDraw();
    }
    keys_[KEY_UP] = 0;
    int counted = frameAllocations;
    EXPECT_EQ(0, counted);
    EXPECT_GT(showcaseState.hud.fps, 0);
}

GLuint WINAPI NoLists(GLsizei)
{
    return 0;
}

HBITMAP WINAPI NoDib(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD)
{
    return NULL;
}

struct FailureCase {
    const char* what;
    int failTexture;                             // the glGenTextures call that hands out no name, 0 for none
    decltype(glEntryPoints.glGenLists) genLists;  // stands in for glGenLists, or null
    const char* dll;
    const char* function;
    void* replacement;
    const char* text;
};

// Texture calls in set-up order: six sky faces, the clouds, the normal map,
// the normalization cube map, the crates, then the HUD's glyphs.
TEST_F(ShowcaseGlTest, EachStartUpFailureRecordsItsOneText)
{
    const FailureCase cases[] = {
        {"first sky face", 1, nullptr, nullptr, nullptr, nullptr, "Can't create sky"},
        {"last sky face", 6, nullptr, nullptr, nullptr, nullptr, "Can't create sky"},
        {"clouds", 7, nullptr, nullptr, nullptr, nullptr, "Can't create sky"},
        {"normal map", 8, nullptr, nullptr, nullptr, nullptr, "Can't create floor"},
        {"normalization cube map", 9, nullptr, nullptr, nullptr, nullptr, "Can't create floor"},
        {"crates", 10, nullptr, nullptr, nullptr, nullptr, "Can't create crates"},
        {"first glyph", 11, nullptr, nullptr, nullptr, nullptr, "Can't create HUD"},
        {"title lists", 0, &NoLists, nullptr, nullptr, nullptr, "Can't create title"},
        {"glyph strip bitmap", 0, nullptr, "GDI32.dll", "CreateDIBSection", reinterpret_cast<void*>(&NoDib),
         "Can't create HUD"},
    };
    for (const FailureCase& c : cases) {
        showcaseState = ShowcaseState();
        glExtensions = GlExtensions{};
        appState.errorText = nullptr;
        int result;
        {
            FailingGenTextures textures(c.failTexture);
            ASSERT_TRUE(textures.ok());
            EntryPatch lists(glEntryPoints.glGenLists, c.genLists ? c.genLists : glEntryPoints.glGenLists);
            if (c.dll) {
                ImportPatch patch(c.dll, c.function, c.replacement);
                ASSERT_TRUE(patch.ok()) << c.what;
                result = SceneInit();
            } else {
                result = SceneInit();
            }
        }
        EXPECT_EQ(0, result) << c.what;
        ASSERT_NE(nullptr, appState.errorText) << c.what;
        EXPECT_EQ(std::string(c.text), appState.errorText) << c.what;
        GLuint sky = showcaseState.sky.faces[0];
        SceneCleanup();
        EXPECT_FALSE(sky != 0 && glIsTexture(sky)) << c.what << ": the sky outlived the clean-up";
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

}  // namespace
