/// @file
/// The one buffer of PictureError (gl/picture.h), shared by the picture
/// loader and the screenshots: the toolkit's own, not for scenes.
#pragma once

/// Formats the text PictureError() gives from now on (printf rules), cut to
/// the buffer's 1024 bytes.
void RecordPictureError(const char* format, ...);
