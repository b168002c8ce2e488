// Stands in for GL/wglext.h in the clang build, which must see only the headers
// that every Windows compiler has: the Windows SDK ships no GL/wglext.h. What the
// program needs beyond OpenGL 1.1 is declared in gl/gl_ext.h.
#error "GL/wglext.h is not among the Windows SDK's headers: declare what is needed in gl/gl_ext.h"
