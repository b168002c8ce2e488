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
/// current; GL_PACK_ALIGNMENT is set to 4 and left so.
///
/// The call itself only reads the pixels back and makes an empty temporary
/// file beside the final one ("NAME.<process>-<n>.tmp"), so that a folder that
/// cannot be written to is reported at once, as ever. The rows are encoded
/// and written to that file on a worker thread of the toolkit's (started by
/// the first screenshot, one for the process), which then renames it to
/// NAME: the file appears only when whole, and screenshots are written in
/// the order they were asked for. A failure found there (a full disk, a file
/// that cannot be replaced) comes later: CheckScreenshots or
/// FinishScreenshots reports it. The shell's tear-down waits for every
/// screenshot still being written, so a program that quits right after one
/// still gets its file. Each frame waiting to be written holds its pixels
/// (8 MB at 1920 x 1080) on the C heap; a screenshot asked for while four
/// are waiting waits for room. The buffer of the last one written is kept
/// for the next, whose read-back then writes into memory already in use.
#pragma once

/// Writes the viewport to the PNG file name (UTF-8): name itself when it is
/// absolute, else the file of that name in the program's folder (as
/// LoadPictureTexture finds files), replacing any file there. 1 when the
/// frame was read and its file is on its way; 0 with PictureError()
/// (gl/picture.h) "Can't write NAME: REASON", REASON "folder not found",
/// "access denied", "can't create the file", "no viewport" or "out of
/// memory". "write error", "can't replace the file" and "out of memory" met
/// later, while the file is written, come from CheckScreenshots.
int SaveScreenshot(const char* name);
/// Writes the viewport, as SaveScreenshot does, to the first of
/// "PROGRAM-0001.png" to "PROGRAM-9999.png" in the program's folder that
/// does not exist yet and comes after the last number this run took
/// (PROGRAM is GetProgramName(), "showcase" for showcase.exe), so that a
/// run's screenshots sort in the order they were taken, also while earlier
/// ones are still being written. 1 on success, and ScreenshotName() gives
/// the name; 0 with
/// PictureError() set as for SaveScreenshot, or "Can't write a screenshot:
/// all names up to PROGRAM-9999.png are taken".
int SaveNumberedScreenshot();
/// The file name (without the folder) of the last screenshot written, or ""
/// before the first.
const char* ScreenshotName();
/// Says whether a screenshot that SaveScreenshot or SaveNumberedScreenshot
/// took could not be written after all, without waiting: 1 when none failed
/// since the last call; 0 with PictureError() "Can't write NAME: REASON"
/// for the first that did ("write error", "can't replace the file", "access
/// denied" or "out of memory"). Cheap enough for every frame: a scene that
/// shows what F12 did calls it in SceneUpdate or SceneDraw.
int CheckScreenshots();
/// Waits until every screenshot asked for is written (or has failed), then
/// answers as CheckScreenshots. For a scene or test that reads its own file;
/// the shell's tear-down waits by itself.
int FinishScreenshots();
