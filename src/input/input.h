/// @file
/// Keyboard and system mouse through DirectInput 8: the module's one record
/// InputState with DirectInput8Create from dinput8.dll, the per-frame polls,
/// acquisition as the window gains or loses the user, key queries and the
/// bounded accumulator used by scenes.
///
/// The shell opens, polls and releases the devices; a scene only reads
/// `inputState.mouseSnapshot` and the keys (KeyDown, KeyPressedOnce), from
/// SceneUpdate or SceneDraw. Everything runs on the one thread.
#pragma once

#ifndef DIRECTINPUT_VERSION
/// DirectInput 8's interfaces from dinput.h, unless the includer chose.
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>

/// The mouse as the rest of the program reads it: relative motion of the last
/// read and three buttons, stored left, middle, right.
struct MouseSnapshot {
    int deltaX;        ///< mickeys to the right since the previous read
    int deltaY;        ///< mickeys downward since the previous read
    int deltaZ;        ///< wheel motion, 120 per notch away from the user
    int leftButton;    ///< 1 while down, else 0
    int middleButton;  ///< 1 while down, else 0
    int rightButton;   ///< 1 while down, else 0
};

/// The DirectInput object, the two devices and the key buffers; zero at
/// process start. ReleaseInput sets the object, the devices, the buffers
/// and the acquired flags back to zero; dinput8.dll, its entry point and the
/// last mouse read stay.
struct InputState {
    /// dinput8.dll from System32, loaded by the first LoadDirectInput and
    /// kept for the process; no program imports it. Null until then.
    HMODULE dinput8;
    /// DirectInput8Create from that DLL, or null.
    decltype(&::DirectInput8Create) DirectInput8Create;

    IDirectInput8A* directInput;    ///< from InitInput, or null
    IDirectInputDevice8A* keyboard;  ///< the system keyboard, or null
    IDirectInputDevice8A* mouse;     ///< the system mouse, or null
    unsigned char* keyState;  ///< 256 bytes from GlobalAlloc, or null
    unsigned char* keyLatch;  ///< 256 bytes from GlobalAlloc, or null
    int keyboardAcquired;  ///< 1 after AcquireInput, 0 after UnacquireInput
    int mouseAcquired;     ///< 1 after AcquireInput, 0 after UnacquireInput
    DIMOUSESTATE mouseState;  ///< the last raw mouse read
    MouseSnapshot mouseSnapshot;  ///< the last mouse read, as scenes read it
};

/// The one InputState of the process.
extern InputState inputState;

/// The DirectInput scan codes (DIK values) the scenes use.
enum {
    KEY_ESCAPE = 1,   ///< Escape
    KEY_UP = 200,     ///< up arrow
    KEY_DOWN = 208,   ///< down arrow
    KEY_LEFT = 203,   ///< left arrow
    KEY_RIGHT = 205   ///< right arrow
};

/// Loads dinput8.dll from System32 and finds DirectInput8Create in it: 1
/// when the entry point is at hand (also when an earlier call found it), 0
/// when it cannot be had (the DLL is then let go again). InitInput calls it
/// first.
int LoadDirectInput();
/// Creates the DirectInput object for `appState.instance` and the system
/// keyboard and mouse (standard data formats, non-exclusive, foreground)
/// bound to window, with the keyboard's two 256-byte buffers. A device that
/// was created stays in the record even when a later step fails. Call it
/// once, after the window exists; release with ReleaseInput.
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
/// it was lost. 1; or 0 with no mouse, or with the snapshot cleared when the
/// read failed.
int PollMouse();
/// Reads the 256 key bytes, acquiring the keyboard once more if it was lost.
/// 1; or 0 with no keyboard, or with every key cleared when the read failed.
int PollKeyboard();
/// Acquires each device that exists and is not yet acquired, clearing its
/// state. Does nothing before InitInput or after ReleaseInput; the window
/// procedure calls it when the window gains the user.
void AcquireInput();
/// Unacquires each device that exists and is acquired, clearing its state;
/// does nothing without devices.
void UnacquireInput();
/// The state byte of DirectInput scan code key (KEY_ESCAPE, DIK_ values):
/// non-zero while it is down. 0 for codes outside 0..255 and when the
/// keyboard or its buffers could not be had.
unsigned int KeyDown(int key);
/// 1 on the first query that finds key down, 0 on later queries until a
/// query finds it up again; 0 for codes outside 0..255 and when the keyboard
/// or its buffers could not be had.
int KeyPressedOnce(int key);
/// accumulator = clamp(clamp(accumulator, low, high) + delta, low, high),
/// bounds inclusive (low <= high); the sum is formed in 64 bits, so no delta
/// overflows it.
void ClampAccumulate(int delta, int& accumulator, int low, int high);
/// Sets every key byte to 0 (up); nothing without the buffer.
void ClearKeyState();
/// Sets the raw mouse state and the snapshot to 0.
void ClearMouseState();
