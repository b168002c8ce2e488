/* tinygui: a small immediate-mode user interface in plain C, taken in by
 * the outside project as a library of its own (its core here, its OpenGL 2
 * renderer in tinygui_impl_opengl2.h, its Win32 platform part in
 * tinygui_impl_win32.h). The core owns the input the platform part queued,
 * the widgets' state between frames (which one is held, which one has the
 * keyboard) and one draw list a frame: coloured, textured quads in window
 * pixels (y down), each with its clip rectangle. It knows nothing of
 * windows or OpenGL. */
#ifndef TINYGUI_H
#define TINYGUI_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TinyGuiVertex {
    float pos[2];               /* window pixels, y down from the top left */
    float uv[2];                /* in the font texture */
    unsigned char col[4];
} TinyGuiVertex;

typedef struct TinyGuiCommand {
    int clip[4];                /* x0, y0, x1, y1 in window pixels, y down */
    int vertexOffset;           /* first vertex of the command's quads */
    int vertexCount;            /* four a quad */
} TinyGuiCommand;

typedef struct TinyGuiDrawData {
    int displayWidth, displayHeight;
    const TinyGuiVertex* vertices;
    const TinyGuiCommand* commands;
    int commandCount;
} TinyGuiDrawData;

/* The font texture the core lays its glyphs out for: glyphs of
 * TINYGUI_GLYPH_W x TINYGUI_GLYPH_H texels, the digits 0 to 9 and, in cell
 * 10, a solid block, which stands for every other character and gives the
 * solid texels of plain rectangles. */
enum {
    TINYGUI_FONT_W = 64, TINYGUI_FONT_H = 8, TINYGUI_GLYPH_W = 3, TINYGUI_GLYPH_H = 5, TINYGUI_CELL_W = 4,
    TINYGUI_GLYPH_SCALE = 3, TINYGUI_SOLID_CELL = 10
};

/* The font's texels as 8-bit alpha, TINYGUI_FONT_W x TINYGUI_FONT_H, rows
 * from the top. The renderer makes its texture from them. */
const unsigned char* TinyGui_GetFontAlpha(void);

/* Input, queued by the platform part in the order it came and taken by
 * TinyGui_NewFrame: each frame sees at most one change of the button, so
 * that a click shorter than a frame still shows as pressed, then released. */
void TinyGui_AddMousePos(float x, float y);
void TinyGui_AddMouseButton(int down);
void TinyGui_AddMouseWheel(float notches);
void TinyGui_AddChar(unsigned int character);
void TinyGui_SetDisplaySize(int width, int height);

void TinyGui_NewFrame(void);
void TinyGui_EndFrame(void);
const TinyGuiDrawData* TinyGui_GetDrawData(void);

/* Widgets, each at x, y with its size in window pixels; id tells them apart
 * between frames. */
/* 1 in the frame the button was released over after a press on it. */
int TinyGui_Button(int id, int x, int y, int w, int h);
/* *value from low to high, following the pointer while the button is held
 * after a press on the slider; 1 when it changed. */
int TinyGui_Slider(int id, int x, int y, int w, int h, float* value, float low, float high);
/* *value moved by the wheel's notches while the pointer is over it, kept
 * from low to high; 1 when it changed. */
int TinyGui_WheelValue(int id, int x, int y, int w, int h, int* value, int low, int high);
/* A line of text: a press on it gives it the keyboard, a press elsewhere
 * takes it away; printable ASCII typed is added, Backspace removes the last
 * character. buffer holds size bytes, 0-terminated; 1 when it changed. */
int TinyGui_TextField(int id, int x, int y, int w, int h, char* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif
