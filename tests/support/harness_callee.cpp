// A platform call made from another translation unit, as product code makes it.
#include <windows.h>

int ScreenWidthFromElsewhere()
{
    return GetSystemMetrics(SM_CXSCREEN);
}
