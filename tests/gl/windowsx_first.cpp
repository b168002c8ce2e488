// DeleteFont seen by a file that includes <windowsx.h> before gl/fonts.h.
#include <windows.h>
#include <windowsx.h>

#include "gl/fonts.h"

#ifdef DeleteFont
#error "DeleteFont is still windowsx.h's macro after gl/fonts.h"
#endif

using DeleteFontCall = void (*)(GLuint);

DeleteFontCall DeleteFontWithWindowsxFirst()
{
    return &DeleteFont;
}
