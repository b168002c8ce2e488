/* gl2ui: atlas textures and the draw-list renderer declared in gl2ui.h,
 * written as code from elsewhere is: <windows.h> and <GL/gl.h>, fixed
 * function, client-side arrays, state saved with glPushAttrib and glGet. */
#include <windows.h>
#include <GL/gl.h>

#include <stddef.h>

#include "gl2ui.h"

/* Keeps textures for a user interface and draws indexed triangles from them with fixed-function
   OpenGL, so a GL context must be current for every call. The create and update calls bind the
   atlas only for the upload, then bind the caller's texture again. A draw saves the caller's
   state, lets SetupRenderState replace it and push both matrices, walks the commands with one
   running index pointer, then undoes it all. */
unsigned int Gl2UiCreateAtlas(const unsigned char* rgba, int width, int height)
{
    GLuint atlas = 0;
    GLint lastTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGenTextures(1, &atlas);
    if (atlas == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, atlas);
    /* The default minifying filter needs mipmaps; with only level 0 loaded, the texture would be
       incomplete and not sampled. */
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, (GLuint)lastTexture);
    return atlas;
}

void Gl2UiUpdateAtlas(unsigned int atlas, int x, int y, int width, int height, const unsigned char* rgba)
{
    GLint lastTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    /* The rectangle must lie inside the atlas, or GL rejects the call and changes no texel. */
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, (GLuint)lastTexture);
}

void Gl2UiDestroyAtlas(unsigned int atlas)
{
    glDeleteTextures(1, &atlas);
}

/* Leaves one extra matrix on each of the two stacks, which the caller must pop. */
static void SetupRenderState(int width, int height)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    glEnable(GL_SCISSOR_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    /* Texel times vertex colour: a white texel shows the plain vertex colour. */
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    /* Bottom is height and top is 0, which turns y downwards: with height 600, y 150 lands at 0.5
       in clip space, above the middle. */
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Gl2UiRender(const Gl2UiDrawList* list, int width, int height)
{
    GLint lastTexture, lastPolygonMode[2], lastViewport[4], lastScissorBox[4], lastShadeModel, lastTexEnvMode;
    const unsigned short* indices = list->indices;
    int i;
    /* Leaves before anything is pushed, so there is nothing to undo. */
    if (width <= 0 || height <= 0)
        return;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_POLYGON_MODE, lastPolygonMode);
    glGetIntegerv(GL_VIEWPORT, lastViewport);
    glGetIntegerv(GL_SCISSOR_BOX, lastScissorBox);
    glGetIntegerv(GL_SHADE_MODEL, &lastShadeModel);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &lastTexEnvMode);
    /* These groups cover the enable flags, blend function and matrix mode; the values read above
       lie outside them. */
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    SetupRenderState(width, height);

    glVertexPointer(2, GL_FLOAT, sizeof(Gl2UiVertex), (const GLvoid*)((const char*)list->vertices + offsetof(Gl2UiVertex, pos)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Gl2UiVertex), (const GLvoid*)((const char*)list->vertices + offsetof(Gl2UiVertex, uv)));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Gl2UiVertex), (const GLvoid*)((const char*)list->vertices + offsetof(Gl2UiVertex, col)));
    for (i = 0; i < list->commandCount; ++i) {
        const Gl2UiCommand* c = &list->commands[i];
        /* An empty or inverted clip draws nothing. Otherwise, clip 40, 40, 56, 56 in height 64
           gives a 16 x 16 box starting at row 8. */
        if (c->clip[2] > c->clip[0] && c->clip[3] > c->clip[1]) {
            /* The scissor box counts from the bottom row. */
            glScissor(c->clip[0], height - c->clip[3], c->clip[2] - c->clip[0], c->clip[3] - c->clip[1]);
            glBindTexture(GL_TEXTURE_2D, c->texture);
            glDrawElements(GL_TRIANGLES, c->indexCount, GL_UNSIGNED_SHORT, indices);
        }
        /* Skipped commands advance too: after one of 18 indices, the next starts at index 18
           either way. */
        indices += c->indexCount;
    }

    /* Must precede glPopAttrib, which brings back the caller's matrix mode. */
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    /* Front and back are restored separately because they can differ. */
    glPolygonMode(GL_FRONT, (GLenum)lastPolygonMode[0]);
    glPolygonMode(GL_BACK, (GLenum)lastPolygonMode[1]);
    glViewport(lastViewport[0], lastViewport[1], (GLsizei)lastViewport[2], (GLsizei)lastViewport[3]);
    glScissor(lastScissorBox[0], lastScissorBox[1], (GLsizei)lastScissorBox[2], (GLsizei)lastScissorBox[3]);
    glShadeModel((GLenum)lastShadeModel);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, lastTexEnvMode);
    glBindTexture(GL_TEXTURE_2D, (GLuint)lastTexture);
}
