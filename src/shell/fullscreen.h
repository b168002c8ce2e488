/// @file
/// Switching the running program between windowed and full-screen mode: one
/// call for the scene, which Alt+Enter also uses in a program made with
/// ALT_ENTER. The window, its device context, pixel format and rendering
/// context stay the same across a switch, so every texture, display list
/// and font the scene made lives on; only the window's style, place and
/// size and the display mode change.
///
/// Runs on the one thread, from the scene's entry points or the window
/// procedure, once the main window and its context exist.
#pragma once

/// Switches the main window to full-screen mode (on 1) or back to windowed
/// mode (on 0), and sets the viewport and projection for the new size
/// (GetClientSize tells it). Full-screen mode is the program's SIZE as the
/// display mode at 32 bits per pixel and 60 Hz, the
/// window borderless and topmost over the whole screen, as a full-screen
/// start gives it; Alt-Tab then gives the desktop its mode back and
/// minimizes the window until it is activated again, and the end of the
/// program restores the desktop's mode. Windowed mode puts back the frame
/// and the place the window had before (a program that started in
/// full-screen mode gets the centred window of a windowed start).
/// `appState.fullScreen` tells the mode the program is in.
/// A refused switch changes nothing, shows no box and records no error
/// text: the program runs on as it was.
/// @return 1 when the window is in the mode asked for (also when it already
///         was); 0 when the switch was refused, GetFullscreenError saying why.
int SetFullscreen(int on);

/// Why the last SetFullscreen returned 0, a fixed English text: "Can't
/// change screen resolution" (the display refused the program's mode, as
/// plain Wine and some remote sessions do), "The window is minimized" or
/// "There is no main window" (called before SceneInit's window exists or
/// after the tear-down). Null after a switch that worked.
const char* GetFullscreenError();
