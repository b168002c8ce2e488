// The one buffer of the last failure's text of the picture loader and the
// screenshots, apart from both, so that a program that only saves
// screenshots takes in no decoder.
#include "gl/internal/picture_error.h"

#include <stdarg.h>
#include <stdio.h>

#include "gl/picture.h"

struct PictureErrorState {
    char text[1024];  // "Can't read NAME: REASON", or ""
};

static PictureErrorState pictureErrorState;

void RecordPictureError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(pictureErrorState.text, sizeof pictureErrorState.text, format, arguments);
    va_end(arguments);
}

const char* PictureError()
{
    return pictureErrorState.text;
}
