// The showcase scene's record ShowcaseState and its four entry points. The
// shell calls SceneInit once with the context current, SceneUpdate and
// SceneDraw every frame after the input is polled, and SceneCleanup once at
// the end, also after a SceneInit that failed half-way. The view (mouse turns,
// arrows walk, the wheel raises and lowers the light, Escape quits) is kept
// here; each piece of the picture lives in its own file.
#include "showcase/showcase.h"

#include <math.h>

#include "gl/extensions.h"
#include "gl/screenshot.h"
#include "input/input.h"
#include "core/app_state.h"

static const double kPi = 3.141592653589793;
// Degrees per mouse count.
static const double kMouseSensitivity = 0.5;
// World units a second: 0.1 a frame at 60 frames a second.
static const double kWalkSpeed = 6.0;
// A frame after a pause (minimized, or the window in the background) gets
// the whole pause as its time; it walks as far as a quarter of a second.
static const double kLongestWalkSeconds = 0.25;

ShowcaseState showcaseState;

// position is the world's translation, so it moves against the viewer along
// the horizontal line of sight (sin h, 0, -cos h) and its right (cos h, 0, sin h).
// The step is the frame's time at the walking speed, so the walk keeps its
// pace at every frame rate.
static void Walk(ShowcaseView* view, float frameSeconds)
{
    double seconds = frameSeconds < kLongestWalkSeconds ? frameSeconds : kLongestWalkSeconds;
    double step = kWalkSpeed * seconds;
    double a = view->heading * kPi / 180.0;
    double forward = 0.0, right = 0.0;
    if (KeyDown(KEY_UP))
        forward += step;
    if (KeyDown(KEY_DOWN))
        forward -= step;
    if (KeyDown(KEY_RIGHT))
        right += step;
    if (KeyDown(KEY_LEFT))
        right -= step;
    view->position.x = static_cast<float>(view->position.x - sin(a) * forward - cos(a) * right);
    view->position.z = static_cast<float>(view->position.z + cos(a) * forward - sin(a) * right);
}

// Mouse counts are summed whole and halved exactly (a half degree is exact
// in a float), so no count is lost to rounding however finely the frames
// divide a motion: the same motion turns as far at every frame rate.
static void Turn(ShowcaseView* view)
{
    const MouseSnapshot& mouse = inputState.mouseSnapshot;
    ClampAccumulate(mouse.deltaY, view->mouseY, -180, 180);
    ClampAccumulate(mouse.deltaZ, view->mouseZ, -1000, 1000);
    view->heading = static_cast<float>(view->heading + mouse.deltaX * kMouseSensitivity);
    view->pitch = static_cast<float>(view->mouseY * kMouseSensitivity);
}

static int Fail(const char* text)
{
    SetErrorText(text);
    return 0;
}

int SceneInit()
{
    ShowcaseState& s = showcaseState;
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    LoadExtensions();

    if (!CreateSky(&s.sky) || !CreateClouds(&s.sky))
        return Fail("Can't create sky");
    if (!CreateFloor(&s.floor, FloorBumpsAvailable()))
        return Fail("Can't create floor");
    if (!CreateCrates(&s.crates, CrateCompressionAvailable()))
        return Fail("Can't create crates");
    s.titleFont = CreateTitle();
    if (s.titleFont == 0)
        return Fail("Can't create title");
    if (!CreateHud(&s.hud))
        return Fail("Can't create HUD");
    return 1;
}

void SceneCleanup()
{
    ShowcaseState& s = showcaseState;
    DeleteHud(&s.hud);
    DeleteTitle(s.titleFont);
    s.titleFont = 0;
    DeleteCrates(&s.crates);
    DeleteFloor(&s.floor);
    DeleteSky(&s.sky);
}

void AdvanceClock(ShowcaseView* view, float frameSeconds)
{
    view->seconds += frameSeconds;
}

void SceneUpdate(float frameSeconds)
{
    ShowcaseState& s = showcaseState;
    Turn(&s.view);
    Walk(&s.view, frameSeconds);
    AdvanceClock(&s.view, frameSeconds);
    s.floor.light = LightPosition(s.view.seconds, LightHeight(s.view.mouseZ));
    UpdateHud(&s.hud, frameSeconds, &s);
    if (KeyPressedOnce(KEY_F12))
        s.saveScreenshot = 1;
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

// Pitch about x, then heading about y: the viewer at heading h looks along
// (sin h, 0, -cos h), and a positive pitch tilts the view down.
static void LoadCamera(const ShowcaseView* view)
{
    glLoadIdentity();
    glRotatef(view->pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(view->heading, 0.0f, 1.0f, 0.0f);
}

void SceneDraw()
{
    ShowcaseState& s = showcaseState;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPushMatrix();
    LoadCamera(&s.view);
    DrawSky(&s.sky);
    DrawClouds(&s.sky, s.view.seconds);
    glTranslatef(s.view.position.x, s.view.position.y, s.view.position.z);
    DrawFloor(&s.floor);
    DrawCrates(&s.crates);
    DrawTitle(s.titleFont);
    glPopMatrix();
    DrawHud(&s.hud, s.view.heading);
    // The back buffer holds the finished frame until the shell presents it:
    // showcase-0001.png, -0002.png, ... beside the program.
    if (s.saveScreenshot) {
        SaveNumberedScreenshot();
        s.saveScreenshot = 0;
    }
}
