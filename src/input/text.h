/// @file
/// Text typed, for a program that asks for it (EnableTextInput): the
/// characters of the window's WM_CHAR messages since the last frame, as one
/// UTF-8 text (GetTypedText), and the message pump that translates keys into
/// those characters only then (DispatchNextMessage). A program that does not
/// ask keeps untranslated messages, so Alt+key and Alt+Space act as before.
///
/// Everything runs on the program's one thread.
#pragma once

#include <windows.h>

/// The most bytes of UTF-8 text one frame holds, the terminating 0 included;
/// characters typed beyond it in one frame are dropped whole.
const int kTypedTextCapacity = 1024;

/// 1 asks the shell's loop to translate key messages into characters and
/// keep them (GetTypedText); 0 stops it and drops what was typed and not yet
/// taken. Off at start; a scene calls it in SceneInit or any frame.
void EnableTextInput(int enable);
/// 1 while text input is on, else 0.
int GetTextInputEnabled();
/// The characters typed between the last two polls (PollKeyboard takes
/// them), in order, as 0-terminated UTF-8: key repeats included, surrogate
/// pairs joined into one character. Control characters are left out
/// (Backspace, Tab, Enter, Escape, Ctrl+letter and Delete): read those as
/// keys (KeyPresses, KeyRepeats). "" when none, or with text input off.
/// The text stays valid until the next poll.
const char* GetTypedText();
