// DeleteFont seen by a file that includes <windowsx.h> after gl/fonts.h.
#include "gl/fonts.h"

#include <windowsx.h>

#ifdef DeleteFont
#error "windowsx.h included after gl/fonts.h defined DeleteFont again"
#endif

using DeleteFontCall = void (*)(GLuint);

DeleteFontCall DeleteFontWithWindowsxAfter()
{
    return &DeleteFont;
}
