// Extension discovery. Owns the record glExtensions: the optional ARB entry
// points fetched with wglGetProcAddress and the support flags read from the
// extension strings, and the wrap mode that clamps to a texture's edge on this
// driver. The record belongs to the context that was current when
// LoadExtensions ran; flags are only ever raised, the wrap is chosen anew.
#include "gl/extensions.h"

#include <string.h>

#include "gl/context_info.h"
#include "gl/wgl_proc.h"

GlExtensions glExtensions;

// Whole space-separated tokens only, case-sensitive: a prefix of a longer
// name never matches. The walk ends at the list's terminating NUL.
static int ListHasName(const char* list, const char* name, size_t nameLength)
{
    const char* position = list;
    while (*position != '\0') {
        size_t tokenLength = strcspn(position, " ");
        if (tokenLength == nameLength && strncmp(name, position, nameLength) == 0)
            return 1;
        position += tokenLength;
        if (*position == ' ')
            ++position;
    }
    return 0;
}

// The WGL list belongs to a device context; the whole screen's serves, since
// every window of the display shares the driver.
static int WglListHasName(const char* name, size_t nameLength)
{
    PFNWGLGETEXTENSIONSSTRINGARBPROC getExtensionsString =
        GetGlProc<PFNWGLGETEXTENSIONSSTRINGARBPROC>("wglGetExtensionsStringARB");
    if (getExtensionsString == NULL)
        return 0;
    HDC screen = GetDC(NULL);
    const char* list = getExtensionsString(screen);
    ReleaseDC(NULL, screen);
    if (list == NULL)
        return 0;
    return ListHasName(list, name, nameLength);
}

// A core or forward-compatible context has no GL_EXTENSIONS string (asking
// for it is an error there): its names come one by one.
static int IndexedListHasName(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint index = 0; index < count; ++index) {
        const char* entry = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(index)));
        if (entry != NULL && strcmp(entry, name) == 0)
            return 1;
    }
    return 0;
}

int HasExtension(const char* name)
{
    // An empty name would match the empty token between two spaces.
    if (name == NULL || name[0] == '\0')
        return 0;
    size_t nameLength = strlen(name);
    if (glContextMade.core == 1 || glContextMade.forwardCompatible == 1) {
        if (wglGetCurrentContext() == NULL)
            return 0;
        return IndexedListHasName(name) || WglListHasName(name, nameLength);
    }
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == NULL)
        return 0;
    if (ListHasName(list, name, nameLength))
        return 1;
    return WglListHasName(name, nameLength);
}

static int VersionAtLeast(const char* version, int wantMajor, int wantMinor)
{
    int major = 0;
    int minor = 0;
    ParseGlVersion(version, &major, &minor);
    if (major == 0)
        return 0;
    return major > wantMajor || (major == wantMajor && minor >= wantMinor);
}

// GL_CLAMP_TO_EDGE is OpenGL 1.2 or one of two extensions; a 1.1 driver
// (Windows' own renderer) refuses the enum and the wrap would stay GL_REPEAT.
// GL_CLAMP is the nearest it has.
static GLint ChooseEdgeClampWrap()
{
    if (VersionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 1, 2) ||
        HasExtension("GL_EXT_texture_edge_clamp") || HasExtension("GL_SGIS_texture_edge_clamp"))
        return GL_CLAMP_TO_EDGE;
    return GL_CLAMP;
}

void LoadExtensions()
{
    glExtensions.glMultiTexCoord2fARB =
        GetGlProc<PFNGLMULTITEXCOORD2FARBPROC>("glMultiTexCoord2fARB");
    glExtensions.glMultiTexCoord3fARB =
        GetGlProc<PFNGLMULTITEXCOORD3FARBPROC>("glMultiTexCoord3fARB");
    glExtensions.glActiveTextureARB =
        GetGlProc<PFNGLACTIVETEXTUREARBPROC>("glActiveTextureARB");
    glExtensions.glCompressedTexImage2DARB =
        GetGlProc<PFNGLCOMPRESSEDTEXIMAGE2DARBPROC>("glCompressedTexImage2DARB");

    // Multitexturing rests on the entry points alone, not on the string.
    if (glExtensions.glMultiTexCoord2fARB != NULL && glExtensions.glActiveTextureARB != NULL &&
        glExtensions.glMultiTexCoord3fARB != NULL)
        glExtensions.hasMultitexture = 1;
    if (HasExtension("GL_ARB_texture_cube_map"))
        glExtensions.hasCubeMap = 1;
    if (HasExtension("GL_SGIS_generate_mipmap")) {
        glExtensions.hasGenerateMipmap = 1;
        glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
    }
    if (HasExtension("GL_ARB_texture_compression"))
        glExtensions.hasTextureCompression = 1;
    if (VersionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 2, 0) ||
        HasExtension("GL_ARB_texture_non_power_of_two"))
        glExtensions.hasNonPowerOfTwo = 1;
    glExtensions.edgeClampWrap = ChooseEdgeClampWrap();
}
