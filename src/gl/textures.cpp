// Texture objects made from the caller's pixel data: square 2D textures,
// pre-compressed mip chains, cube maps and six-face sets, and their deletion;
// the texture-matrix helpers and the texture-unit query. The textures belong
// to the caller, who deletes them while their context is current. After each
// creation the new texture is bound on the active unit with its target
// disabled; no other state is left changed.
#include "gl/textures.h"

#include "gl/extensions.h"

static const GLenum kCubeFaceTargets[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB,
};

static const GLenum kSingleTarget2D[1] = {GL_TEXTURE_2D};

// One uncompressed texture on target, its images uploaded to imageTargets in
// order. Mipmaps, where the driver generates them, come from this upload
// only: the generate flag goes off again so later level-0 changes keep them.
static GLuint CreateUncompressed(GLenum target, GLint wrapMode, int wrapR, const void* const* images,
                                 const GLenum* imageTargets, int imageCount, int size, int filtered,
                                 GLenum format, GLenum internalFormat)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return 0;
    glBindTexture(target, name);
    glEnable(target);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (wrapR)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);

    int generate = filtered == 1 && glExtensions.hasGenerateMipmap == 1;
    if (generate) {
        glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else if (filtered == 1) {
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    for (int i = 0; i < imageCount; ++i)
        glTexImage2D(imageTargets[i], 0, static_cast<GLint>(internalFormat), size, size, 0, format,
                     GL_UNSIGNED_BYTE, images[i]);

    if (generate)
        glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, GL_FALSE);
    glDisable(target);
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
    return CreateUncompressed(GL_TEXTURE_2D, GL_REPEAT, 0, &pixels, kSingleTarget2D, 1, size, filtered, format,
                              internalFormat);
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
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    GLint filter = filtered == 1 ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);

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

    glDisable(GL_TEXTURE_2D);
    return name;
}

GLuint CreateCubeMapTexture(const void* const* faces, int size, int filtered, GLenum format, GLenum internalFormat)
{
    return CreateUncompressed(GL_TEXTURE_CUBE_MAP_ARB, glExtensions.edgeClampWrap, 1, faces, kCubeFaceTargets, 6,
                              size, filtered, format, internalFormat);
}

// Stops at the first face that gets no name: the earlier names are written
// and their textures exist; the failing slot and those after it stay as the
// caller left them.
int CreateFaceTextures(const void* const* faces, GLuint* names, int size, int filtered, GLenum format,
                       GLenum internalFormat)
{
    for (int i = 0; i < 6; ++i) {
        GLuint name = CreateUncompressed(GL_TEXTURE_2D, glExtensions.edgeClampWrap, 0, &faces[i], kSingleTarget2D,
                                         1, size, filtered, format, internalFormat);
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
