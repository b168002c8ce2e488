/// @file
/// Filling a record of entry points (glEntryPoints, gluEntryPoints) from a
/// DLL by one table of names: the loop that LoadOpenGl and LoadGlu share.
#pragma once

#include <windows.h>

/// Fills count fields of record from module by GetProcAddress: names holds
/// the count names one after another, each ended by its NUL, and offsets the
/// byte offset in record of each one's field, a function pointer. A name the
/// DLL lacks leaves its field null. Returns how many were missing.
int LoadEntries(HMODULE module, const char* names, const unsigned short* offsets, int count, void* record);
