// The input program: the keyboard and the mouse as a scene reads them. The
// names of the last keys pressed (KeyName, newest first), the presses of
// each mouse button counted (ButtonPresses, so a click shorter than a frame
// counts too), the mouse's last motion and wheel, and a marker moved by the
// mouse. Each button has a square below the text that changes colour with
// every press of it and is outlined while the button is held. F12 saves a
// screenshot beside the program (input_example-0001.png, ...); Escape quits.
// All that it makes is made in SceneInit and released in SceneCleanup.
#include <stdio.h>
#include <string.h>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/fonts.h"
#include "gl/overlay.h"
#include "gl/screenshot.h"
#include "input/input.h"

// The overlay canvas: 800 x 600 units (y down), stretched over the window.
static const int kCanvasWidth = 800;
static const int kCanvasHeight = 600;
enum { kKeysShown = 10 };  // the last key names kept
static const char* const kButtonNames[MOUSE_BUTTON_COUNT] = {"left", "right", "middle", "X1"};

static GLuint font;                      // base of the font's display lists, 0 when not made
static const char* lastKeys[kKeysShown]; // KeyName texts, newest first; null where none yet
static int clicks[MOUSE_BUTTON_COUNT];   // presses of each button since the start
static int markerX, markerY;             // the marker, in canvas units
static int lastDeltaX, lastDeltaY;       // the last frame's motion that moved, in mickeys
static int wheel;                        // wheel motion summed, 120 per notch away from the user
static char clicksLine[160];             // the lines as SceneUpdate writes them
static char mouseLine[160];
static int shotWanted;  // 1 from F12 in SceneUpdate to the end of SceneDraw

int SceneInit()
{
    font = CreateBitmapFont("Courier New", 16, FW_BOLD);
    if (font == 0) {
        SetErrorText("Can't create the font");
        return 0;
    }
    markerX = kCanvasWidth / 2;
    markerY = kCanvasHeight / 2;
    glClearColor(0.1f, 0.12f, 0.2f, 1.0f);
    return 1;
}

void SceneCleanup()
{
    DeleteFont(font);
    font = 0;
}

// Puts name at the front of lastKeys, dropping the oldest when it is full.
static void RememberKey(const char* name)
{
    memmove(lastKeys + 1, lastKeys, sizeof lastKeys - sizeof lastKeys[0]);
    lastKeys[0] = name;
}

// Writes the two lines of text from what is remembered. snprintf into
// static buffers: the frame path takes nothing from the heap.
static void WriteLines()
{
    snprintf(clicksLine, sizeof clicksLine, "Clicks: %s %d  %s %d  %s %d  %s %d", kButtonNames[0], clicks[0],
             kButtonNames[1], clicks[1], kButtonNames[2], clicks[2], kButtonNames[3], clicks[3]);
    snprintf(mouseLine, sizeof mouseLine, "Mouse: marker %d, %d  last move %+d, %+d  wheel %d", markerX, markerY,
             lastDeltaX, lastDeltaY, wheel);
}

void SceneUpdate(float)
{
    // KeyPressedOnce is 1 once per press, so asking for every code each
    // frame finds the keys that went down since the last frame; codes that
    // no key has are never down. Having been asked, a key answers 0 until it
    // is released: F12 is told here, as a later KeyPressedOnce(KEY_F12)
    // would never see it.
    for (int key = 0; key < 256; ++key) {
        if (KeyPressedOnce(key)) {
            RememberKey(KeyName(key));
            if (key == KEY_F12)
                shotWanted = 1;
        }
    }
    // Every press since the last frame, also several, also one released
    // again before this frame began.
    for (int button = 0; button < MOUSE_BUTTON_COUNT; ++button)
        clicks[button] += ButtonPresses(button);
    // The mouse gives motion only, in mickeys; the marker sums it inside
    // the canvas, one unit per mickey.
    const MouseSnapshot& mouse = inputState.mouseSnapshot;
    ClampAccumulate(mouse.deltaX, markerX, 0, kCanvasWidth - 1);
    ClampAccumulate(mouse.deltaY, markerY, 0, kCanvasHeight - 1);
    if (mouse.deltaX != 0 || mouse.deltaY != 0) {
        lastDeltaX = mouse.deltaX;
        lastDeltaY = mouse.deltaY;
    }
    wheel += mouse.deltaZ;
    WriteLines();
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

// A square of side size with top-left corner (x, y) in canvas units, filled
// in the current colour or, with outline 1, its edge only.
static void DrawSquare(float x, float y, float size, int outline)
{
    glBegin(outline ? GL_LINE_LOOP : GL_QUADS);
    glVertex3f(x, y, -1.0f);
    glVertex3f(x, y + size, -1.0f);
    glVertex3f(x + size, y + size, -1.0f);
    glVertex3f(x + size, y, -1.0f);
    glEnd();
}

void SceneDraw()
{
    glClear(GL_COLOR_BUFFER_BIT);
    BeginOrtho2D(static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight));

    // One square per button at x 20, 140, 260, 380, y 160, 80 units a side:
    // orange after an odd number of presses, grey after an even one; white
    // edge while the button is down.
    for (int button = 0; button < MOUSE_BUTTON_COUNT; ++button) {
        float x = 20.0f + 120.0f * static_cast<float>(button);
        if (clicks[button] % 2)
            glColor3f(1.0f, 0.6f, 0.1f);
        else
            glColor3f(0.35f, 0.35f, 0.4f);
        DrawSquare(x, 160.0f, 80.0f, 0);
        if (ButtonDown(button)) {
            glColor3f(1.0f, 1.0f, 1.0f);
            DrawSquare(x - 4.0f, 156.0f, 88.0f, 1);
        }
        glColor3f(1.0f, 1.0f, 1.0f);
        DrawOverlayText(x, 270.0f, font, kButtonNames[button], static_cast<int>(strlen(kButtonNames[button])));
    }
    glColor3f(0.3f, 0.9f, 0.4f);
    DrawSquare(static_cast<float>(markerX) - 5.0f, static_cast<float>(markerY) - 5.0f, 10.0f, 0);

    glColor3f(1.0f, 1.0f, 1.0f);
    static const char kTitle[] = "walkdemo input: keys, clicks, the mouse; F12 screenshot, Escape quits";
    static const char kKeysTitle[] = "Last keys, newest first:";
    DrawOverlayText(20.0f, 40.0f, font, kTitle, static_cast<int>(sizeof kTitle - 1));
    DrawOverlayText(20.0f, 90.0f, font, clicksLine, static_cast<int>(strlen(clicksLine)));
    DrawOverlayText(20.0f, 115.0f, font, mouseLine, static_cast<int>(strlen(mouseLine)));
    DrawOverlayText(20.0f, 330.0f, font, kKeysTitle, static_cast<int>(sizeof kKeysTitle - 1));
    glColor3f(0.6f, 0.85f, 1.0f);
    for (int i = 0; i < kKeysShown && lastKeys[i] != nullptr; ++i)
        DrawOverlayText(40.0f, 355.0f + 22.0f * static_cast<float>(i), font, lastKeys[i],
                        static_cast<int>(strlen(lastKeys[i])));
    EndOrtho2D();

    // At the end of the frame the back buffer holds it, not yet presented.
    if (shotWanted) {
        SaveNumberedScreenshot();
        shotWanted = 0;
    }
}
