/// @file
/// Keyboard and system mouse through DirectInput 8 as a scene reads them:
/// the module's one record InputState, the key and button queries and the
/// bounded accumulator. The shell's side (opening the devices, the per-frame
/// polls, acquisition as the window gains or loses the user) is in
/// input/internal/devices.h, out of a scene's reach. Key codes and their names are
/// in input/keys.h, the pointer's position and the cursor's mode in
/// input/pointer.h, text typed in input/text.h and the clipboard in
/// input/clipboard.h, all included here.
///
/// The shell opens, polls and releases the devices; a scene only reads
/// `inputState.mouseSnapshot`, the keys and the buttons, from SceneUpdate or
/// SceneDraw. Everything runs on the one thread. Keys and buttons are read
/// as they are at each frame's poll (KeyDown, KeyPressedOnce, the
/// snapshot), and besides from DirectInput's buffers of key and button
/// events, so that every press and release since the last frame is counted,
/// also one shorter than a frame (KeyPresses, GetKeyEvent, ButtonPresses,
/// ButtonPressedOnce; ButtonDown is the state after the last of them). Key
/// repeats come from the window's key messages (KeyRepeats).
///
/// A scene that shows each key's name as it is pressed and counts clicks:
/// @code
/// static int clicks;
/// void SceneUpdate(float)
/// {
///     for (int key = 0; key < 256; ++key)
///         if (KeyPressedOnce(key))
///             ShowText(KeyName(key));       // "A", "Space", "Left Shift"
///     if (KeyDown(KEY_LEFT_CONTROL) && KeyPressedOnce(KEY_Q))
///         PostQuit();
///     clicks += ButtonPresses(MOUSE_BUTTON_LEFT);   // every click, however short
///     if (ButtonPressedOnce(MOUSE_BUTTON_RIGHT))
///         ToggleMenu();                             // once per frame with a press
/// }
/// @endcode
#pragma once

#ifndef DIRECTINPUT_VERSION
/// DirectInput 8's interfaces from dinput.h, unless the includer chose.
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>

#include "input/clipboard.h"
#include "input/keys.h"
#include "input/pointer.h"
#include "input/text.h"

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

/// The mouse's buttons as DirectInput numbers them (as GLFW and raylib do):
/// the values ButtonDown, ButtonPressedOnce, ButtonPresses and ButtonReleases
/// take.
enum MouseButton {
    MOUSE_BUTTON_LEFT = 0,    ///< left button
    MOUSE_BUTTON_RIGHT = 1,   ///< right button
    MOUSE_BUTTON_MIDDLE = 2,  ///< middle button (pressing the wheel)
    MOUSE_BUTTON_X1 = 3,      ///< fourth button, usually the side button "back"
    MOUSE_BUTTON_COUNT = 4    ///< the number of buttons read (DIMOUSESTATE's four)
};

/// The button events the mouse keeps between two polls (DIPROP_BUFFERSIZE):
/// at 1000 reports a second, about 120 ms of motion and clicks.
const int kMouseBufferSize = 256;
/// The key events the keyboard keeps between two polls (DIPROP_BUFFERSIZE),
/// and the most key events one frame lists (GetKeyEvent); presses, releases
/// and repeats beyond it are still counted.
const int kKeyBufferSize = 256;

/// What happened to a key, with GLFW's values: GLFW_RELEASE 0, GLFW_PRESS 1,
/// GLFW_REPEAT 2.
enum KeyAction {
    KEY_RELEASE = 0,  ///< the key came up
    KEY_PRESS = 1,    ///< the key went down
    KEY_REPEAT = 2    ///< the key, held, repeated (the system's typematic repeat)
};

/// One key event of a frame: which key (DirectInput scan code, KEY_...) and
/// what happened to it.
struct KeyEvent {
    int key;     ///< KEY_... code, 1..255
    int action;  ///< KEY_RELEASE, KEY_PRESS or KEY_REPEAT
};

/// A key's typematic repeat as the window saw it (WM_KEYDOWN with the
/// previous-state bit), kept until the next PollKeyboard puts it among the
/// keyboard's own events by its time.
struct PendingRepeat {
    int key;            ///< KEY_... code
    unsigned int time;  ///< the message's time (GetMessageTime), milliseconds
};

/// The DirectInput object, the two devices, the key buffers and the mouse's
/// button counts; zero at process start. ReleaseInput sets the object, the
/// devices, the buffers and the acquired flags back to zero; dinput8.dll, its
/// entry point and the last mouse read stay.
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

    /// 1 when the mouse took its event buffer of kMouseBufferSize events in
    /// InitInput; 0 when it refused it, and the button presses and releases
    /// are then only the changes between two state reads.
    int mouseBuffered;
    /// 1 after a clear (a failed read, AcquireInput, UnacquireInput) until a
    /// read has taken the buttons as they are, without counting them as
    /// pressed.
    int buttonsUnknown;
    /// 1 once a scene asked for the buttons (ButtonDown, ButtonPressedOnce,
    /// ButtonPresses, ButtonReleases): from the next poll on the mouse's
    /// buffer is read, each read costing the frame a device call.
    int buttonEventsWanted;
    /// 1 once a poll started reading the buffer for buttonEventsWanted.
    int buttonEventsStarted;
    /// Each button as the events read so far leave it, 1 down, 0 up.
    unsigned char buttonHeld[MOUSE_BUTTON_COUNT];
    /// 1 once ButtonPressedOnce reported the last poll's presses.
    unsigned char buttonReported[MOUSE_BUTTON_COUNT];
    int buttonPresses[MOUSE_BUTTON_COUNT];   ///< presses found by the last poll
    int buttonReleases[MOUSE_BUTTON_COUNT];  ///< releases found by the last poll

    /// 1 when the keyboard took its event buffer of kKeyBufferSize events in
    /// InitInput; 0 when it refused it, and the key events are then only the
    /// changes between two state reads.
    int keyboardBuffered;
    /// 1 after a clear until a read has taken the keys as they are, without
    /// counting them as pressed.
    int keysUnknown;
    /// 1 once a scene asked for key events (KeyPresses, KeyReleases,
    /// KeyRepeats, GetKeyEventCount, GetKeyEvent): from the next poll on the
    /// keyboard's buffer is read, each read costing the frame a device call.
    int keyEventsWanted;
    /// 1 once a poll started reading the buffer for keyEventsWanted.
    int keyEventsStarted;
    /// Each key as the events read so far leave it, 1 down, 0 up.
    unsigned char keyHeld[256];
    int keyPresses[256];   ///< presses found by the last poll
    int keyReleases[256];  ///< releases found by the last poll
    int keyRepeats[256];   ///< repeats found by the last poll
    /// The last poll's key events in the order they came; keyEventCount of
    /// them are valid (at most kKeyBufferSize).
    KeyEvent keyEvents[kKeyBufferSize];
    int keyEventCount;  ///< the valid entries of keyEvents
    /// Repeats the window saw since the last poll, oldest first.
    PendingRepeat pendingRepeats[kKeyBufferSize];
    int pendingRepeatCount;  ///< the waiting entries of pendingRepeats
};

/// The one InputState of the process.
extern InputState inputState;

/// The state byte of DirectInput scan code key (KEY_ESCAPE, DIK_ values):
/// non-zero while it is down. 0 for codes outside 0..255 and when the
/// keyboard or its buffers could not be had.
unsigned int KeyDown(int key);
/// 1 on the first query that finds key down, 0 on later queries until a
/// query finds it up again; 0 for codes outside 0..255 and when the keyboard
/// or its buffers could not be had.
int KeyPressedOnce(int key);
/// 1 while button (MOUSE_BUTTON_LEFT, ...) is down as the last poll leaves
/// it, else 0; 0 for other values. It is the state after the frame's last
/// button event, so it agrees with ButtonPresses and ButtonReleases: a click
/// that ends after the state read but before the events were taken reads as
/// up. The snapshot's leftButton, middleButton and rightButton are the state
/// read itself and can, for such a click, still say down.
int ButtonDown(int button);
/// The number of times key (KEY_..., 0..255) went down between the last two
/// polls, however short each press: four presses between two frames count
/// 4. A key already down when the window gained the input is not counted.
/// 0 for codes outside 0..255 and without a keyboard.
///
/// The keyboard's buffer is read from the first poll after a scene first
/// calls this, KeyReleases, KeyRepeats, GetKeyEventCount or GetKeyEvent, so
/// a program that never asks pays nothing for it; the frame of that first
/// call answers 0. Call one of them in SceneInit to have the events from the
/// first frame.
int KeyPresses(int key);
/// The number of times key came up between the last two polls; 0 for codes
/// outside 0..255 and without a keyboard.
int KeyReleases(int key);
/// The number of times key, held, repeated between the last two polls (as
/// GLFW_REPEAT and raylib's IsKeyPressedRepeat give it): the system's
/// typematic repeat, taken from the window's key messages, so only while
/// the window has the keyboard focus. 0 for codes outside 0..255.
int KeyRepeats(int key);
/// The number of key events of the last poll, at most kKeyBufferSize.
int GetKeyEventCount();
/// Key event index (0 first, GetKeyEventCount() - 1 last) of the last poll,
/// in the order the events came: presses and releases from the keyboard,
/// repeats from the window placed among them by time. {0, KEY_RELEASE}
/// outside that range.
KeyEvent GetKeyEvent(int index);
/// 1 on the first query after a poll that found at least one press of
/// button since the poll before, else 0: a click shorter than a frame is
/// reported once, like a longer one. Several presses in one frame are
/// reported once; ButtonPresses counts them. 0 for other values.
int ButtonPressedOnce(int button);
/// The number of times button went down between the last two polls; a click
/// within one frame counts 1 here and 1 in ButtonReleases. A button that was
/// already down when the window gained the input is not counted. 0 for other
/// values.
///
/// The mouse's buffer is read from the first poll after a scene first calls
/// this, ButtonReleases, ButtonPressedOnce or ButtonDown, so a program that
/// reads only the snapshot pays nothing for it; until then the counts are
/// the changes between state reads, which miss a click shorter than a
/// frame. Call one of them in SceneInit to have every click from the first
/// frame.
int ButtonPresses(int button);
/// The number of times button came up between the last two polls; every
/// release counted follows a press that was counted, but for a button held
/// while the window gained the input, whose release counts alone. 0 for
/// other values.
int ButtonReleases(int button);
/// accumulator = clamp(clamp(accumulator, low, high) + delta, low, high),
/// bounds inclusive (low <= high); the sum is formed in 64 bits, so no delta
/// overflows it.
void ClampAccumulate(int delta, int& accumulator, int low, int high);
