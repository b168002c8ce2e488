// Extension discovery: whether the driver advertises a name (OpenGL string
// first, then the WGL string), and the one record of optional entry points and
// support flags that texture and multitexture code relies on.
#pragma once

#include "gl/gl_headers.h"

struct GlExtensions {
    PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB;
    PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB;
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
    PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB;
    int hasGenerateMipmap;
    int hasMultitexture;
    int hasTextureCompression;
    int hasCubeMap;
};

extern GlExtensions glExtensions;

int HasExtension(const char* name);
void LoadExtensions();
