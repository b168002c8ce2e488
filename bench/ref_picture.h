// The picture loader's reference (ref_picture.cpp): the file read, stb's
// decoder and glTexImage2D, with no checks of walkdemo's.
#pragma once

#include <windows.h>

#include "gl/gl_headers.h"

// The texture made from the file at path, or 0; the context must be current.
GLuint ReferenceLoadPicture(const wchar_t* path);
