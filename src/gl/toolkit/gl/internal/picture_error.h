/// @file
/// The one buffer of PictureError (gl/picture.h), shared by the picture
/// loader and the screenshots, and the texts of their failures with a file
/// name: the toolkit's own, not for scenes.
#pragma once

#include <stddef.h>

/// Formats the text PictureError() gives from now on (printf rules), cut to
/// the buffer's 1024 bytes.
void RecordPictureError(const char* format, ...);
/// Writes "Can't VERB NAME: REASON" into text[0..size), cut to fit: NAME as
/// given, its first 800 bytes at most, or "(no name)" for a null name.
void FormatFileError(char* text, size_t size, const char* verb, const char* name, const char* reason);
/// Records FormatFileError's text for PictureError().
void RecordFileError(const char* verb, const char* name, const char* reason);
/// Records why MakeProgramPath (core/program_files.h) refused name, as
/// RecordFileError does: REASON "no file name" for a null or empty name,
/// else "path too long".
void RecordPathError(const char* verb, const char* name);
