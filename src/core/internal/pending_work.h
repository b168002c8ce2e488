/// @file
/// Work that worker threads still owe the process when it ends: files being
/// written in the background (the screenshots). A module that hands such
/// work to a worker registers the manual-reset event that its worker keeps
/// set while it has nothing left to do; the shell's tear-down waits for every
/// one of them, so a program that quits right after asking for a file still
/// gets it. The events are the modules' own; this record only lists them,
/// so that the shell links no module it does not use.
#pragma once

#include <windows.h>

/// Adds idle, a manual-reset event set while its worker has nothing left to
/// do, to the events WaitForPendingWork waits for (up to 8): 1, or 0 when
/// the list is full. Called on the program's thread.
int AddPendingWork(HANDLE idle);
/// Waits, with no limit, until every event added is set; returns at once
/// when none was added. The shell calls it at the end of its tear-down.
void WaitForPendingWork();
