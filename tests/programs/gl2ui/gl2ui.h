/* gl2ui: the OpenGL 2 back end of a small immediate-mode user interface, of
 * the kind a program takes in from elsewhere (Dear ImGui's
 * imgui_impl_opengl2 is the model). It owns one texture per atlas it is
 * asked to make and nothing else; it draws a list of indexed triangles in
 * window pixels (y down), one clip rectangle and texture per command, and
 * leaves the GL state as it found it. Plain C against <GL/gl.h>: it knows
 * nothing of the program that links it. */
#ifndef GL2UI_H
#define GL2UI_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Gl2UiVertex {
    float pos[2];       /* window pixels, y down from the top left */
    float uv[2];
    unsigned char col[4];
} Gl2UiVertex;

typedef struct Gl2UiCommand {
    int clip[4];              /* x0, y0, x1, y1 in window pixels, y down */
    unsigned int texture;
    int indexCount;
} Gl2UiCommand;

typedef struct Gl2UiDrawList {
    const Gl2UiVertex* vertices;
    const unsigned short* indices;
    const Gl2UiCommand* commands;
    int commandCount;
} Gl2UiDrawList;

/* An RGBA atlas of width x height texels, nearest filtering; 0 on failure. */
unsigned int Gl2UiCreateAtlas(const unsigned char* rgba, int width, int height);
/* Replaces the width x height texels at (x, y) of the atlas. */
void Gl2UiUpdateAtlas(unsigned int atlas, int x, int y, int width, int height, const unsigned char* rgba);
void Gl2UiDestroyAtlas(unsigned int atlas);
/* Draws the list over a window of width x height pixels. */
void Gl2UiRender(const Gl2UiDrawList* list, int width, int height);

#ifdef __cplusplus
}
#endif

#endif
