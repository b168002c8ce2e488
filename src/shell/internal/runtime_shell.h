/// @file
/// The shell's side of the scene's run-time calls (shell/runtime.h): where
/// AppMain and WindowProc hand over to them. Scenes do not call these.
#pragma once

#include <windows.h>

/// Starts the clock of GetElapsedSeconds; AppMain calls it once the window
/// and the context are made, before SceneInit.
void StartRunTime();
/// Removes the message hook and stops the frame pacing, releasing its timer
/// and the system timer's period; AppMain calls it right after SceneCleanup.
void EndRunTime();
/// The message hook's turn, first thing in WindowProc: 1 when the hook
/// handled the message and the shell must return *result without handling
/// it; 0 when the shell handles it (no hook, the hook declined, or one of
/// the messages the shell always handles).
int RunMessageHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
/// 1 when the next frame may be rendered now (always while unpaced), and
/// then the frame after it is scheduled; 0 while the frame is not yet due.
int FrameIsDue();
/// Waits until the next frame is due or a message arrives for the thread,
/// whichever comes first; returns at once while unpaced.
void WaitForFrame();
