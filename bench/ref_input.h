// The input reference's DirectInput reads: one system keyboard and one system
// mouse with the platform's standard formats, non-exclusive foreground access
// on the reference window, read each frame as the demo reads them (mouse
// first, each a Poll and an immediate GetDeviceState, acquired once more and
// read again when the read fails). Nothing is done with what is read.
#pragma once

#include <windows.h>

// 1 when both devices exist and are formatted and bound to the window.
int OpenReferenceInput(HINSTANCE instance, HWND window);
void CloseReferenceInput();
// The frame's two reads.
void ReadReferenceInput();
