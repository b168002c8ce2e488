// The input program: the keyboard and the mouse as a scene reads them. The
// names of the last keys pressed (every press, from the frame's key events,
// newest first), the last key events with their repeats, the text typed
// (text input is on), the pointer's position in client pixels with a
// square that follows it, the presses of each mouse button counted
// (ButtonPresses, so a click shorter than a frame counts too), the mouse's
// last motion and wheel, and a marker moved by the mouse. Each button has a
// square below the text that changes colour with every press of it and is
// outlined while the button is held; a row of small squares lights one more
// for every press of F. F2 cycles the cursor's mode, F3 copies the text
// typed to the clipboard and F4 pastes it back; F12 saves a screenshot
// beside the program (input_example-0001.png, ...); Escape quits. All that
// it makes is made in SceneInit and released in SceneCleanup.
#include <stdio.h>
#include <string.h>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/fonts.h"
#include "gl/overlay.h"
#include "gl/screenshot.h"
#include "input/input.h"
#include "input/pads.h"

// The overlay canvas: 800 x 600 units (y down), stretched over the window.
static const int kCanvasWidth = 800;
static const int kCanvasHeight = 600;
enum { kKeysShown = 10 };    // the last key names kept
enum { kEventsShown = 10 };  // the last key events kept
enum { kTypedShown = 40 };   // the last bytes of text typed kept
enum { kFSquares = 12 };     // the row that counts presses of F
static const char* const kButtonNames[MOUSE_BUTTON_COUNT] = {"left", "right", "middle", "X1"};
static const char* const kCursorModeNames[] = {"hidden", "shown", "captured"};
static const char* const kActionSigns[] = {"up", "down", "repeat"};  // KEY_RELEASE, KEY_PRESS, KEY_REPEAT

static GLuint font;                      // base of the font's display lists, 0 when not made
static const char* lastKeys[kKeysShown]; // KeyName texts, newest first; null where none yet
static int clicks[MOUSE_BUTTON_COUNT];   // presses of each button since the start
static int markerX, markerY;             // the marker, in canvas units
static int lastDeltaX, lastDeltaY;       // the last frame's motion that moved, in mickeys
static int wheel;                        // wheel motion summed, 120 per notch away from the user
static char clicksLine[160];             // the lines as SceneUpdate writes them
static char mouseLine[160];
static int shotWanted;  // 1 from F12 in SceneUpdate to the end of SceneDraw
static char eventLines[kEventsShown][48];  // "F down", newest first
static char typed[kTypedShown + 1];        // the last text typed, 0-terminated
static int fPresses;                       // presses of F since the start
static int pointerKnown, pointerX, pointerY;  // GetCursorPosition's last answer
static char pointerLine[160];
static char typedLine[160];

int SceneInit()
{
    font = CreateBitmapFont("Courier New", 16, FW_BOLD);
    if (font == 0) {
        SetErrorText("Can't create the font");
        return 0;
    }
    markerX = kCanvasWidth / 2;
    markerY = kCanvasHeight / 2;
    EnableTextInput(1);
    SetCursorMode(CURSOR_SHOWN);
    // The keyboard's and the mouse's buffers are read once a scene asks for
    // key events and the buttons; asked here, they come from the first frame
    // on.
    GetKeyEventCount();
    ButtonPresses(MOUSE_BUTTON_LEFT);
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

static void RememberEvent(const KeyEvent& event)
{
    memmove(eventLines[1], eventLines[0], sizeof eventLines - sizeof eventLines[0]);
    snprintf(eventLines[0], sizeof eventLines[0], "%s %s", KeyName(event.key), kActionSigns[event.action]);
}

// Keeps the last kTypedShown bytes, cut at a character's first byte. The
// bitmap font has the ANSI glyphs only; the line shows other characters as
// '?' (see ShownText).
static void RememberText(const char* text)
{
    size_t have = strlen(typed), add = strlen(text);
    if (add == 0)
        return;
    char joined[kTypedShown + kTypedTextCapacity];
    memcpy(joined, typed, have);
    memcpy(joined + have, text, add);
    size_t total = have + add, from = total > kTypedShown ? total - kTypedShown : 0;
    while (from < total && (static_cast<unsigned char>(joined[from]) & 0xC0) == 0x80)
        ++from;
    memcpy(typed, joined + from, total - from);
    typed[total - from] = '\0';
}

// The text typed for the ASCII font: each character beyond ASCII as '?'.
static void ShownText(char* out, size_t size)
{
    size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(typed); *p != 0 && n + 1 < size; ++p)
        if (*p < 0x80)
            out[n++] = static_cast<char>(*p);
        else if ((*p & 0xC0) != 0x80)
            out[n++] = '?';
    out[n] = '\0';
}

// Writes the lines of text from what is remembered. snprintf into
// static buffers: the frame path takes nothing from the heap.
static void WriteLines()
{
    snprintf(clicksLine, sizeof clicksLine, "Clicks: %s %d  %s %d  %s %d  %s %d", kButtonNames[0], clicks[0],
             kButtonNames[1], clicks[1], kButtonNames[2], clicks[2], kButtonNames[3], clicks[3]);
    snprintf(mouseLine, sizeof mouseLine, "Mouse: marker %d, %d  last move %+d, %+d  wheel %d", markerX, markerY,
             lastDeltaX, lastDeltaY, wheel);
    if (pointerKnown)
        snprintf(pointerLine, sizeof pointerLine, "Pointer: %d, %d  cursor %s (F2)", pointerX, pointerY,
                 kCursorModeNames[GetCursorMode()]);
    else
        snprintf(pointerLine, sizeof pointerLine, "Pointer: not here  cursor %s (F2)",
                 kCursorModeNames[GetCursorMode()]);
    char shown[kTypedShown + 1];
    ShownText(shown, sizeof shown);
    snprintf(typedLine, sizeof typedLine, "Typed: %s_", shown);
}

// F2, F3, F4, F12 act on their presses among the frame's events.
static void OnKeyPress(int key)
{
    if (key == KEY_F2)
        SetCursorMode((GetCursorMode() + 1) % 3);
    else if (key == KEY_F3)
        SetClipboardText(typed);
    else if (key == KEY_F4) {
        char pasted[kTypedShown + 1];
        GetClipboardText(pasted, sizeof pasted);
        RememberText(pasted);
    } else if (key == KEY_F12)
        shotWanted = 1;
    if (key == KEY_F)
        ++fPresses;
}

void SceneUpdate(float)
{
    // Every key event since the last frame, in order: two presses of a key
    // between two frames are two events, and a held key's repeats come
    // between its press and its release.
    for (int i = 0; i < GetKeyEventCount(); ++i) {
        KeyEvent event = GetKeyEvent(i);
        RememberEvent(event);
        if (event.action == KEY_PRESS) {
            RememberKey(KeyName(event.key));
            OnKeyPress(event.key);
        }
    }
    RememberText(GetTypedText());
    // In client pixels; the canvas is stretched over the client area.
    pointerKnown = GetCursorPosition(pointerX, pointerY);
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

// The first pad connected: its name, the buttons down and the left stick
// and triggers; "Pads: none" while no pad is there (as under Wine).
static void FormatPadLine(char* line, size_t size)
{
    static const char* const kButtonNames[] = {"A", "B", "X", "Y", "LB", "RB", "Back", "Start", "Guide",
                                               "LS", "RS", "Up", "Right", "Down", "Left"};
    for (int pad = 0; pad < kMaxPads; ++pad) {
        if (!PadConnected(pad))
            continue;
        int used = snprintf(line, size, "Pad %d: %.24s LX %+.2f LY %+.2f LT %.2f RT %.2f", pad, PadName(pad),
                            PadAxis(pad, PAD_AXIS_LEFT_X), PadAxis(pad, PAD_AXIS_LEFT_Y),
                            PadAxis(pad, PAD_AXIS_LEFT_TRIGGER), PadAxis(pad, PAD_AXIS_RIGHT_TRIGGER));
        for (int b = 0; b < static_cast<int>(sizeof kButtonNames / sizeof kButtonNames[0]); ++b)
            if (used > 0 && static_cast<size_t>(used) < size && PadButtonDown(pad, b))
                used += snprintf(line + used, size - used, " %s", kButtonNames[b]);
        return;
    }
    snprintf(line, size, "Pads: none");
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

    // Presses of F: square i lit once F was pressed more than i times, at
    // x 490 + 22 i, y 190, 16 units a side.
    for (int i = 0; i < kFSquares; ++i) {
        if (i < fPresses)
            glColor3f(1.0f, 0.6f, 0.1f);
        else
            glColor3f(0.35f, 0.35f, 0.4f);
        DrawSquare(490.0f + 22.0f * static_cast<float>(i), 190.0f, 16.0f, 0);
    }

    // The pointer: a magenta square of 9 units centred on it.
    if (pointerKnown) {
        int width = 0, height = 0;
        GetClientSize(width, height);
        if (width > 0 && height > 0) {
            float x = static_cast<float>(pointerX) * kCanvasWidth / width;
            float y = static_cast<float>(pointerY) * kCanvasHeight / height;
            glColor3f(1.0f, 0.0f, 1.0f);
            DrawSquare(x - 4.0f, y - 4.0f, 9.0f, 0);
        }
    }

    glColor3f(1.0f, 1.0f, 1.0f);
    static const char kTitle[] = "walkdemo input: keys, text, clicks, the pointer; F12 screenshot, Escape quits";
    static const char kKeysTitle[] = "Last keys, newest first:";
    static const char kEventsTitle[] = "Key events:";
    static const char kFTitle[] = "Presses of F:";
    DrawOverlayText(20.0f, 40.0f, font, kTitle, static_cast<int>(sizeof kTitle - 1));
    DrawOverlayText(20.0f, 90.0f, font, clicksLine, static_cast<int>(strlen(clicksLine)));
    DrawOverlayText(20.0f, 115.0f, font, mouseLine, static_cast<int>(strlen(mouseLine)));
    DrawOverlayText(490.0f, 180.0f, font, kFTitle, static_cast<int>(sizeof kFTitle - 1));
    // One line per input.
    DrawOverlayText(20.0f, 140.0f, font, pointerLine, static_cast<int>(strlen(pointerLine)));
    char padLine[128];
    FormatPadLine(padLine, sizeof padLine);
    DrawOverlayText(20.0f, 165.0f, font, padLine, static_cast<int>(strlen(padLine)));
    DrawOverlayText(20.0f, 305.0f, font, typedLine, static_cast<int>(strlen(typedLine)));
    DrawOverlayText(20.0f, 330.0f, font, kKeysTitle, static_cast<int>(sizeof kKeysTitle - 1));
    DrawOverlayText(420.0f, 330.0f, font, kEventsTitle, static_cast<int>(sizeof kEventsTitle - 1));
    glColor3f(0.6f, 0.85f, 1.0f);
    for (int i = 0; i < kKeysShown && lastKeys[i] != nullptr; ++i)
        DrawOverlayText(40.0f, 355.0f + 22.0f * static_cast<float>(i), font, lastKeys[i],
                        static_cast<int>(strlen(lastKeys[i])));
    for (int i = 0; i < kEventsShown && eventLines[i][0] != '\0'; ++i)
        DrawOverlayText(440.0f, 355.0f + 22.0f * static_cast<float>(i), font, eventLines[i],
                        static_cast<int>(strlen(eventLines[i])));
    EndOrtho2D();

    // At the end of the frame the back buffer holds it, not yet presented.
    if (shotWanted) {
        SaveNumberedScreenshot();
        shotWanted = 0;
    }
}
