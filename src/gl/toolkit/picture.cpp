// Pictures as textures: a file read by name (core/program_files.h), decoded
// (gl/picture_codec.h), scaled where the driver needs it, uploaded through
// the toolkit's own texture set-up (gl/internal/texture_upload.h). Failures
// go to the one text of PictureError (picture_error.cpp); every texture made
// here is the caller's.
#include "gl/picture.h"

#include "core/program_files.h"
#include "gl/context_info.h"
#include "gl/extensions.h"
#include "gl/picture_codec.h"
#include "gl/internal/picture_error.h"
#include "gl/internal/texture_upload.h"

// The driver's minimum for GL_MAX_TEXTURE_SIZE in OpenGL 1.1.
enum { kSmallestMaxTextureSize = 64, kMaxPathBytes = 32768 };

// The power of two nearest to side, the larger one on a tie (a picture of
// 48 becomes 64): GLU's gluScaleImage rounds the same way.
static int NearestPowerOfTwo(int side)
{
    int above = 1;
    while (above < side)
        above <<= 1;
    int below = above >> 1;
    return below > 0 && side - below < above - side ? below : above;
}

// The texture's level 0 size for a picture of width x height on this driver.
static void ChooseTextureSize(int width, int height, int* textureWidth, int* textureHeight)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest < kSmallestMaxTextureSize)
        largest = kSmallestMaxTextureSize;
    if (glExtensions.hasNonPowerOfTwo == 1) {
        int longer = width > height ? width : height;
        if (longer <= largest) {
            *textureWidth = width;
            *textureHeight = height;
            return;
        }
        double shrink = static_cast<double>(largest) / longer;
        *textureWidth = static_cast<int>(width * shrink + 0.5);
        *textureHeight = static_cast<int>(height * shrink + 0.5);
        if (*textureWidth < 1)
            *textureWidth = 1;
        if (*textureHeight < 1)
            *textureHeight = 1;
        return;
    }
    *textureWidth = NearestPowerOfTwo(width);
    *textureHeight = NearestPowerOfTwo(height);
    while (*textureWidth > largest)
        *textureWidth >>= 1;
    while (*textureHeight > largest)
        *textureHeight >>= 1;
}

// Halves the size until the driver's proxy takes it (a driver may refuse a
// size within GL_MAX_TEXTURE_SIZE for want of memory). 0 when even 1 x 1 is refused.
static int FitProxy(int* width, int* height)
{
    for (;;) {
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, *width, *height, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
        GLint taken = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &taken);
        if (taken != 0)
            return 1;
        if (*width == 1 && *height == 1)
            return 0;
        if (*width > 1)
            *width >>= 1;
        if (*height > 1)
            *height >>= 1;
    }
}

// A core or forward-compatible context has no texture enables (the enum is
// an error there); shaders sample what is bound.
static GLuint Upload(const PictureImage* image, int filtered)
{
    const int enable = glContextMade.core == 0 && glContextMade.forwardCompatible == 0;
    const TextureSetup setup = {GL_TEXTURE_2D, GL_REPEAT, 0, filtered, 1, enable};
    GLuint name = BeginTextureUpload(&setup);
    if (name == 0)
        return 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->texels);
    EndTextureUpload(&setup);
    return name;
}

static void ClearInfo(PictureInfo* info)
{
    if (info != NULL) {
        info->width = 0;
        info->height = 0;
        info->textureWidth = 0;
        info->textureHeight = 0;
    }
}

// The texture for image at the size this driver takes; what goes wrong is
// put in *reason. image stays the caller's.
static GLuint MakeTexture(const PictureImage* image, int filtered, PictureInfo* info, const char** reason)
{
    int width = 0, height = 0;
    ChooseTextureSize(image->width, image->height, &width, &height);
    if (!FitProxy(&width, &height)) {
        *reason = "OpenGL refused the texture";
        return 0;
    }
    PictureImage scaled = {NULL, 0, 0};
    const PictureImage* upload = image;
    if (width != image->width || height != image->height) {
        if (!ScalePicture(image, width, height, &scaled)) {
            *reason = kPictureOutOfMemory;
            return 0;
        }
        upload = &scaled;
    }
    GLuint name = Upload(upload, filtered);
    FreePictureBytes(scaled.texels);
    if (name == 0) {
        *reason = "OpenGL gave no texture name";
        return 0;
    }
    if (info != NULL) {
        info->width = image->width;
        info->height = image->height;
        info->textureWidth = width;
        info->textureHeight = height;
    }
    return name;
}

GLuint LoadPictureTexture(const char* name, int filtered, PictureInfo* info)
{
    static char path[kMaxPathBytes];
    ClearInfo(info);
    unsigned char* bytes = NULL;
    size_t byteCount = 0;
    const char* reason = NULL;
    if (!MakeProgramPath(name, path, sizeof path)) {
        RecordPathError("read", name);
        return 0;
    }
    if (!ReadFileBytes(path, &bytes, &byteCount, &reason)) {
        RecordFileError("read", name, reason);
        return 0;
    }
    PictureImage image = {NULL, 0, 0};
    int decoded = DecodePicture(bytes, byteCount, &image, &reason);
    FreeFileBytes(bytes);
    if (!decoded) {
        RecordFileError("read", name, reason);
        return 0;
    }
    GLuint texture = MakeTexture(&image, filtered, info, &reason);
    FreePictureBytes(image.texels);
    if (texture == 0)
        RecordFileError("read", name, reason);
    return texture;
}

GLuint CreatePictureTexture(const unsigned char* texels, int width, int height, int filtered, PictureInfo* info)
{
    ClearInfo(info);
    // No texels at all count as no pixels.
    const char* reason = PictureSizeReason(texels != NULL ? width : 0, height);
    GLuint texture = 0;
    if (reason == NULL) {
        PictureImage image = {const_cast<unsigned char*>(texels), width, height};
        texture = MakeTexture(&image, filtered, info, &reason);
    }
    if (texture == 0)
        RecordPictureError("Can't make a texture: %s", reason);
    return texture;
}
