// Platform calls made from another translation unit, as product code makes them.
#include <windows.h>
#include <GL/gl.h>

int ScreenWidthFromElsewhere()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

// A GL call made from another translation unit: through glEntryPoints.
GLenum GlErrorFromElsewhere()
{
    return glGetError();
}
