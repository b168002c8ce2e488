/// @file
/// AppMain, which runs the whole program on the one thread: the settings
/// dialog, the main window and display mode, the rendering context, the scene's
/// entry points and the main loop. The record it fills is in core/app_state.h.
#pragma once

#include "core/app_state.h"

/// Runs the whole program: loads opengl32.dll from System32 ("Can't load
/// OpenGL" when it cannot), takes the program's size and resizability from
/// programSettings (its title captions every window and box), registers the
/// window class, asks for the settings,
/// makes the window and the rendering context, sets the viewport, projection,
/// multisampling and swap interval, calls SceneInit, opens the input devices,
/// runs the main loop (SceneUpdate and SceneDraw each frame, paced when the
/// scene asked for a target frame rate, shell/runtime.h) until WM_QUIT,
/// then releases the input, calls SceneCleanup, tears down and shows the
/// recorded error text, if any, in one message box. Call it once per process,
/// from WinMain (shell/entry.cpp).
/// @return 1 after a normal run; 0 after a failure or when the user backed
///         out. The entry point ignores it and always exits with code 0.
int AppMain();
