// The demo scene's record SceneState, its GL set-up and clean-up (render
// state and the readout font), and the per-frame update that turns the mouse
// and the arrow keys into heading, pitch and position and formats the readout
// lines. Drawing lives in draw.cpp, the readout in readout.cpp.
#include "scene/scene.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "gl/fonts.h"
#include "input/input.h"
#include "core/app_state.h"

static const double kPi = 3.141592653589793;

enum {
    kMouseXLow = 0,
    kMouseXHigh = 799,
    kMouseYLow = -90,
    kMouseYHigh = 90,
    kMouseZLow = -1000,
    kMouseZHigh = 1000
};

SceneState sceneState = {
    1,                  // readoutVisible
    0,                  // readoutFont
    180,                // halfTurnDegrees
    {0.0f, 0.0f, 0.0f}, // position
    0.1f,               // moveStep
    0.5f,               // mouseSensitivity
    0,                  // mouseX
    0,                  // mouseY
    0,                  // mouseZ
    0.0f,               // pitch
    0.0f,               // heading
    {},                 // readoutLines
};

// Nearest integer, ties to even (the default rounding mode), held within the
// range of int so that an absurd heading cannot overflow the conversion.
static int RoundToInt(double value)
{
    double rounded = std::nearbyint(value);
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

static void FormatReadout(const MouseSnapshot& mouse)
{
    SceneState& s = sceneState;
    std::snprintf(s.readoutLines[0], kReadoutLineSize, "Pos X: %d", RoundToInt(s.position.x));
    std::snprintf(s.readoutLines[1], kReadoutLineSize, "Pos Y: %d", RoundToInt(s.position.y));
    std::snprintf(s.readoutLines[2], kReadoutLineSize, "Pos Z: %d", RoundToInt(s.position.z));
    std::snprintf(s.readoutLines[3], kReadoutLineSize, "Mouse X: %d", s.mouseX);
    std::snprintf(s.readoutLines[4], kReadoutLineSize, "Mouse Y: %d", s.mouseY);
    std::snprintf(s.readoutLines[5], kReadoutLineSize, "Mouse Z: %d", s.mouseZ);
    std::snprintf(s.readoutLines[6], kReadoutLineSize, "Left Button: %d", mouse.leftButton);
    std::snprintf(s.readoutLines[7], kReadoutLineSize, "Right Button: %d", mouse.rightButton);
    std::snprintf(s.readoutLines[8], kReadoutLineSize, "Middle Button: %d", mouse.middleButton);
    std::snprintf(s.readoutLines[9], kReadoutLineSize, "Cam_Heading: %d", RoundToInt(s.heading));
    std::snprintf(s.readoutLines[10], kReadoutLineSize, "Cam_Pitch: %d", RoundToInt(s.pitch));
}

// One step per arrow key held, along the horizontal line of sight
// (sin h, 0, -cos h) and its right-hand side (cos h, 0, sin h); position is
// the world's translation, so it moves against the viewer.
static void Walk()
{
    SceneState& s = sceneState;
    double step = s.moveStep;
    if (KeyDown(KEY_UP)) {
        double a = s.heading * kPi / s.halfTurnDegrees;
        s.position.x = static_cast<float>(s.position.x - std::sin(a) * step);
        s.position.z = static_cast<float>(s.position.z + std::cos(a) * step);
    }
    if (KeyDown(KEY_DOWN)) {
        double a = s.heading * kPi / s.halfTurnDegrees;
        s.position.x = static_cast<float>(s.position.x + std::sin(a) * step);
        s.position.z = static_cast<float>(s.position.z - std::cos(a) * step);
    }
    if (KeyDown(KEY_LEFT)) {
        double a = s.heading * kPi / s.halfTurnDegrees;
        s.position.x = static_cast<float>(s.position.x + std::cos(a) * step);
        s.position.z = static_cast<float>(s.position.z + std::sin(a) * step);
    }
    if (KeyDown(KEY_RIGHT)) {
        double a = s.heading * kPi / s.halfTurnDegrees;
        s.position.x = static_cast<float>(s.position.x - std::cos(a) * step);
        s.position.z = static_cast<float>(s.position.z - std::sin(a) * step);
    }
}

// Needs the rendering context current and appState.deviceContext set: the
// readout font is cut from the window's device context.
int SceneInit()
{
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    // Nearer geometry hides farther geometry whatever the drawing order. The
    // readout, drawn first, lies at the overlay's near depth (about 0.009)
    // and so stays in front of everything the perspective view can show
    // beyond 0.0101 units. LEQUAL keeps the drawing order deciding between
    // fragments of equal depth, as it did with no depth test at all.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    sceneState.readoutFont = CreateBitmapFont("Courier New", 12, FW_NORMAL);
    if (sceneState.readoutFont == 0) {
        SetErrorText("Can't create font");
        return 0;
    }
    return 1;
}

void SceneCleanup()
{
    DeleteFont(sceneState.readoutFont);
    sceneState.readoutFont = 0;
}

// Walking is per call, not per second: the frame time is deliberately unused.
void SceneUpdate(float frameSeconds)
{
    (void)frameSeconds;
    SceneState& s = sceneState;
    const MouseSnapshot& mouse = inputState.mouseSnapshot;

    int dx = RoundToInt(static_cast<double>(mouse.deltaX) * s.mouseSensitivity);
    int dy = RoundToInt(static_cast<double>(mouse.deltaY) * s.mouseSensitivity);
    ClampAccumulate(dx, s.mouseX, kMouseXLow, kMouseXHigh);
    ClampAccumulate(dy, s.mouseY, kMouseYLow, kMouseYHigh);
    ClampAccumulate(mouse.deltaZ, s.mouseZ, kMouseZLow, kMouseZHigh);

    // The heading takes the scaled motion itself, not the held accumulator,
    // so it turns on past the ends of mouseX and is never wrapped.
    s.heading = static_cast<float>(static_cast<double>(s.heading) + dx);
    s.pitch = static_cast<float>(s.mouseY);

    FormatReadout(mouse);
    Walk();

    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}
