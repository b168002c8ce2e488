/// @file
/// Reversing the order of an image's rows in place, for every layout the
/// toolkit meets: GDI's glyph bitmaps (rows padded to 4 bytes, top first)
/// against glBitmap's bottom first, and RGBA pictures between a file's top
/// first and glReadPixels' bottom first. No OpenGL, no Windows and no stb:
/// the display-list fonts take it in without the picture encoder.
#pragma once

#include <stddef.h>

/// Swaps row i with row rowCount - 1 - i of the rowCount rows of rowBytes
/// bytes each that start at rows, for every i below rowCount / 2, so that
/// the first row becomes the last; rows may be null when rowCount is 0.
void FlipRows(void* rows, size_t rowBytes, size_t rowCount);
