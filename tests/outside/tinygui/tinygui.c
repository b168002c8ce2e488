/* tinygui's core: the input queue, the widgets' state between frames and
 * the frame's draw list (tinygui.h). Fixed buffers, one instance. */
#include "tinygui.h"

#include <string.h>

/* Room for 4096 vertices is room for 1024 quads a frame, at four vertices a quad. */
enum { kMaxEvents = 256, kMaxVertices = 4 * 1024, kMaxCommands = 256 };
enum { kEventPos, kEventButton, kEventWheel, kEventChar };

typedef struct Event {
    int kind;
    float x, y;          /* kEventPos: the position; kEventWheel: x the notches */
    unsigned int value;  /* kEventButton: down; kEventChar: the character */
} Event;

/* Static, so it starts as zeros: nothing queued, nothing held and no keyboard owner. As 0 means
   none in activeId and focusId, a widget's id must not be 0. */
static struct {
    Event queue[kMaxEvents];
    /* Events waiting, packed at the front of queue; Queue appends at this index. */
    int queued;
    int displayWidth, displayHeight;
    /* The frame's input, after the events the frame took. */
    float mouseX, mouseY, wheel;
    /* mouseDown lasts from frame to frame; pressed and released mark the change taken in this
       frame only, and are never both 1. */
    int mouseDown, pressed, released;
    /* As long as the queue, so even a full queue of characters fits in one frame. */
    unsigned int chars[kMaxEvents];
    int charCount;
    /* Between frames: the widget held since a press on it, the one with the
     * keyboard (0: none). */
    int activeId, focusId;
    /* A press in this frame that no widget took: the keyboard goes. */
    int pressTaken;
    TinyGuiVertex vertices[kMaxVertices];
    int vertexCount;
    TinyGuiCommand commands[kMaxCommands];
    int commandCount;
    TinyGuiDrawData drawData;
} gui;

/* The digits, 3 x 5 each, one row a line of three bits (high bit left). */
static const unsigned char kDigits[10][TINYGUI_GLYPH_H] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

const unsigned char* TinyGui_GetFontAlpha(void)
{
    /* Static, so the pointer stays valid after the return; each call fills the same texels again. */
    static unsigned char alpha[TINYGUI_FONT_W * TINYGUI_FONT_H];
    int cell, row, column;
    memset(alpha, 0, sizeof alpha);
    for (cell = 0; cell <= TINYGUI_SOLID_CELL; ++cell)
        for (row = 0; row < TINYGUI_GLYPH_H; ++row)
            for (column = 0; column < TINYGUI_GLYPH_W; ++column) {
                /* The solid cell is tested first, which keeps cell 10 from indexing past the ten
                   digits. The high bit is the left column: the top row of 1 is 2, binary 010, so
                   only its middle texel is set. */
                int on = cell == TINYGUI_SOLID_CELL || (kDigits[cell][row] >> (2 - column)) & 1;
                /* Cells are 4 texels apart and glyphs 3 wide, which leaves a clear column between
                   neighbours. The solid cell takes columns 40 to 42. */
                alpha[row * TINYGUI_FONT_W + cell * TINYGUI_CELL_W + column] = on ? 255 : 0;
            }
    return alpha;
}

static void Queue(int kind, float x, float y, unsigned int value)
{
    /* A full queue drops the new event and keeps the older ones in order. */
    if (gui.queued == kMaxEvents)
        return;
    gui.queue[gui.queued].kind = kind;
    gui.queue[gui.queued].x = x;
    gui.queue[gui.queued].y = y;
    gui.queue[gui.queued].value = value;
    ++gui.queued;
}

void TinyGui_AddMousePos(float x, float y) { Queue(kEventPos, x, y, 0); }
/* Any nonzero down becomes 1, because TinyGui_NewFrame compares the value with mouseDown for
   equality. */
void TinyGui_AddMouseButton(int down) { Queue(kEventButton, 0.0f, 0.0f, down != 0); }
void TinyGui_AddMouseWheel(float notches) { Queue(kEventWheel, notches, 0.0f, 0); }
void TinyGui_AddChar(unsigned int character) { Queue(kEventChar, 0.0f, 0.0f, character); }

void TinyGui_SetDisplaySize(int width, int height)
{
    gui.displayWidth = width;
    gui.displayHeight = height;
}

/* Comes before the frame's widgets: it clears what belongs to one frame (wheel, press, release,
   characters, draw list) and then applies queued events. The pointer, mouseDown, activeId and
   focusId carry over. */
void TinyGui_NewFrame(void)
{
    int taken = 0;
    int buttonChanged = 0;
    gui.wheel = 0.0f;
    gui.pressed = gui.released = 0;
    gui.charCount = 0;
    gui.pressTaken = 0;
    gui.vertexCount = gui.commandCount = 0;
    /* Events in order, up to the second change of the button: that one and
     * those after it wait for the next frame, so a widget sees the press and
     * the release with the pointer where each happened. */
    for (; taken < gui.queued; ++taken) {
        const Event* e = &gui.queue[taken];
        if (e->kind == kEventButton) {
            /* A repeat of the current state is no change: it is used up without ending the frame's
               input. With move A, press, move B, release queued, one frame takes move A and the
               press, the next takes move B and the release. */
            if ((int)e->value == gui.mouseDown)
                continue;
            if (buttonChanged)
                break;
            buttonChanged = 1;
            gui.mouseDown = (int)e->value;
            gui.pressed = gui.mouseDown;
            gui.released = !gui.mouseDown;
        } else if (e->kind == kEventPos) {
            if (buttonChanged)
                break;  /* the pointer where the button changed, for this frame */
            gui.mouseX = e->x;
            gui.mouseY = e->y;
        } else if (e->kind == kEventWheel) {
            gui.wheel += e->x;
        } else if (gui.charCount < kMaxEvents) {
            gui.chars[gui.charCount++] = e->value;
        }
    }
    /* The ranges can overlap, hence memmove. Events not taken move to the front and stay ahead of
       whatever is queued next. */
    memmove(gui.queue, gui.queue + taken, (size_t)(gui.queued - taken) * sizeof gui.queue[0]);
    gui.queued -= taken;
}

/* Comes after the last widget of the frame, since it settles what the widgets left open. The draw
   data points into gui's own arrays, so it must be drawn before the next frame's widgets overwrite
   them. */
void TinyGui_EndFrame(void)
{
    if (gui.pressed && !gui.pressTaken)
        gui.focusId = 0;
    /* Let go only here, because in the frame of the release the button still needs activeId to
       report a click and the slider to take the last position. */
    if (gui.released)
        gui.activeId = 0;
    gui.drawData.displayWidth = gui.displayWidth;
    gui.drawData.displayHeight = gui.displayHeight;
    gui.drawData.vertices = gui.vertices;
    gui.drawData.commands = gui.commands;
    gui.drawData.commandCount = gui.commandCount;
}

const TinyGuiDrawData* TinyGui_GetDrawData(void)
{
    return &gui.drawData;
}

/* -- drawing: quads into the current command, a command per clip rectangle */

static void BeginClip(int x0, int y0, int x1, int y1)
{
    TinyGuiCommand* c;
    if (gui.commandCount == kMaxCommands)
        return;
    c = &gui.commands[gui.commandCount++];
    c->clip[0] = x0;
    c->clip[1] = y0;
    c->clip[2] = x1;
    c->clip[3] = y1;
    /* The command's quads start at the current end of the shared vertex array; Quad adds to
       vertexCount as it appends them. */
    c->vertexOffset = gui.vertexCount;
    c->vertexCount = 0;
}

static void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, unsigned int rgb)
{
    /* Corners run top left, top right, bottom right, bottom left, the order round the edge that
       GL_QUADS needs. */
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    int i;
    /* A quad needs an open command to be counted in, and goes in whole or not at all, so vertex
       counts stay multiples of four. */
    if (gui.commandCount == 0 || gui.vertexCount + 4 > kMaxVertices)
        return;
    for (i = 0; i < 4; ++i) {
        TinyGuiVertex* v = &gui.vertices[gui.vertexCount++];
        v->pos[0] = xs[i];
        v->pos[1] = ys[i];
        v->uv[0] = us[i];
        v->uv[1] = vs[i];
        /* rgb is 0xRRGGBB, and the casts keep the low byte: 0x3050C0 gives 48, 80, 192. */
        v->col[0] = (unsigned char)(rgb >> 16);
        v->col[1] = (unsigned char)(rgb >> 8);
        v->col[2] = (unsigned char)rgb;
        v->col[3] = 255;
    }
    gui.commands[gui.commandCount - 1].vertexCount += 4;
}

static void Rect(int x, int y, int w, int h, unsigned int rgb)
{
    /* The middle of the solid cell's first texel: opaque under nearest filtering. */
    float u = (TINYGUI_SOLID_CELL * TINYGUI_CELL_W + 0.5f) / TINYGUI_FONT_W;
    float v = 0.5f / TINYGUI_FONT_H;
    Quad((float)x, (float)y, (float)(x + w), (float)(y + h), u, v, u, v, rgb);
}

static void Text(int x, int y, const char* text, unsigned int rgb)
{
    /* Two empty columns follow each glyph: (3 + 2) * 3 is 15 pixels a character, 9 of them glyph. */
    const int advance = (TINYGUI_GLYPH_W + 2) * TINYGUI_GLYPH_SCALE;
    for (; *text; ++text, x += advance) {
        int cell = *text >= '0' && *text <= '9' ? *text - '0' : TINYGUI_SOLID_CELL;
        /* For the digit 7 the cell starts at texel 28, so u runs from 28/64 to 31/64. */
        float u0 = (float)(cell * TINYGUI_CELL_W) / TINYGUI_FONT_W;
        float u1 = (float)(cell * TINYGUI_CELL_W + TINYGUI_GLYPH_W) / TINYGUI_FONT_W;
        /* A space draws nothing, but the loop still moves x on. */
        if (*text == ' ')
            continue;
        Quad((float)x, (float)y, (float)(x + TINYGUI_GLYPH_W * TINYGUI_GLYPH_SCALE),
             (float)(y + TINYGUI_GLYPH_H * TINYGUI_GLYPH_SCALE), u0, 0.0f, u1, (float)TINYGUI_GLYPH_H / TINYGUI_FONT_H,
             rgb);
    }
}

static int Over(int x, int y, int w, int h)
{
    /* The left and top edges count as inside, the right and bottom ones do not, so two widgets
       that share an edge are never both under the pointer. */
    return gui.mouseX >= x && gui.mouseX < x + w && gui.mouseY >= y && gui.mouseY < y + h;
}

/* -- widgets */

int TinyGui_Button(int id, int x, int y, int w, int h)
{
    int over = Over(x, y, w, h);
    int clicked = 0;
    if (gui.pressed && over) {
        gui.activeId = id;
        gui.pressTaken = 1;
    }
    /* A click needs the press and the release both on this button; dragging off before letting go
       cancels it. */
    if (gui.released && gui.activeId == id && over)
        clicked = 1;
    BeginClip(x, y, x + w, y + h);
    Rect(x, y, w, h, gui.activeId == id && gui.mouseDown ? 0x3050C0 : over ? 0x5070E0 : 0x404890);
    return clicked;
}

int TinyGui_Slider(int id, int x, int y, int w, int h, float* value, float low, float high)
{
    float before = *value;
    int knob;
    if (gui.pressed && Over(x, y, w, h)) {
        gui.activeId = id;
        gui.pressTaken = 1;
    }
    /* The press above sets activeId first, so the value jumps to the pointer in the same frame.
       After that the pointer may leave the slider and still move it. */
    if (gui.activeId == id && (gui.mouseDown || gui.released)) {
        float t = (gui.mouseX - (float)x) / (float)w;
        /* A pointer beyond either end gives that end's value. With x 40 and w 400, a pointer at
           140 gives t = 0.25, which is 25 on a range of 0 to 100. */
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        *value = low + t * (high - low);
    }
    /* The knob is 8 pixels wide and travels w - 8, so it stays inside the box; high must differ
       from low for the division. */
    knob = x + (int)((*value - low) / (high - low) * (float)(w - 8));
    BeginClip(x, y, x + w, y + h);
    Rect(x, y, w, h, 0x303030);
    Rect(knob, y, 8, h, gui.activeId == id ? 0xE0E0E0 : 0xA0A0A0);
    return *value != before;
}

int TinyGui_WheelValue(int id, int x, int y, int w, int h, int* value, int low, int high)
{
    int before = *value;
    char digits[16];
    int n = 0, v;
    (void)id;
    if (Over(x, y, w, h) && gui.wheel != 0.0f) {
        *value += (int)gui.wheel;
        *value = *value < low ? low : *value > high ? high : *value;
    }
    v = *value < 0 ? -*value : *value;
    /* The body runs once even for 0, so a digit is always shown. Digits come lowest first (20
       gives '0', '2') and are reversed below; the limit of 15 leaves room for the terminator. */
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 15);
    BeginClip(x, y, x + w, y + h);
    Rect(x, y, w, h, 0x303030);
    {
        char shown[16];
        int i;
        for (i = 0; i < n; ++i)
            shown[i] = digits[n - 1 - i];
        shown[n] = '\0';
        Text(x + 6, y + (h - TINYGUI_GLYPH_H * TINYGUI_GLYPH_SCALE) / 2, shown, 0xFFFFFF);
    }
    return *value != before;
}

int TinyGui_TextField(int id, int x, int y, int w, int h, char* buffer, int size)
{
    int changed = 0;
    int i;
    if (gui.pressed && Over(x, y, w, h)) {
        gui.focusId = id;
        gui.pressTaken = 1;
    }
    /* Focus is settled before the characters are read, so text typed in the same frame as the
       press already lands here. */
    if (gui.focusId == id) {
        int length = (int)strlen(buffer);
        for (i = 0; i < gui.charCount; ++i) {
            unsigned int c = gui.chars[i];
            /* Backspace in an empty field fails this test and the range test below, so it is
               ignored. */
            if (c == 8 && length > 0) {
                buffer[--length] = '\0';
                changed = 1;
            } else if (c >= 32 && c < 127 && length + 1 < size) {
                buffer[length++] = (char)c;
                buffer[length] = '\0';
                changed = 1;
            }
        }
    }
    /* The text is clipped to the field: a long line runs out of its box. */
    BeginClip(x, y, x + w, y + h);
    /* The lighter or darker box shows which field has the keyboard. */
    Rect(x, y, w, h, gui.focusId == id ? 0x1E1E1E : 0x303030);
    Text(x + 6, y + (h - TINYGUI_GLYPH_H * TINYGUI_GLYPH_SCALE) / 2, buffer, 0xFFFFFF);
    return changed;
}
