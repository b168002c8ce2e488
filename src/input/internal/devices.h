/// @file
/// The input devices as the shell drives them: DirectInput's object and
/// devices opened for the main window and released at the end, the per-frame
/// polls, acquisition as the window gains or loses the user, the window
/// messages the keys, the cursor and the text take, and the pads' poll and
/// release. A scene reads what these leave (input/input.h, pointer.h, text.h,
/// pads.h); only the shell, the input module and their tests include this.
#pragma once

#include <windows.h>

#include "input/input.h"
#include "input/pads.h"

// The keyboard and the mouse.
/// Loads dinput8.dll from System32 and finds DirectInput8Create in it: 1
/// when the entry point is at hand (also when an earlier call found it), 0
/// when it cannot be had (the DLL is then let go again). InitInput calls it
/// first.
int LoadDirectInput();
/// Creates the DirectInput object for `appState.instance` and the system
/// keyboard and mouse (standard data formats, non-exclusive, foreground)
/// bound to window, with the keyboard's two 256-byte buffers and the
/// mouse's event buffer (`inputState.mouseBuffered`; a mouse that refuses it
/// is read by state alone and is no failure). A device that was created
/// stays in the record even when a later step fails. Call it once, after the
/// window exists; release with ReleaseInput.
/// @return a failure mask: 0 all ready; 1 no DirectInput at all (dinput8.dll
///         or its DirectInput8Create missing, or the create failed; nothing
///         else was tried); otherwise +2 keyboard or its buffers missing,
///         +4 mouse missing, and the program runs on without them.
int InitInput(HWND window);
/// Releases the devices, the key buffers and the DirectInput object and sets
/// them and the acquired flags back to zero; dinput8.dll and
/// DirectInput8Create stay for a later InitInput, and `mouseState` and
/// `mouseSnapshot` keep the last read. Safe with nothing made.
void ReleaseInput();
/// Reads the mouse into `inputState.mouseSnapshot`, acquiring it once more if
/// it was lost, and then its buffered button events into the presses and
/// releases since the previous poll. 1; or 0 with no mouse, or with the
/// snapshot and the counts cleared when the read failed.
///
/// Events lost to a full buffer (a frame longer than the buffer holds) or to
/// a failed buffer read are made good from the state read: a button found
/// down that the events left up counts as one press, one found up that they
/// left down as one release; whole clicks lost in between are not seen.
int PollMouse();
/// Reads the 256 key bytes, acquiring the keyboard once more if it was lost,
/// and then, once a scene has asked for key events, its buffered key
/// events, with the repeats the window saw, into the presses, releases and
/// repeats since the previous poll (KeyPresses, GetKeyEvent). Takes the text
/// typed for the frame too (GetTypedText). 1; or 0 with no keyboard, or with
/// every key and count cleared when the read failed.
///
/// Events lost to a full buffer or a failed buffer read are made good from
/// the state read, as for the mouse's buttons: a key found down that the
/// events left up counts as one press, one found up that they left down as
/// one release, listed after the events that arrived.
int PollKeyboard();
/// Takes a key message of the main window (WM_KEYDOWN, WM_SYSKEYDOWN) for
/// the key's repeats: one whose previous-state bit (bit 30 of lParam) is set
/// is a repeat of the key its scan code names, kept for the next poll.
/// DirectInput itself reports no repeats. time is the message's
/// (GetMessageTime), in the milliseconds of the keyboard's event times, by
/// which the repeat is placed. The window procedure calls it;
/// other messages and first presses are ignored, and so are repeats beyond
/// kKeyBufferSize between two polls.
void TakeKeyMessage(UINT message, LPARAM lParam, LONG time);
/// Acquires each device that exists and is not yet acquired, clearing its
/// state. Does nothing before InitInput or after ReleaseInput; the window
/// procedure calls it when the window gains the user.
void AcquireInput();
/// Unacquires each device that exists and is acquired, clearing its state;
/// does nothing without devices.
void UnacquireInput();
/// Sets every key byte to 0 (up), and the key counts and events; nothing
/// of the bytes without the buffer. The next read takes the keys as it
/// finds them, without counting a press.
void ClearKeyState();
/// Sets the raw mouse state, the snapshot and the button counts to 0; the
/// next read takes the buttons as it finds them, without counting a press.
void ClearMouseState();

// The cursor.
/// For the window procedure: keeps the cursor as the mode wants it on mouse
/// moves over the client area and the frame, on WM_SETCURSOR, on activation,
/// moves and resizes (the capture's clip rectangle) and on WM_DESTROY (the
/// clip let go). 1 when the message was handled and must not reach
/// DefWindowProc (WM_SETCURSOR over the client area of a shown cursor), else
/// 0. Messages of windows other than `appState.window` are left alone.
int TakeCursorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The loop's messages and the text typed.
/// Removes one waiting message of the thread into message and dispatches
/// it; 0 when none was waiting. With text input off this is PeekMessageA and
/// DispatchMessageA, nothing more. With it on, the message is taken as
/// UTF-16 (PeekMessageW), translated (TranslateMessage), a WM_CHAR's
/// character goes to the text typed, and it is dispatched with
/// DispatchMessageW. The shell's main loop calls it.
int DispatchNextMessage(MSG& message);
/// Takes one UTF-16 code unit of a WM_CHAR into the text typed; a high
/// surrogate waits for the low one that follows. Nothing with text input
/// off. DispatchNextMessage calls it.
void TakeTypedCharacter(unsigned int codeUnit);
/// Makes the characters typed since the last call the frame's text
/// (GetTypedText). PollKeyboard calls it first thing.
void BeginTextFrame();

// The pads.
/// Releases the DirectInput controllers and the DirectInput reference and
/// frees every index; a later query opens the pads again. The XInput DLL
/// stays loaded. Safe when nothing is open. The shell calls it at its end.
void ReleasePads();
/// Reads every connected pad and, a few times a second at most, looks for
/// new ones; does nothing while the pads are not open. An empty XInput slot
/// is asked at most four times a second and at most one in a frame, since
/// asking an empty slot is slow on Windows; new DirectInput controllers are
/// looked for when the system's count of input devices changes (checked
/// twice a second). A pad whose read fails is disconnected at once. The
/// shell's loop calls it once a frame.
void PollPads();
