// Compiled only: MinGW-w64's or the SDK's GL/glext.h and GL/wglext.h first,
// then the registry header, which adds what those lack and repeats nothing
// they declared.
#include <windows.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/wglext.h>

#include "gl/gl_headers.h"

#include <type_traits>

static_assert(std::is_same<GLsizeiptr, khronos_ssize_t>::value, "GLsizeiptr");
static_assert(std::is_same<PFNWGLSWAPINTERVALEXTPROC, BOOL(WINAPI*)(int)>::value, "wglSwapIntervalEXT");
static_assert(GL_TEXTURE_CUBE_MAP_ARB == 0x8513 && GL_COMPRESSED_RGB_S3TC_DXT1_EXT == 0x83F0, "registry values");
