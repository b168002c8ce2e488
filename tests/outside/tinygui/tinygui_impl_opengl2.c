/* tinygui's OpenGL 2 renderer (tinygui_impl_opengl2.h): the draw list with
 * fixed-function state, client-side arrays and one glScissor a command.
 * <GL/gl.h> is taken in without <windows.h>, as such renderers take it,
 * with WINGDIAPI and APIENTRY defined here first: every GL function is then
 * declared __declspec(dllimport). The font texture is made in
 * tinygui_impl_opengl2_font.c. */
#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#endif
#if defined(_WIN32) && !defined(WINGDIAPI)
#define WINGDIAPI __declspec(dllimport)
#endif
#include <GL/gl.h>

#include <stddef.h>

#include "tinygui_impl_opengl2.h"

/* The font texture's name, from tinygui_impl_opengl2_font.c. */
unsigned int TinyGui_ImplOpenGL2_CreateFontTexture(const unsigned char* alpha, int width, int height);
void TinyGui_ImplOpenGL2_DestroyFontTexture(unsigned int texture);

/* 0 while there is no texture; drawing then returns at once. */
static GLuint fontTexture;

int TinyGui_ImplOpenGL2_Init(void)
{
    fontTexture = TinyGui_ImplOpenGL2_CreateFontTexture(TinyGui_GetFontAlpha(), TINYGUI_FONT_W, TINYGUI_FONT_H);
    return fontTexture != 0;
}

/* Calls the GL to delete the texture, so the context must still be current. Clearing the name
   makes a second call harmless. */
void TinyGui_ImplOpenGL2_Shutdown(void)
{
    if (fontTexture != 0)
        TinyGui_ImplOpenGL2_DestroyFontTexture(fontTexture);
    fontTexture = 0;
}

/* Saves the caller's state, draws each command under its own scissor box, then restores in
   reverse. The vertices are read straight from the core's arrays during the draw calls. */
void TinyGui_ImplOpenGL2_RenderDrawData(const TinyGuiDrawData* data)
{
    GLint lastTexture, lastViewport[4], lastScissorBox[4];
    int i;
    /* glOrtho rejects a zero width or height, so an empty window draws nothing. */
    if (data->displayWidth <= 0 || data->displayHeight <= 0 || fontTexture == 0)
        return;
    /* The viewport and the scissor box are not covered by the attribute bits pushed below, so they
       are kept by hand. */
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_VIEWPORT, lastViewport);
    glGetIntegerv(GL_SCISSOR_BOX, lastScissorBox);
    /* These bits cover the enables, the blend function, the matrix mode and the texture
       environment, all changed below. */
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glViewport(0, 0, data->displayWidth, data->displayHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    /* With bottom at the height and top at 0, one unit is one pixel and y runs down, as in the
       draw list. */
    glOrtho(0.0, data->displayWidth, data->displayHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, fontTexture);

    /* The three arrays share one interleaved buffer: the stride is a whole vertex and offsetof
       finds each field. */
    glVertexPointer(2, GL_FLOAT, sizeof(TinyGuiVertex), (const char*)data->vertices + offsetof(TinyGuiVertex, pos));
    glTexCoordPointer(2, GL_FLOAT, sizeof(TinyGuiVertex), (const char*)data->vertices + offsetof(TinyGuiVertex, uv));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TinyGuiVertex), (const char*)data->vertices + offsetof(TinyGuiVertex, col));
    for (i = 0; i < data->commandCount; ++i) {
        const TinyGuiCommand* c = &data->commands[i];
        /* Nothing could show through an empty clip, and glScissor raises an error for a negative
           size. */
        if (c->clip[2] <= c->clip[0] || c->clip[3] <= c->clip[1] || c->vertexCount == 0)
            continue;
        /* The scissor box counts from the bottom row. */
        glScissor(c->clip[0], data->displayHeight - c->clip[3], c->clip[2] - c->clip[0], c->clip[3] - c->clip[1]);
        /* The array pointers stay at the start of the whole list, so vertexOffset is the first
           index to draw. */
        glDrawArrays(GL_QUADS, c->vertexOffset, c->vertexCount);
    }

    /* Each matrix stack is popped under its own mode, and before glPopAttrib, which puts the
       caller's matrix mode back. */
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    glViewport(lastViewport[0], lastViewport[1], (GLsizei)lastViewport[2], (GLsizei)lastViewport[3]);
    glScissor(lastScissorBox[0], lastScissorBox[1], (GLsizei)lastScissorBox[2], (GLsizei)lastScissorBox[3]);
    glBindTexture(GL_TEXTURE_2D, (GLuint)lastTexture);
}
