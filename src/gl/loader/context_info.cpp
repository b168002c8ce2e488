// Owns glContextMade, and reads what the current context is from the
// driver. In the toolkit's entry-point library, since the shell, which
// makes the context, links only that one.
#include "gl/context_info.h"

GlContextInfo glContextMade;

void ParseGlVersion(const char* version, int* major, int* minor)
{
    *major = 0;
    *minor = 0;
    if (version == NULL || *version < '0' || *version > '9')
        return;
    const char* position = version;
    int first = 0;
    int second = 0;
    while (*position >= '0' && *position <= '9')
        first = first * 10 + (*position++ - '0');
    if (*position++ != '.')
        return;
    while (*position >= '0' && *position <= '9')
        second = second * 10 + (*position++ - '0');
    *major = first;
    *minor = second;
}

int GetGlContextInfo(GlContextInfo* info)
{
    *info = GlContextInfo{};
    if (wglGetCurrentContext() == NULL)
        return 0;
    ParseGlVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)), &info->major, &info->minor);
    if (info->major >= 3) {
        GLint flags = 0;
        glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
        info->debug = (flags & GL_CONTEXT_FLAG_DEBUG_BIT) != 0 ? 1 : 0;
        info->forwardCompatible = (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0 ? 1 : 0;
    }
    if (info->major > 3 || (info->major == 3 && info->minor >= 2)) {
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        info->core = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0 ? 1 : 0;
    }
    return 1;
}
