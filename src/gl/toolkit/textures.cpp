// Texture objects made from the caller's pixel data: square 2D textures,
// pre-compressed mip chains, cube maps and six-face sets, and their deletion;
// the texture-matrix helpers and the texture-unit query. The textures belong
// to the caller, who deletes them while their context is current. After each
// creation the new texture is bound on the active unit with its target
// disabled; no other state is left changed. The steps of setting up a new
// texture and leaving it (internal/texture_upload.h) are here too, for the picture
// loader's textures as well.
#include "gl/textures.h"

#include "gl/extensions.h"
#include "gl/internal/texture_upload.h"

static const GLenum kCubeFaceTargets[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB,
};

static const GLenum kSingleTarget2D[1] = {GL_TEXTURE_2D};

// Mipmaps, where the driver generates them, come from the one upload
// between Begin and End only.
static int GeneratesMipmaps(const TextureSetup* setup)
{
    return setup->mipmaps == 1 && setup->filtered == 1 && glExtensions.hasGenerateMipmap == 1;
}

GLuint BeginTextureUpload(const TextureSetup* setup)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return 0;
    const GLenum target = setup->target;
    glBindTexture(target, name);
    if (setup->enable == 1)
        glEnable(target);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, setup->wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, setup->wrap);
    if (setup->wrapR == 1)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, setup->wrap);
    if (GeneratesMipmaps(setup)) {
        glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        const GLint filter = setup->filtered == 1 ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    }
    return name;
}

void EndTextureUpload(const TextureSetup* setup)
{
    if (GeneratesMipmaps(setup))
        glTexParameteri(setup->target, GL_GENERATE_MIPMAP_SGIS, GL_FALSE);
    if (setup->enable == 1)
        glDisable(setup->target);
}

// One uncompressed square texture, its images uploaded to imageTargets in order.
static GLuint CreateUncompressed(const TextureSetup* setup, const void* const* images, const GLenum* imageTargets,
                                 int imageCount, int size, GLenum format, GLenum internalFormat)
{
    GLuint name = BeginTextureUpload(setup);
    if (name == 0)
        return 0;
    for (int i = 0; i < imageCount; ++i)
        glTexImage2D(imageTargets[i], 0, static_cast<GLint>(internalFormat), size, size, 0, format,
                     GL_UNSIGNED_BYTE, images[i]);
    EndTextureUpload(setup);
    return name;
}

int GetMaxTextureUnits()
{
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    return units;
}

GLuint CreateTexture2D(const void* pixels, int size, int filtered, GLenum format, GLenum internalFormat)
{
    const TextureSetup setup = {GL_TEXTURE_2D, GL_REPEAT, 0, filtered, 1, 1};
    return CreateUncompressed(&setup, &pixels, kSingleTarget2D, 1, size, format, internalFormat);
}

// Level bytes: whole 4x4 blocks, 8 bytes each for both DXT1 formats (with
// and without the one-bit alpha) and 16 for DXT3 and DXT5, which add 8 bytes
// of alpha; a size that is not a multiple of 4 rounds up. A driver checks
// the size against the format and refuses a level whose size is wrong.
GLuint CreateCompressedTexture(const CompressedImage* image, int filtered)
{
    // Without the entry point nothing could be uploaded; making no texture
    // at all leaves nothing for the caller to clean up.
    if (glExtensions.glCompressedTexImage2DARB == NULL)
        return 0;
    const TextureSetup setup = {GL_TEXTURE_2D, GL_REPEAT, 0, filtered, 0, 1};
    GLuint name = BeginTextureUpload(&setup);
    if (name == 0)
        return 0;

    int dxt1 = image->format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || image->format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    unsigned int blockBytes = dxt1 ? 8u : 16u;
    unsigned int width = image->size;
    unsigned int offset = 0;
    unsigned int level = 0;
    do {
        unsigned int blocks = (width + 3u) / 4u;
        unsigned int levelBytes = blocks * blocks * blockBytes;
        glExtensions.glCompressedTexImage2DARB(GL_TEXTURE_2D, static_cast<GLint>(level), image->format,
                                               static_cast<GLsizei>(width), static_cast<GLsizei>(width), 0,
                                               static_cast<GLsizei>(levelBytes), image->data + offset);
        offset += levelBytes;
        width >>= 1;
        ++level;
    } while (level < image->mipCount);
    EndTextureUpload(&setup);
    return name;
}

GLuint CreateCubeMapTexture(const void* const* faces, int size, int filtered, GLenum format, GLenum internalFormat)
{
    const TextureSetup setup = {GL_TEXTURE_CUBE_MAP_ARB, glExtensions.edgeClampWrap, 1, filtered, 1, 1};
    return CreateUncompressed(&setup, faces, kCubeFaceTargets, 6, size, format, internalFormat);
}

// Stops at the first face that gets no name: the earlier names are written
// and their textures exist; the failing slot and those after it stay as the
// caller left them.
int CreateFaceTextures(const void* const* faces, GLuint* names, int size, int filtered, GLenum format,
                       GLenum internalFormat)
{
    const TextureSetup setup = {GL_TEXTURE_2D, glExtensions.edgeClampWrap, 0, filtered, 1, 1};
    for (int i = 0; i < 6; ++i) {
        GLuint name = CreateUncompressed(&setup, &faces[i], kSingleTarget2D, 1, size, format, internalFormat);
        if (name == 0)
            return 0;
        names[i] = name;
    }
    return 1;
}

void DeleteTexture(GLuint name)
{
    glDeleteTextures(1, &name);
}

// OpenGL ignores name 0, so slots of a partial set are harmless.
void DeleteFaceTextures(const GLuint* names)
{
    for (int i = 0; i < 6; ++i)
        glDeleteTextures(1, &names[i]);
}

// The texture matrix of the active unit stays the current mode, so the caller
// can load or multiply a transform into it.
void BeginTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
}

void SelectModelviewMatrix()
{
    glMatrixMode(GL_MODELVIEW);
}

void ResetTextureMatrix()
{
    BeginTextureMatrix();
    SelectModelviewMatrix();
}
