/* A small OpenGL back end written as libraries from elsewhere are: its
 * functions take plain C types, and the GL calls behind them are compiled
 * against declarations that say __declspec(dllimport). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Clears the whole framebuffer to (r, g, b) and draws, in window pixels with
 * (0, 0) the bottom left corner of a width x height viewport, the rectangle
 * from (x0, y0) to (x1, y1) in (r2, g2, b2), given in doubles. Through
 * <GL/gl.h> with the back end's own WINGDIAPI (backend_gl.c). */
void BackendDrawRectangle(int width, int height, float r, float g, float b, double x0, double y0, double x1, double y1,
                          double r2, double g2, double b2);

/* Limits the next clears to the scissor box (x, y, width, height), clears
 * it to (r, g, b), and switches the scissor test off again. Through
 * prototypes of the back end's own (backend_prototypes.c). 1 when a
 * context was current for it, else 0. */
int BackendClearBox(int x, int y, int width, int height, float r, float g, float b);

#ifdef __cplusplus
}
#endif
