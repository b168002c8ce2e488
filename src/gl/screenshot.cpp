// Screenshots: glReadPixels of the viewport, flipped to top-first rows,
// encoded as PNG (gl/picture_codec.h) and written by UTF-8 name
// (core/program_files.h). Owns the name of the last one written; the pixel
// and PNG buffers live for one call.
#include "gl/screenshot.h"

#include <stdio.h>
#include <stdlib.h>

#include "core/program_files.h"
#include "gl/gl_headers.h"
#include "gl/picture_codec.h"
#include "gl/picture_error.h"

// SaveNumberedScreenshot's failure text spells out 9999 itself, so a change to kLastNumber has to
// be made there too.
enum { kMaxPathBytes = 32768, kLastNumber = 9999 };

struct ScreenshotState {
    char name[512];  // file name of the last screenshot, or ""
};

static ScreenshotState screenshotState;

// Reads and encodes the viewport and writes it to path; *reason on failure.
static int WriteViewport(const char* path, const char** reason)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) {
        *reason = "no viewport";
        return 0;
    }
    PictureImage image = {NULL, viewport[2], viewport[3]};
    image.texels = static_cast<unsigned char*>(malloc(static_cast<size_t>(image.width) * image.height * 4));
    if (image.texels == NULL) {
        *reason = "out of memory";
        return 0;
    }
    // RGBA rows are whole multiples of 4 bytes, so alignment 4 adds no padding. With 8 left set by
    // a caller, a 3-texel row would take 16 bytes instead of 12 and the read would run past the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(viewport[0], viewport[1], image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.texels);
    size_t count = static_cast<size_t>(image.width) * image.height * 4;
    // Byte 3 is the first texel's alpha; whatever blending left in the framebuffer would otherwise
    // make the PNG partly transparent.
    for (size_t i = 3; i < count; i += 4)
        image.texels[i] = 255;
    // glReadPixels delivers the bottom row first, while the encoder takes rows top first.
    FlipPictureRows(&image);
    size_t pngBytes = 0;
    unsigned char* png = EncodePicturePng(&image, &pngBytes);
    free(image.texels);
    if (png == NULL) {
        *reason = "out of memory";
        return 0;
    }
    int written = WriteFileBytes(path, png, pngBytes, reason);
    FreeEncodedPicture(png);
    return written;
}

int SaveScreenshot(const char* name)
{
    static char path[kMaxPathBytes];
    const char* reason = NULL;
    if (!MakeProgramPath(name, path, sizeof path)) {
        // Cutting the name at 800 bytes leaves room for the reason in the 1024-byte error buffer.
        RecordPictureError("Can't write %.800s: %s", name != NULL ? name : "(no name)",
                           name == NULL || name[0] == '\0' ? "no file name" : "path too long");
        return 0;
    }
    if (!WriteViewport(path, &reason)) {
        RecordPictureError("Can't write %.800s: %s", name, reason);
        return 0;
    }
    return 1;
}

int SaveNumberedScreenshot()
{
    static char path[kMaxPathBytes];
    char name[sizeof screenshotState.name];
    // Counting restarts at 1 on each call, so the lowest free number is taken: with 0001 and 0003
    // present, 0002 is written.
    for (int number = 1; number <= kLastNumber; ++number) {
        snprintf(name, sizeof name, "%.400s-%04d.png", GetProgramName(), number);
        if (!MakeProgramPath(name, path, sizeof path)) {
            RecordPictureError("Can't write %s: path too long", name);
            return 0;
        }
        if (PathExists(path))
            continue;
        // SaveScreenshot has already recorded the error, and the stored name still tells the
        // previous success.
        if (!SaveScreenshot(name))
            return 0;
        snprintf(screenshotState.name, sizeof screenshotState.name, "%s", name);
        return 1;
    }
    RecordPictureError("Can't write a screenshot: all names up to %.400s-9999.png are taken", GetProgramName());
    return 0;
}

// Only SaveNumberedScreenshot sets this name; a direct SaveScreenshot leaves it alone.
const char* ScreenshotName()
{
    return screenshotState.name;
}
