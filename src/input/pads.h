/// @file
/// Gamepads and other game controllers: XInput pads through xinput1_4.dll
/// (else xinput9_1_0.dll) and every other game controller through
/// DirectInput 8, up to kMaxPads at once, in the one record PadState. Both
/// DLLs are loaded from System32 at run time; no program imports them.
///
/// The pads open on the first query a program makes (PadConnected, PadName,
/// ...), or with OpenPads: a program that never asks loads nothing and its
/// frame polls nothing. From then on the shell's loop calls PollPads once a
/// frame, before SceneUpdate, and the queries read what that poll found.
/// A pad keeps its index, 0 to kMaxPads - 1, while it stays connected; a new
/// one takes the lowest free index. Connections and disconnections are seen
/// within a second. Everything runs on the one thread.
///
/// An XInput pad has the standard layout with GLFW's names and order: the
/// buttons PAD_BUTTON_A ... PAD_BUTTON_DPAD_LEFT, the axes PAD_AXIS_LEFT_X
/// ... PAD_AXIS_RIGHT_TRIGGER and one hat, the D-pad. Any other controller
/// gives its buttons in DirectInput's order, its axes in the order X, Y, Z,
/// Rx, Ry, Rz, slider 0, slider 1 (those it has) and its hats.
///
/// A scene that walks with the left stick and jumps on A:
/// @code
/// void SceneUpdate(float seconds)
/// {
///     if (PadConnected(0)) {
///         walkX += PadAxis(0, PAD_AXIS_LEFT_X) * speed * seconds;
///         walkZ += PadAxis(0, PAD_AXIS_LEFT_Y) * speed * seconds;  // down is +
///         if (PadButtonPressedOnce(0, PAD_BUTTON_A))
///             Jump();
///     }
/// }
/// @endcode
#pragma once

#ifndef DIRECTINPUT_VERSION
/// DirectInput 8's interfaces from dinput.h, unless the includer chose.
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>
#include <xinput.h>

/// The number of pads read at once.
const int kMaxPads = 4;
/// The most buttons a pad reports (DIJOYSTATE2's 128).
const int kMaxPadButtons = 128;
/// The most axes a pad reports: DIJOYSTATE2's X, Y, Z, Rx, Ry, Rz and two sliders.
const int kMaxPadAxes = 8;
/// The most hats a pad reports (DIJOYSTATE2's four points of view).
const int kMaxPadHats = 4;
/// The longest name kept, in bytes with the closing zero; longer names are cut.
const int kPadNameSize = 128;

/// The buttons of the standard layout (an XInput pad), numbered as GLFW's
/// GLFW_GAMEPAD_BUTTON_ values: what PadButtonDown and the other button
/// queries take for such a pad.
enum PadButton {
    PAD_BUTTON_A = 0,             ///< the bottom face button
    PAD_BUTTON_B = 1,             ///< the right face button
    PAD_BUTTON_X = 2,             ///< the left face button
    PAD_BUTTON_Y = 3,             ///< the top face button
    PAD_BUTTON_LEFT_BUMPER = 4,   ///< the left shoulder button
    PAD_BUTTON_RIGHT_BUMPER = 5,  ///< the right shoulder button
    PAD_BUTTON_BACK = 6,          ///< Back (View)
    PAD_BUTTON_START = 7,         ///< Start (Menu)
    /// The Guide (Xbox) button; only where the DLL reports it
    /// (XInputGetStateEx), else never down.
    PAD_BUTTON_GUIDE = 8,
    PAD_BUTTON_LEFT_THUMB = 9,    ///< pressing the left stick
    PAD_BUTTON_RIGHT_THUMB = 10,  ///< pressing the right stick
    PAD_BUTTON_DPAD_UP = 11,      ///< D-pad up
    PAD_BUTTON_DPAD_RIGHT = 12,   ///< D-pad right
    PAD_BUTTON_DPAD_DOWN = 13,    ///< D-pad down
    PAD_BUTTON_DPAD_LEFT = 14,    ///< D-pad left
    PAD_BUTTON_COUNT = 15         ///< the standard layout's number of buttons
};

/// The axes of the standard layout (an XInput pad), numbered as GLFW's
/// GLFW_GAMEPAD_AXIS_ values. The sticks read -1..1, right and down
/// positive, 0 inside XInput's dead zones; the triggers read 0..1.
enum PadAxis {
    PAD_AXIS_LEFT_X = 0,         ///< left stick, -1 left to 1 right
    PAD_AXIS_LEFT_Y = 1,         ///< left stick, -1 up to 1 down
    PAD_AXIS_RIGHT_X = 2,        ///< right stick, -1 left to 1 right
    PAD_AXIS_RIGHT_Y = 3,        ///< right stick, -1 up to 1 down
    PAD_AXIS_LEFT_TRIGGER = 4,   ///< left trigger, 0 released to 1 full
    PAD_AXIS_RIGHT_TRIGGER = 5,  ///< right trigger, 0 released to 1 full
    PAD_AXIS_COUNT = 6           ///< the standard layout's number of axes
};

/// The bits of a hat's direction as PadHat gives it (GLFW's GLFW_HAT_
/// values); a diagonal sets two.
enum PadHatBits {
    PAD_HAT_CENTERED = 0,  ///< no direction held
    PAD_HAT_UP = 1,        ///< up
    PAD_HAT_RIGHT = 2,     ///< right
    PAD_HAT_DOWN = 4,      ///< down
    PAD_HAT_LEFT = 8       ///< left
};

/// Where a pad is read from.
enum PadSource {
    PAD_SOURCE_NONE = 0,        ///< the index holds no pad
    PAD_SOURCE_XINPUT = 1,      ///< an XInput pad: the standard layout
    PAD_SOURCE_DIRECTINPUT = 2  ///< another game controller, through DirectInput 8
};

/// One pad index: the device it reads and what the last two polls found.
struct Pad {
    int source;                  ///< a PadSource; PAD_SOURCE_NONE for a free index
    DWORD userIndex;             ///< the XInput user index (0..3) of an XInput pad
    IDirectInputDevice8A* device;  ///< a DirectInput controller's device, or null
    GUID instance;               ///< the DirectInput device's instance, told apart by it
    char name[kPadNameSize];     ///< the name in UTF-8; "" for a free index
    int buttonCount;             ///< buttons reported (0..kMaxPadButtons)
    int axisCount;               ///< axes reported (0..kMaxPadAxes)
    int hatCount;                ///< hats reported (0..kMaxPadHats)
    /// The byte offset in DIJOYSTATE2 of each DirectInput axis, in order.
    DWORD axisOffset[kMaxPadAxes];
    /// The range each DirectInput axis reports in, as it was set or found.
    LONG axisMin[kMaxPadAxes];
    LONG axisMax[kMaxPadAxes];   ///< upper end of each axis' range
    float axes[kMaxPadAxes];     ///< each axis at the last poll
    unsigned char hats[kMaxPadHats];  ///< each hat's PadHatBits at the last poll
    unsigned char down[kMaxPadButtons];      ///< 1 while down at the last poll
    unsigned char wasDown[kMaxPadButtons];   ///< 1 when down at the poll before
    /// 1 once PadButtonPressedOnce reported the last poll's press.
    unsigned char pressReported[kMaxPadButtons];
    /// 1 once PadButtonReleasedOnce reported the last poll's release.
    unsigned char releaseReported[kMaxPadButtons];
};

/// The XInput read (XInputGetState, or XInputGetStateEx with the Guide
/// button): ERROR_SUCCESS and the state, or ERROR_DEVICE_NOT_CONNECTED.
typedef DWORD(WINAPI* PadGetStateProc)(DWORD userIndex, XINPUT_STATE* state);

/// The pad module's one record; zero at process start. ReleasePads sets it
/// back to zero but for the XInput DLL and its entry points, which stay.
struct PadState {
    /// xinput1_4.dll, else xinput9_1_0.dll, from System32, loaded by the
    /// first OpenPads and kept for the process; null where neither loads.
    HMODULE xinput;
    /// XInputGetState from that DLL, or null.
    PadGetStateProc XInputGetState;
    /// XInputGetStateEx (ordinal 100, which also reports the Guide button)
    /// where the DLL has it, else null; read in place of XInputGetState.
    PadGetStateProc XInputGetStateEx;
    /// The DirectInput object the controllers are made with: the keyboard
    /// module's (inputState.directInput, with a reference of its own) when
    /// it exists, else one made here; null without DirectInput.
    IDirectInput8A* directInput;

    int opened;  ///< 1 from OpenPads until ReleasePads
    Pad pads[kMaxPads];  ///< the pads by index
    /// For each XInput user index, its pad's index + 1, or 0 when empty.
    int userPad[XUSER_MAX_COUNT];
    /// For each XInput user index, the tick (GetTickCount) from which an
    /// empty one may be asked again.
    DWORD userCheckDue[XUSER_MAX_COUNT];
    /// The tick from which the set of devices may be looked at again for a
    /// new DirectInput controller.
    DWORD deviceCheckDue;
    /// The number of raw input devices when DirectInput was last asked for
    /// controllers; a change makes it ask again.
    UINT rawDeviceCount;
};

/// The one PadState of the process.
extern PadState padState;

/// Loads the XInput DLL and finds its entry points (once for the process),
/// takes or makes the DirectInput object and reads every pad present at
/// once. Nothing happens when the pads are open already; the first pad
/// query calls it. 1 when XInput or DirectInput is at hand (pads may still
/// be absent), 0 when neither is (every query then reads no pad).
int OpenPads();
/// 1 while pad index pad (0..kMaxPads - 1) holds a connected pad, else 0.
int PadConnected(int pad);
/// Where pad is read from, a PadSource; PAD_SOURCE_NONE for no pad.
int PadSourceOf(int pad);
/// The pad's name in UTF-8: "XInput Gamepad" for an XInput pad, the
/// device's product name for another controller; "" for no pad. The text
/// stays until the pad disconnects.
const char* PadName(int pad);
/// 1 while button is down at the last poll: a PadButton for an XInput pad,
/// 0..PadButtonCount - 1 for another controller. 0 for no pad or no such
/// button.
int PadButtonDown(int pad, int button);
/// 1 on the first query after a poll that found button down where the poll
/// before found it up (a button held when the pad connected is no press);
/// 0 on later queries, and for no pad or no such button.
int PadButtonPressedOnce(int pad, int button);
/// 1 on the first query after a poll that found button up where the poll
/// before found it down; 0 on later queries, and for no pad or no such
/// button.
int PadButtonReleasedOnce(int pad, int button);
/// The axis at the last poll: a PadAxis for an XInput pad (sticks -1..1
/// outside the dead zones, 0 inside; triggers 0..1), 0..PadAxisCount - 1 for
/// another controller (-1..1 over the device's range). 0 for no pad or no
/// such axis.
float PadAxis(int pad, int axis);
/// The hat's PadHatBits at the last poll (an XInput pad's one hat is its
/// D-pad); PAD_HAT_CENTERED for no pad or no such hat.
int PadHat(int pad, int hat);
/// The number of buttons the pad reports (PAD_BUTTON_COUNT for an XInput
/// pad); 0 for no pad.
int PadButtonCount(int pad);
/// The number of axes the pad reports (PAD_AXIS_COUNT for an XInput pad);
/// 0 for no pad.
int PadAxisCount(int pad);
/// The number of hats the pad reports (1 for an XInput pad); 0 for no pad.
int PadHatCount(int pad);
/// A stick's XInput reading (x right, y up, -32768..32767 each) as the
/// standard layout gives it: 0, 0 while the point lies within deadZone of
/// the centre; outside, the direction kept and the distance from the dead
/// zone's edge to full deflection scaled to 0..1, so the value grows from 0
/// at the edge. y is turned so that down is positive. Each result in -1..1.
void PadStickFromXInput(SHORT x, SHORT y, int deadZone, float* outX, float* outY);
/// A trigger's XInput reading (0..255) as 0..1: 0 up to
/// XINPUT_GAMEPAD_TRIGGER_THRESHOLD, then rising evenly to 1 at 255.
float PadTriggerFromXInput(BYTE value);
