// The demo's frame as bare GL calls: the same set-up, the same readout font
// and per frame the calls the demo scene issues at its start position, with
// the readout texts fixed and the camera matrix precomputed. Used by the
// frame reference program and, in the demo's own context, by the frame-part
// timing of walkdemo_bench.
#pragma once

#include <windows.h>

// GL state, projection and the readout font on the current context; 1 or 0.
int InitReferenceScene(HDC deviceContext, int width, int height);
void CleanupReferenceScene();
// The frame's GL calls, without the swap.
void DrawReferenceScene();
// DrawReferenceScene, then SwapBuffers on the device context given to Init.
void DrawReferenceFrame();
