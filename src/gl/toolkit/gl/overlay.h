/// @file
/// The 2D overlay mode (origin top-left, y down) and textured squares and
/// display-list text drawn in it; the skybox is gl/skybox.h. No state of its
/// own: every effect is on OpenGL state.
///
/// Where things show in the overlay: BeginOrtho2D's projection has its near
/// plane at 0.1 and its far plane at 100, so only eye depths from -0.1 to
/// -100 are visible and anything at z = 0 is clipped without a GL error.
/// DrawTexturedQuad and DrawOverlayText draw at z = -1 by themselves. The
/// fonts' DrawTextAt (gl/fonts.h) does not: its raster position at z = 0 is
/// invalid there and the text is silently not drawn, unless the overlay's
/// identity modelview is first translated by (0, 0, -1) between a
/// glPushMatrix and a glPopMatrix on GL_MODELVIEW (as the demo's readout
/// does). Inside the overlay the projection is the current matrix mode, and
/// its stack is guaranteed only 2 deep, one level of which BeginOrtho2D
/// takes: push and translate on the modelview, not on the projection.
///
/// All of it needs the rendering context current: call it from SceneDraw.
#pragma once

#include "gl/gl_headers.h"

/// Enters the overlay: pushes the modelview and loads the identity, pushes
/// the projection and loads glOrtho(0, width, height, 0, 0.1, 100), so
/// (0, 0) is the viewport's top-left corner, x runs right to width and y
/// down to height. Leaves GL_PROJECTION the current matrix mode, one level
/// deeper on both stacks. Pair it with EndOrtho2D; see the file comment for
/// the depth at which things show.
void BeginOrtho2D(float width, float height);
/// Leaves the overlay: pops the projection, then the modelview, and leaves
/// GL_MODELVIEW the current matrix mode.
void EndOrtho2D();
/// Draws texture as a square with top-left corner (x, y) and side size, in
/// overlay coordinates at depth -1 (visible right after BeginOrtho2D); the
/// texture's last row lies along the top edge, so an image stored bottom row
/// first shows upright. Wound counter-clockwise on screen, so back-face
/// culling keeps it. Enables GL_TEXTURE_2D for the square and disables it
/// afterwards (whatever it was), leaves texture bound and sets its filters to
/// GL_NEAREST for good. Uses no matrix stack. Colour, texture environment,
/// blending and alpha test are the caller's.
void DrawTexturedQuad(float x, float y, float size, GLuint texture);
/// Draws count bytes of text with the display-list font listBase
/// (gl/fonts.h) with the left end of its baseline at overlay point (x, y):
/// the raster position is set at (x, y, -1), inside the overlay's depth
/// range, then DrawListText draws, so glyphs rise above y. A bitmap font
/// draws in the colour current at the call (set it first) and leaves the
/// raster position past the text; the list base stays set to listBase. Uses
/// no matrix stack and changes no matrix.
void DrawOverlayText(float x, float y, GLuint listBase, const char* text, int count);
