/// @file
/// The four entry points a scene defines and the shell (AppMain) calls by
/// name: one scene library linked beside walkdemo::shell makes a program.
/// Declared here, in the core, so that the shell, which calls them, and each
/// scene, which defines them, include one declaration without including each
/// other.
///
/// All four run on the one thread with the rendering context current, and
/// `appState.window` and `appState.deviceContext` valid (core/app_state.h).
#pragma once

/// Makes everything the scene draws with; called once, after the window, the
/// rendering context, the viewport (the program's SIZE, 800 x 600 unless it
/// asked otherwise; GetClientSize tells it), the shell's
/// perspective projection (near plane 0.01, far 500), GL_MULTISAMPLE_ARB (on
/// when a multisample pixel format was had) and the swap interval are set
/// up, and before the input devices are opened (no key reads as down yet). The modelview matrix is the identity and the
/// current mode; everything else is OpenGL's default state, so the scene
/// enables depth testing, culling and the rest here.
/// @return 1 when the scene is ready; 0 when something could not be made,
///         having recorded one fixed text with SetErrorText (a literal). The
///         shell then calls SceneCleanup, tears everything down and shows the
///         text, if one was recorded, in one message box.
int SceneInit();

/// Advances the scene by one rendered frame; called every frame after the
/// mouse and keyboard were polled (inputState.mouseSnapshot, KeyDown), before
/// SceneDraw. May call PostQuit: the frame still finishes and is presented.
/// @param frameSeconds seconds since the previous frame (the first frame
///        after a minimize gets the whole pause).
void SceneUpdate(float frameSeconds);

/// Draws one frame into the back buffer; called every frame right after
/// SceneUpdate, and the shell presents the buffer afterwards unless the
/// scene set `appState.skipSwap` to present frames itself. A RESIZABLE
/// program's viewport and projection may have been set anew since the last
/// frame (GetClientSize gives the size). Must leave the
/// modelview matrix the current mode and every matrix stack as deep as it
/// found it.
void SceneDraw();

/// Releases what SceneInit made; called once at the end while the context is
/// still current, and also after a SceneInit that returned 0, so it must cope
/// with a set-up that stopped half-way.
void SceneCleanup();
