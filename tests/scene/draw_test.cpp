// SceneInit, SceneCleanup and SceneDraw in a real context at 800 x 600, read
// back with glReadPixels. Expected pixels come from projecting the floor and
// cube corners with the camera and projection math of scene_gl.h.
#include "scene/scene_gl.h"

#include <cstdio>
#include <string>

#include "gl/entry_points.h"
#include "support/entry_patch.h"
#include "support/import_patch.h"

using namespace scenetest;

namespace {

// The floor's far edge, 100 ahead and 1.01 below the eye, is the horizon at
// pitch 0: a row just under the centre (about 293.9).
double HorizonRow()
{
    return Project({0.0, -1.01, -100.0}, 0.0, 0.0).y;
}

class SceneDrawTest : public SceneGlTest {};

TEST_F(SceneDrawTest, InitSetsRenderStateAndMakesTheFont)
{

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(GL_LEQUAL, depthFunc);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    GLint cull = 0, front = 0, hint = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &hint);
    EXPECT_EQ(GL_BACK, cull);
    EXPECT_EQ(GL_CCW, front);
    EXPECT_EQ(GL_NICEST, hint);
    GLfloat clear[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(0.0f, clear[0]);
    EXPECT_EQ(0.0f, clear[1]);
    EXPECT_EQ(0.0f, clear[2]);
    EXPECT_EQ(1.0f, clear[3]);
    GLfloat depthClear = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClear);
    EXPECT_EQ(1.0f, depthClear);

    ASSERT_NE(0u, sceneState.readoutFont);
    EXPECT_TRUE(glIsList(sceneState.readoutFont + 'P'));
    EXPECT_EQ(nullptr, appState.errorText);
}

TEST_F(SceneDrawTest, CleanupDeletesTheFontOnce)
{
    GLuint base = sceneState.readoutFont;
    ASSERT_NE(0u, base);
    SceneCleanup();
    EXPECT_FALSE(glIsList(base + 'P'));
    EXPECT_EQ(0u, sceneState.readoutFont);
    // Lists made after the clean-up may reuse the names; a second clean-up
    // must not touch them.
    GLuint other = glGenLists(256);
    glNewList(other + 'P', GL_COMPILE);
    glEndList();
    SceneCleanup();
    EXPECT_TRUE(glIsList(other + 'P'));
    glDeleteLists(other, 256);
}

HFONT WINAPI FailingCreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                LPCSTR)
{
    return NULL;
}

GLuint APIENTRY FailingGenLists(GLsizei)
{
    return 0;
}

// SceneInit's result with the one call failing; -1 when it could not be made
// to fail.
int InitWithoutGdiFont()
{
    ImportPatch patch("gdi32.dll", "CreateFontA", reinterpret_cast<void*>(&FailingCreateFontA));
    return patch.ok() ? SceneInit() : -1;
}

int InitWithoutDisplayLists()
{
    EntryPatch patch(glEntryPoints.glGenLists, &FailingGenLists);
    return patch.ok() ? SceneInit() : -1;
}

TEST_F(SceneDrawTest, InitReportsAFontThatCannotBeMade)
{
    struct Case {
        const char* function;
        int (*initFailing)();
    };
    const Case cases[] = {
        {"CreateFontA", &InitWithoutGdiFont},
        {"glGenLists", &InitWithoutDisplayLists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        SceneCleanup();
        appState.errorText = nullptr;
        EXPECT_EQ(0, c.initFailing());
        EXPECT_EQ(0u, sceneState.readoutFont);
        ASSERT_NE(nullptr, appState.errorText);
        EXPECT_STREQ("Can't create font", appState.errorText);
    }
}

// At the start the cubes stand 4 ahead (front faces at z = -3), 2 left and
// right of the line of sight; only their front and inner side faces face
// the eye, which is level with their middles.
TEST_F(SceneDrawTest, StartViewShowsTwoCubesAndTheFloorBelowTheHorizon)
{
    Update(0, 0, 0);
    Frame f = Draw();

    for (int side = -1; side <= 1; side += 2) {
        SCOPED_TRACE(side < 0 ? "left cube" : "right cube");
        double cx = 2.0 * side;
        ExpectColour(f, Project({cx - 0.5 * side, 0.5, -3.0}, 0, 0), FrontBack(0), "front face");
        ExpectColour(f, Project({cx - 0.5 * side, -0.5, -3.0}, 0, 0), FrontBack(0), "front face");
        ExpectColour(f, Project({cx - side, 0.0, -4.0}, 0, 0), Sides(0), "inner side face");
        ExpectColour(f, Project({cx - side, 0.5, -4.5}, 0, 0), Sides(0), "inner side face");

        // Silhouette: the inner side face ends at its far edge, the front face
        // at its top and bottom edges.
        Pixel farEdge = Project({cx - side, 0.0, -5.0}, 0, 0);
        ExpectColour(f, {farEdge.x + 4.0 * side, 320.0}, Sides(0), "inside the far edge");
        ExpectColour(f, {farEdge.x - 4.0 * side, 320.0}, kBlack, "past the far edge");
        Pixel innerEdge = Project({cx - side, 0.0, -3.0}, 0, 0);
        ExpectColour(f, {innerEdge.x + 4.0 * side, 400.0}, FrontBack(0), "front face by its inner edge");
        ExpectColour(f, {innerEdge.x - 4.0 * side, 400.0}, Sides(0), "side face by the inner edge");
        Pixel top = Project({cx - 0.5 * side, 1.0, -3.0}, 0, 0);
        Pixel bottom = Project({cx - 0.5 * side, -1.0, -3.0}, 0, 0);
        ExpectColour(f, {top.x, top.y - 4.0}, FrontBack(0), "below the top edge");
        ExpectColour(f, {top.x, top.y + 4.0}, kBlack, "above the top edge");
        ExpectColour(f, {bottom.x, bottom.y + 4.0}, FrontBack(0), "above the bottom edge");
        ExpectColour(f, {bottom.x, bottom.y - 4.0}, kFloor, "floor under the cube");
    }

    // Between the cubes: floor up to the horizon just under the centre, black
    // above it.
    double horizon = HorizonRow();
    ASSERT_LT(horizon, kHeight / 2.0);
    ASSERT_GT(horizon, kHeight / 2.0 - 10.0);
    const int columns[] = {300, 400, 500};
    for (int x : columns) {
        for (int y = 0; y < kHeight; ++y) {
            if (y + 0.5 < horizon - 1.0) {
                ASSERT_TRUE(Near(f.At(x, y), kFloor)) << "floor at " << x << ", " << y << ": " << f.At(x, y);
            } else if (y + 0.5 > horizon + 1.0) {
                ASSERT_TRUE(Near(f.At(x, y), kBlack)) << "sky at " << x << ", " << y << ": " << f.At(x, y);
            }
        }
    }
}

// Green pixels only in the top-left, each line's just above its baseline,
// starting at the left edge.
TEST_F(SceneDrawTest, ReadoutLinesRunDownTheLeftEdge)
{
    Update(0, 0, 0);
    Frame f = Draw();

    int count = 0, minX = kWidth, minY = kHeight, maxX = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (f.IsGreen(x, y)) {
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
            }
    EXPECT_GT(count, 300);
    EXPECT_LE(minX, 2);
    // "Middle Button: 0", the longest line, is 16 glyphs of a 12-pixel face.
    EXPECT_LT(maxX, 16 * 12);
    // The last baseline lies at canvas y 130; descenders go a few rows lower.
    EXPECT_GE(minY, BaselineRow(130.0) - 5);

    for (int i = 0; i < kReadoutLineCount; ++i) {
        int baseline = BaselineRow(10.0 + 12.0 * i);
        int inLine = 0;
        for (int y = baseline + 1; y <= baseline + 8; ++y)
            for (int x = 0; x < 200; ++x)
                inLine += f.IsGreen(x, y) ? 1 : 0;
        EXPECT_GT(inLine, 10) << "line " << i << " \"" << sceneState.readoutLines[i] << "\"";
    }

    // A longer line reaches further right: the text really comes from the lines.
    std::snprintf(sceneState.readoutLines[0], kReadoutLineSize, "Pos X: 123456789012345");
    Frame g = Draw();
    int rightmost = -1;
    for (int y = BaselineRow(10.0) + 1; y <= BaselineRow(10.0) + 8; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (g.IsGreen(x, y))
                rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, maxX);
}

TEST_F(SceneDrawTest, EmptyLinesAndAHiddenReadoutDrawNoText)
{
    Frame empty = Draw();  // no update yet: every line is empty
    sceneState.readoutVisible = 0;
    Update(0, 0, 0);
    Frame hidden = Draw();
    for (const Frame* f : {&empty, &hidden})
        for (int y = kHeight - 150; y < kHeight; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_FALSE(f->IsGreen(x, y)) << x << ", " << y;
    EXPECT_EQ(0, CountDifferences(empty, hidden));
}

TEST_F(SceneDrawTest, PitchNinetyLooksStraightDownOntoTheFloor)
{
    struct Case {
        int deltaY;
        Rgb fill;
        const char* what;
    };
    const Case cases[] = {{180, kFloor, "down: floor"}, {-180, kBlack, "up: sky"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sceneState = kStartState;
        Update(0, c.deltaY, 0);
        ASSERT_EQ(c.deltaY > 0 ? 90.0f : -90.0f, sceneState.pitch);
        Frame f = Draw();
        int other = 0, greenOutside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (f.IsGreen(x, y)) {
                    if (x >= 200 || y < kHeight - 150)
                        ++greenOutside;
                } else if (!Near(f.At(x, y), c.fill)) {
                    ++other;
                }
            }
        EXPECT_EQ(0, other);
        EXPECT_EQ(0, greenOutside);
    }
}

// A heading of 450 is 90: looking along +x. From (6, 0, 2) back, the first
// cube then stands 4 ahead and 2 to the left.
TEST_F(SceneDrawTest, HeadingFourFiftyGivesTheViewOfNinety)
{
    sceneState.position = {6.0f, 0.0f, 2.0f};
    sceneState.readoutVisible = 0;
    Update(180, 0, 0);
    ASSERT_EQ(90.0f, sceneState.heading);
    Frame ninety = Draw();

    P3 cube1 = {6.0 - 2.0, 0.0, 2.0 - 4.0};
    ExpectColour(ninety, Project({cube1.x - 1.0, 0.5, cube1.z + 0.5}, 0, 90), Sides(0), "face towards -x");
    ExpectColour(ninety, Project({cube1.x, 0.0, cube1.z + 1.0}, 0, 90), FrontBack(0), "face towards +z");
    ExpectColour(ninety, {400, 320}, kBlack, "sky ahead");
    ExpectColour(ninety, {400, 200}, kFloor, "floor ahead");

    sceneState.heading = 0.0f;
    sceneState.mouseX = 0;
    Update(900, 0, 0);
    ASSERT_EQ(450.0f, sceneState.heading);
    Frame fourFifty = Draw();
    // The face colours are interpolated; the two matrices differ in the last
    // bits, which may move a channel of 127.5 by one step.
    EXPECT_EQ(0, CountDifferences(ninety, fourFifty, 1));

    sceneState.heading = 0.0f;
    Frame zero = Draw();
    EXPECT_GT(CountDifferences(ninety, zero, 1), 10000);
}

// Heading and pitch together: the heading turns the world first, then the
// pitch tilts it about the viewer's own horizontal axis. Probes lie inside
// cube faces and on the floor, and a few rows either side of the floor's far
// edge, which with the other order of the two turns would lean across the
// view.
TEST_F(SceneDrawTest, HeadingAndPitchTogetherPlaceCubesFloorAndHorizon)
{
    struct Probe {
        P3 point;
        Rgb colour;
        const char* what;
    };
    struct Case {
        int deltaX, deltaY;  // scaled by 0.5 into heading and pitch
        float heading, pitch;
        std::vector<Probe> probes;
        std::vector<P3> farEdge;  // points of the floor's far edge, z = -100
    };
    const Case cases[] = {
        {60, 40, 30.0f, 20.0f,
         {{{2.0, 0.0, -3.0}, FrontBack(0), "right cube, front face"},
          {{2.5, -0.5, -3.0}, FrontBack(0), "right cube, front face low right"},
          {{1.0, 0.0, -4.0}, Sides(0), "right cube, inner side"},
          {{1.0, -0.5, -4.5}, Sides(0), "right cube, inner side low far"},
          {{0.0, -1.01, -2.0}, kFloor, "floor between the cubes, near"},
          {{0.0, -1.01, -6.0}, kFloor, "floor between the cubes, far"},
          {{3.5, -1.01, -2.0}, kFloor, "floor right of the right cube"}},
         {{0.0, -1.01, -100.0}, {10.0, -1.01, -100.0}}},
        {-50, -30, -25.0f, -15.0f,
         {{{-1.5, 0.5, -3.0}, FrontBack(0), "left cube, front face"},
          {{-2.5, -0.5, -3.0}, FrontBack(0), "left cube, front face low left"},
          {{-1.0, 0.0, -4.0}, Sides(0), "left cube, inner side"},
          {{-1.0, 0.5, -4.5}, Sides(0), "left cube, inner side high far"},
          {{0.0, -1.01, -8.0}, kFloor, "floor between the cubes, far"}},
         {{3.0, -1.01, -100.0}, {8.0, -1.01, -100.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "heading " << c.heading << " pitch " << c.pitch);
        sceneState = kStartState;
        sceneState.readoutVisible = 0;
        Update(c.deltaX, c.deltaY, 0);
        ASSERT_EQ(c.heading, sceneState.heading);
        ASSERT_EQ(c.pitch, sceneState.pitch);
        Frame f = Draw();
        for (const Probe& p : c.probes)
            ExpectColour(f, Project(p.point, c.pitch, c.heading), p.colour, p.what);
        for (const P3& q : c.farEdge) {
            Pixel edge = Project(q, c.pitch, c.heading);
            ExpectColour(f, {edge.x, edge.y - 4.0}, kFloor, "below the far edge");
            ExpectColour(f, {edge.x, edge.y + 4.0}, kBlack, "above the far edge");
        }
    }
}

// The tint is |mouseZ| / 1000: both ends of the wheel give the same colours.
TEST_F(SceneDrawTest, WheelTintsTheCubesAlikeAtBothBounds)
{
    struct Case {
        int deltaZ;
        double a;
    };
    const Case cases[] = {{0, 0.0}, {500, 0.5}, {-500, 0.5}, {-1000, 1.0}, {1000, 1.0}};
    Frame bounds[2];
    int b = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deltaZ);
        sceneState = kStartState;
        Update(0, 0, c.deltaZ);
        ASSERT_EQ(c.deltaZ, sceneState.mouseZ);
        sceneState.readoutVisible = 0;
        Frame f = Draw();
        ExpectColour(f, Project({-1.5, 0.5, -3.0}, 0, 0), FrontBack(c.a), "front face");
        ExpectColour(f, Project({1.0, 0.0, -4.0}, 0, 0), Sides(c.a), "side face");
        // Raised by 2, the cubes show their bottoms to the eye.
        sceneState.position.y = 2.0f;
        Frame raised = Draw();
        ExpectColour(raised, Project({-2.0, 1.0, -4.0}, 0, 0), TopBottom(c.a), "bottom face");
        if (c.a == 1.0)
            bounds[b++] = f;
    }
    ASSERT_EQ(2, b);
    EXPECT_EQ(0, CountDifferences(bounds[0], bounds[1]));
}

// Walked far away, the cubes lie behind; the floor moves with the viewer and
// still reaches the same horizon.
TEST_F(SceneDrawTest, FarWalkLeavesTheCubesBehindAndKeepsTheFloor)
{
    sceneState.readoutVisible = 0;
    sceneState.position = {0.0f, 0.0f, 1000.0f};
    Frame f = Draw();
    double horizon = HorizonRow();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (y + 0.5 < horizon - 1.0)
                wrong += Near(f.At(x, y), kFloor) ? 0 : 1;
            else if (y + 0.5 > horizon + 1.0)
                wrong += Near(f.At(x, y), kBlack) ? 0 : 1;
        }
    EXPECT_EQ(0, wrong);
}

// The two cubes one behind the other along x, seen from both ends and from
// either side of their line. The probe lies on the nearer cube's face turned
// towards the line of sight (a front or back face), in front of the farther
// cube's side face. Seen from -x the nearer cube is drawn first, so only the
// depth test keeps it in front.
TEST_F(SceneDrawTest, NearerCubeHidesTheFartherFromEverySide)
{
    struct Case {
        float heading;
        float lateral;  // the pair's offset across the line of sight, in z
        int nearerCube; // 1 at -2, 2 at +2 in x
    };
    const Case cases[] = {{90.0f, 2.0f, 1}, {90.0f, -2.0f, 1}, {270.0f, 2.0f, 2}, {270.0f, -2.0f, 2}};
    for (int depthTest = 1; depthTest >= 0; --depthTest) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "heading " << c.heading << " lateral " << c.lateral
                                              << (depthTest ? "" : " depth test off"));
            sceneState = kStartState;
            Update(0, 0, 0);
            sceneState.heading = c.heading;
            // Nearer cube 5 ahead, the farther 9 ahead.
            double ahead = c.heading == 90.0f ? 1.0 : -1.0;
            double nearerOffsetX = c.nearerCube == 1 ? -2.0 : 2.0;
            sceneState.position = {static_cast<float>(5.0 * ahead - nearerOffsetX), 0.0f, 4.0f + c.lateral};
            if (!depthTest)
                glDisable(GL_DEPTH_TEST);
            Frame f = Draw();
            glEnable(GL_DEPTH_TEST);

            P3 nearer = {5.0 * ahead, 0.0, c.lateral};
            P3 farther = {9.0 * ahead, 0.0, c.lateral};
            double towardsAxis = c.lateral > 0 ? -1.0 : 1.0;
            Pixel probe = Project({nearer.x, 0.0, nearer.z + towardsAxis}, 0, c.heading);
            // The farther cube's face towards the viewer covers the probe.
            Pixel a = Project({farther.x - ahead, -1.0, farther.z - 1.0}, 0, c.heading);
            Pixel b = Project({farther.x - ahead, 1.0, farther.z + 1.0}, 0, c.heading);
            ASSERT_GT(probe.x, std::min(a.x, b.x) + 3);
            ASSERT_LT(probe.x, std::max(a.x, b.x) - 3);
            ASSERT_GT(probe.y, std::min(a.y, b.y) + 3);
            ASSERT_LT(probe.y, std::max(a.y, b.y) - 3);

            bool drawnOverByFarther = !depthTest && c.nearerCube == 1;
            ExpectColour(f, probe, drawnOverByFarther ? Sides(0) : FrontBack(0), "probe");
        }
    }
}

std::vector<int> GreenPixels(const Frame& f)
{
    std::vector<int> green;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (f.IsGreen(x, y))
                green.push_back(y * kWidth + x);
    return green;
}

// The readout, drawn first at the overlay's near depth, stays on top of sky,
// floor and a cube filling the view alike: the same text pixels every time.
TEST_F(SceneDrawTest, ReadoutStaysOnTopOfTheScene)
{
    Update(0, 0, 0);
    struct Case {
        float pitch;
        Vec3 position;
        Rgb behind;
        const char* what;
    };
    const Case cases[] = {
        {-90.0f, {0.0f, 0.0f, 0.0f}, kBlack, "sky"},
        {90.0f, {0.0f, 0.0f, 0.0f}, kFloor, "floor"},
        // The first cube's front face 1 ahead fills the whole view.
        {0.0f, {2.0f, 0.0f, 2.0f}, FrontBack(0), "cube"},
    };
    std::vector<int> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sceneState.pitch = c.pitch;
        sceneState.position = c.position;
        Frame f = Draw();
        ExpectColour(f, {150, 590}, c.behind, "beside the first line");
        ExpectColour(f, {10, 300}, c.behind, "below the readout");
        std::vector<int> green = GreenPixels(f);
        EXPECT_GT(green.size(), 300u);
        if (first.empty())
            first = green;
        else
            EXPECT_TRUE(green == first) << green.size() << " text pixels against " << first.size();
    }
}

// Drawing leaves both matrices, the matrix mode and the stack depths as it
// found them, and raises no GL error.
TEST_F(SceneDrawTest, DrawLeavesMatricesAsFound)
{
    Update(40, 30, 200);
    GLfloat projectionBefore[16], projectionAfter[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    SceneDraw();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    GLint mode = 0, projectionDepth = 0, modelviewDepth = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
    EXPECT_EQ(GL_MODELVIEW, mode);
    EXPECT_EQ(1, projectionDepth);
    EXPECT_EQ(1, modelviewDepth);
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projectionBefore[i], projectionAfter[i]) << i;
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, modelview[i]) << i;
    }
}

// With the projection stack one level short of full, as on a driver that
// offers only the two levels OpenGL guarantees, the readout still draws the
// same text and raises no stack error: it takes just the overlay's level.
TEST_F(SceneDrawTest, ReadoutNeedsOnlyTheOverlaysProjectionLevel)
{
    Update(0, 0, 0);
    std::vector<int> normal = GreenPixels(Draw());
    ASSERT_GT(normal.size(), 300u);

    GLint maxDepth = 0;
    glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &maxDepth);
    ASSERT_GE(maxDepth, 2);
    glMatrixMode(GL_PROJECTION);
    for (int i = 1; i < maxDepth - 1; ++i)
        glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    Frame crowded = Draw();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(maxDepth - 1, depth);
    EXPECT_TRUE(GreenPixels(crowded) == normal);

    glMatrixMode(GL_PROJECTION);
    for (int i = 1; i < maxDepth - 1; ++i)
        glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace
