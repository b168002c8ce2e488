// The one buffer of the last failure's text of the picture loader and the
// screenshots, and the form of their texts that name a file, apart from
// both, so that a program that only saves screenshots takes in no decoder.
#include "gl/internal/picture_error.h"

#include <stdarg.h>
#include <stdio.h>

#include "gl/picture.h"

struct PictureErrorState {
    char text[1024];  // "Can't read NAME: REASON" and the like, or ""
};

static PictureErrorState pictureErrorState;

void RecordPictureError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(pictureErrorState.text, sizeof pictureErrorState.text, format, arguments);
    va_end(arguments);
}

void FormatFileError(char* text, size_t size, const char* verb, const char* name, const char* reason)
{
    snprintf(text, size, "Can't %s %.800s: %s", verb, name != NULL ? name : "(no name)", reason);
}

void RecordFileError(const char* verb, const char* name, const char* reason)
{
    FormatFileError(pictureErrorState.text, sizeof pictureErrorState.text, verb, name, reason);
}

void RecordPathError(const char* verb, const char* name)
{
    RecordFileError(verb, name, name == NULL || name[0] == '\0' ? "no file name" : "path too long");
}

const char* PictureError()
{
    return pictureErrorState.text;
}
