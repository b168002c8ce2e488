/// @file
/// The running program's own folder and name, and whole files read and
/// written by UTF-8 name: what the picture loader and the screenshots need
/// from the file system. Names are UTF-8 throughout, so folders with any
/// characters work, and paths longer than MAX_PATH are handed to Windows in
/// their "\\?\" form.
///
/// Everything here may be called at any time, also before AppMain. The
/// folder and the name are found on the program's thread; the reads and
/// writes may also run on a worker thread (the screenshots write there).
#pragma once

#include <stddef.h>

/// The folder of the running program's .exe (GetModuleFileNameW), in UTF-8
/// and ending in a backslash, such as "C:\Games\walkdemo\"; "" when Windows
/// cannot tell it. Found once, then kept for the process.
const char* GetProgramFolder();
/// The program's file name without its folder and its ".exe" ("showcase");
/// "" when Windows cannot tell it. Found with GetProgramFolder.
const char* GetProgramName();
/// Writes into path (pathSize bytes) the file that name stands for: name
/// itself when it is absolute ("C:\...", "C:/...", "\\server\..." or
/// "\..."), else name inside GetProgramFolder(), never inside the current
/// directory. 1 on success; 0 when name is null or empty or the result does
/// not fit (path then holds "").
int MakeProgramPath(const char* name, char* path, size_t pathSize);
/// Reads the whole file at path (UTF-8; absolute or relative to the current
/// directory, see MakeProgramPath) into a new buffer of *byteCount bytes,
/// stored in *bytes and freed by the caller with FreeFileBytes. 1 on success;
/// 0 with *bytes null, *byteCount 0 and *reason one fixed English text:
/// "file not found", "access denied", "it is a folder", "can't open the
/// file", "file larger than 256 MiB", "out of memory" or "read error".
int ReadFileBytes(const char* path, unsigned char** bytes, size_t* byteCount, const char** reason);
/// Frees a buffer of ReadFileBytes; null is ignored.
void FreeFileBytes(unsigned char* bytes);
/// Writes byteCount bytes to the file at path (UTF-8), replacing it. 1 on
/// success; 0 with *reason "folder not found", "access denied", "can't create
/// the file" or "write error" (a half-written file is deleted).
int WriteFileBytes(const char* path, const void* bytes, size_t byteCount, const char** reason);
/// 1 when something (a file or a folder) exists at path (UTF-8), else 0.
int PathExists(const char* path);
/// Creates an empty file at path (UTF-8), or empties the one there: how a
/// writer that writes later on another thread learns at once whether it can.
/// 1 on success; 0 with *reason as WriteFileBytes gives it.
int CreateEmptyFile(const char* path, const char** reason);
/// Renames the file from to the name to (both UTF-8, in one folder),
/// replacing a file there (MoveFileEx), so that to appears whole at once.
/// 1 on success; 0 with *reason "access denied", "folder not found" or
/// "can't replace the file", from then left where it was.
int ReplaceWithFile(const char* from, const char* to, const char** reason);
/// Deletes the file at path (UTF-8) where there is one.
void RemoveFile(const char* path);
