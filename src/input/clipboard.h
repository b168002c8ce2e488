/// @file
/// The system clipboard's text, to and from UTF-8: SetClipboardText puts a
/// text there for other programs, GetClipboardText reads what they put.
/// Both open the clipboard for the main window (`appState.window`) and close
/// it again before they return, so call them from the program's one thread
/// while the window exists (SceneInit to SceneCleanup). Under Wine the
/// clipboard is X's CLIPBOARD selection.
#pragma once

/// Puts text (0-terminated UTF-8) on the clipboard as Unicode text
/// (CF_UNICODETEXT), replacing what was there; invalid UTF-8 bytes become
/// U+FFFD. 1, or 0 when the clipboard could not be had (another program
/// holds it open, or no window) or the memory could not.
int SetClipboardText(const char* text);
/// The clipboard's text as 0-terminated UTF-8 in buffer, which holds size
/// bytes, cut at a whole character when it does not fit; "" when the
/// clipboard holds no text.
/// @return the length in bytes of the whole text without its 0 (as
///         snprintf, so a result >= size tells that it was cut); 0 when
///         there is no text or the clipboard could not be had.
int GetClipboardText(char* buffer, int size);
