// DeleteFont is the toolkit's in whichever order a file includes gl/fonts.h
// and <windowsx.h> (whose DeleteFont macro would turn a call into GDI's
// DeleteObject of a list base): both orders compile (windowsx_first.cpp,
// windowsx_after.cpp, each with an #error should the macro survive) and take
// the address of the one function here.
#include <gtest/gtest.h>

#include "gl/fonts.h"

using DeleteFontCall = void (*)(GLuint);
DeleteFontCall DeleteFontWithWindowsxFirst();
DeleteFontCall DeleteFontWithWindowsxAfter();

TEST(DeleteFontName, EitherIncludeOrderReachesTheToolkitsDeleteFont)
{
    EXPECT_EQ(&DeleteFont, DeleteFontWithWindowsxFirst());
    EXPECT_EQ(&DeleteFont, DeleteFontWithWindowsxAfter());
}
