// Stands in for GL/wglext.h in the clang build, which must see only the headers
// that every Windows compiler has: the Windows SDK ships no GL/wglext.h. What the
// product needs beyond OpenGL 1.1 comes from the Khronos registry in
// gl/generated/gl_registry.h (through gl/gl_headers.h).
#error "GL/wglext.h is not among the Windows SDK's headers: include gl/gl_headers.h, whose registry header declares it all"
