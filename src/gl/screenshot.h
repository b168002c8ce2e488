/// @file
/// Screenshots: the frame being drawn written to a PNG file, by name or
/// under the next free numbered name beside the program
/// ("PROGRAM-0001.png", "PROGRAM-0002.png", ...).
///
/// Both read the viewport (GL_VIEWPORT) of the buffer OpenGL reads from,
/// which in the shell's double-buffered window is the back buffer, unless
/// the scene changed it with glReadBuffer. So call them at the end of
/// SceneDraw, when the back buffer holds the finished frame and the shell
/// has not presented it yet (before the swap its content is that frame; after,
/// it is undefined): a scene that sees F12 in SceneUpdate remembers it and
/// saves in SceneDraw. Rows are flipped, so the file's first row is the top of
/// the window; alpha is written as 255. The rendering context must be
/// current; GL_PACK_ALIGNMENT is set to 4 and left so. The pixel buffer
/// comes from the C heap during the call: a screenshot is not for every
/// frame.
#pragma once

/// Writes the viewport to the PNG file name (UTF-8): name itself when it is
/// absolute, else the file of that name in the program's folder (as
/// LoadPictureTexture finds files), replacing any file there. 1 on success;
/// 0 with PictureError() (gl/picture.h) "Can't write NAME: REASON", REASON
/// "folder not found", "access denied", "can't create the file", "write
/// error", "no viewport" or "out of memory".
int SaveScreenshot(const char* name);
/// Writes the viewport, as SaveScreenshot does, to the first of
/// "PROGRAM-0001.png" to "PROGRAM-9999.png" in the program's folder that
/// does not exist yet (PROGRAM is GetProgramName(), "showcase" for
/// showcase.exe). 1 on success, and ScreenshotName() gives the name; 0 with
/// PictureError() set as for SaveScreenshot, or "Can't write a screenshot:
/// all names up to PROGRAM-9999.png are taken".
int SaveNumberedScreenshot();
/// The file name (without the folder) of the last screenshot written, or ""
/// before the first.
const char* ScreenshotName();
