// The picture loader's reference: what a program does without walkdemo's
// loader, as stb's own example has it. The whole file read, stb_image's
// stbi_load_from_memory (a build of its own, every format compiled in, as a
// program would take it), and the texture made with glTexImage2D; nothing is
// checked beyond what stb checks.
#include "ref_picture.h"

#include <stdlib.h>

#include "gl/gl_headers.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb_image.h>

GLuint ReferenceLoadPicture(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    unsigned char* bytes = static_cast<unsigned char*>(malloc(static_cast<size_t>(size.QuadPart)));
    DWORD read = 0;
    BOOL ok = bytes != NULL && ReadFile(file, bytes, static_cast<DWORD>(size.QuadPart), &read, NULL);
    CloseHandle(file);
    int width = 0, height = 0, channels = 0;
    unsigned char* texels = ok ? stbi_load_from_memory(bytes, static_cast<int>(read), &width, &height, &channels, 4)
                               : NULL;
    free(bytes);
    if (texels == NULL)
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    stbi_image_free(texels);
    return texture;
}
