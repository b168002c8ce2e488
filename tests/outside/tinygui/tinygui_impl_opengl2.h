/* tinygui's OpenGL 2 renderer: the font texture and the draw list drawn
 * with fixed-function state and client-side arrays, one glScissor a
 * command; it leaves the GL state as it found it. */
#ifndef TINYGUI_IMPL_OPENGL2_H
#define TINYGUI_IMPL_OPENGL2_H

#include "tinygui.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the font texture in the current context; 0 on failure. */
int TinyGui_ImplOpenGL2_Init(void);
void TinyGui_ImplOpenGL2_Shutdown(void);
void TinyGui_ImplOpenGL2_RenderDrawData(const TinyGuiDrawData* data);

#ifdef __cplusplus
}
#endif

#endif
