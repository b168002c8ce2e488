// Compiled only: the registry header first, then MinGW-w64's or the SDK's
// GL/glext.h and GL/wglext.h, whose blocks its own guards let pass. The
// types and values must then be the same as both headers give them.
#include "gl/gl_headers.h"

#include <GL/glext.h>
#include <GL/wglext.h>

#include <type_traits>

static_assert(std::is_same<PFNGLGENBUFFERSPROC, void(APIENTRY*)(GLsizei, GLuint*)>::value, "glGenBuffers");
static_assert(std::is_same<GLsizeiptr, khronos_ssize_t>::value, "GLsizeiptr");
static_assert(std::is_same<GLint64, khronos_int64_t>::value, "GLint64");
static_assert(GL_CLAMP_TO_EDGE == 0x812F && WGL_SAMPLES_ARB == 0x2042, "registry values");
