// Gamepads: the module's record padState, the XInput DLL loaded from System32
// at run time, the schedule that reads connected pads every frame and asks
// for new ones a few times a second, and the queries scenes make. The
// DirectInput controllers' devices are opened and read in
// pad_controllers.cpp; the shell's loop calls PollPads and ReleasePads
// (pad_frame.cpp), which come here through padFrame once the pads are open.
#include "input/pads.h"

#include <math.h>
#include <string.h>

#include "core/system_library.h"
#include "input/internal/pad_controllers.h"
#include "input/internal/pad_frame.h"

// An empty XInput slot is asked at most this often (four times a second):
// on Windows asking a slot with no pad takes far longer than reading one.
static const DWORD kEmptySlotPeriodMs = 250;
// The count of input devices is looked at this often for new controllers.
static const DWORD kDeviceCheckPeriodMs = 500;
// A raw device count no check can give: the next check asks DirectInput.
static const UINT kUnknownDeviceCount = 0xFFFFFFFFu;
// XInputGetStateEx's bit for the Guide button; XInputGetState masks it out.
static const WORD kXInputGuide = 0x0400;
static const char kXInputName[] = "XInput Gamepad";

// XInput's button bits in the order of PadButton.
static const WORD kXInputButtons[PAD_BUTTON_COUNT] = {
    XINPUT_GAMEPAD_A,           XINPUT_GAMEPAD_B,
    XINPUT_GAMEPAD_X,           XINPUT_GAMEPAD_Y,
    XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER,
    XINPUT_GAMEPAD_BACK,        XINPUT_GAMEPAD_START,
    kXInputGuide,
    XINPUT_GAMEPAD_LEFT_THUMB,  XINPUT_GAMEPAD_RIGHT_THUMB,
    XINPUT_GAMEPAD_DPAD_UP,     XINPUT_GAMEPAD_DPAD_RIGHT,
    XINPUT_GAMEPAD_DPAD_DOWN,   XINPUT_GAMEPAD_DPAD_LEFT};

PadState padState;

// True once tick now has reached due, across the 49-day wrap of the count.
static bool Due(DWORD now, DWORD due)
{
    return static_cast<LONG>(now - due) >= 0;
}

// xinput1_4.dll (Windows 8 on) has ordinal 100, XInputGetStateEx; the older
// xinput9_1_0.dll has only the plain read, which never reports Guide.
static void LoadXInput()
{
    static const wchar_t* const kDlls[] = {L"xinput1_4.dll", L"xinput9_1_0.dll"};
    for (const wchar_t* dll : kDlls) {
        HMODULE module = LoadSystemLibrary(dll);
        if (module == NULL)
            continue;
        PadGetStateProc getState = GetModuleProc<PadGetStateProc>(module, "XInputGetState");
        if (getState == NULL) {
            FreeLibrary(module);
            continue;
        }
        padState.xinput = module;
        padState.XInputGetState = getState;
        if (dll == kDlls[0])
            padState.XInputGetStateEx = GetModuleProc<PadGetStateProc>(module, MAKEINTRESOURCEA(100));
        return;
    }
}

static int ValidPad(int pad)
{
    return pad >= 0 && pad < kMaxPads && padState.pads[pad].source != PAD_SOURCE_NONE;
}

static int LowestFreePad()
{
    for (int i = 0; i < kMaxPads; ++i)
        if (padState.pads[i].source == PAD_SOURCE_NONE)
            return i;
    return -1;
}

static void FreePad(Pad& pad)
{
    if (pad.source == PAD_SOURCE_DIRECTINPUT)
        ClosePadController(pad);
    ZeroMemory(&pad, sizeof(pad));
    // A controller that found no free index earlier may take this one.
    padState.rawDeviceCount = kUnknownDeviceCount;
}

// XInputGetStateEx is undocumented, and some describe the record it fills
// with a reserved DWORD after the gamepad's: the read gets room for it.
static DWORD ReadXInput(DWORD userIndex, XINPUT_STATE* state)
{
    struct {
        XINPUT_STATE state;
        DWORD reserved[2];
    } room;
    ZeroMemory(&room, sizeof(room));
    PadGetStateProc read = padState.XInputGetStateEx != NULL ? padState.XInputGetStateEx : padState.XInputGetState;
    DWORD result = read(userIndex, &room.state);
    *state = room.state;
    return result;
}

static void TakeXInputState(Pad& pad, const XINPUT_STATE& state)
{
    const XINPUT_GAMEPAD& g = state.Gamepad;
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b)
        pad.down[b] = (g.wButtons & kXInputButtons[b]) != 0 ? 1 : 0;
    PadStickFromXInput(g.sThumbLX, g.sThumbLY, XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE, &pad.axes[PAD_AXIS_LEFT_X],
                       &pad.axes[PAD_AXIS_LEFT_Y]);
    PadStickFromXInput(g.sThumbRX, g.sThumbRY, XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE, &pad.axes[PAD_AXIS_RIGHT_X],
                       &pad.axes[PAD_AXIS_RIGHT_Y]);
    pad.axes[PAD_AXIS_LEFT_TRIGGER] = PadTriggerFromXInput(g.bLeftTrigger);
    pad.axes[PAD_AXIS_RIGHT_TRIGGER] = PadTriggerFromXInput(g.bRightTrigger);
    pad.hats[0] = static_cast<unsigned char>(
        (pad.down[PAD_BUTTON_DPAD_UP] ? PAD_HAT_UP : 0) | (pad.down[PAD_BUTTON_DPAD_RIGHT] ? PAD_HAT_RIGHT : 0) |
        (pad.down[PAD_BUTTON_DPAD_DOWN] ? PAD_HAT_DOWN : 0) | (pad.down[PAD_BUTTON_DPAD_LEFT] ? PAD_HAT_LEFT : 0));
}

// The buttons as they were become the poll before's, and the new poll's
// presses and releases are yet to be reported.
static void StartPadRead(Pad& pad)
{
    memcpy(pad.wasDown, pad.down, sizeof(pad.down));
    ZeroMemory(pad.pressReported, sizeof(pad.pressReported));
    ZeroMemory(pad.releaseReported, sizeof(pad.releaseReported));
}

// A button held as the pad connects is taken as it is, not as a press.
static void ConnectXInputPad(DWORD userIndex, const XINPUT_STATE& state)
{
    int index = LowestFreePad();
    if (index < 0)
        return;
    Pad& pad = padState.pads[index];
    ZeroMemory(&pad, sizeof(pad));
    pad.source = PAD_SOURCE_XINPUT;
    pad.userIndex = userIndex;
    memcpy(pad.name, kXInputName, sizeof(kXInputName));
    pad.buttonCount = PAD_BUTTON_COUNT;
    pad.axisCount = PAD_AXIS_COUNT;
    pad.hatCount = 1;
    TakeXInputState(pad, state);
    memcpy(pad.wasDown, pad.down, sizeof(pad.down));
    padState.userPad[userIndex] = index + 1;
}

// Connected slots every frame; of the empty ones, one whose time has come.
static void PollXInput(DWORD now)
{
    if (padState.XInputGetState == NULL)
        return;
    XINPUT_STATE state;
    for (DWORD u = 0; u < XUSER_MAX_COUNT; ++u) {
        if (padState.userPad[u] == 0)
            continue;
        Pad& pad = padState.pads[padState.userPad[u] - 1];
        if (ReadXInput(u, &state) == ERROR_SUCCESS) {
            StartPadRead(pad);
            TakeXInputState(pad, state);
        } else {
            FreePad(pad);
            padState.userPad[u] = 0;
            padState.userCheckDue[u] = now + kEmptySlotPeriodMs;
        }
    }
    if (LowestFreePad() < 0)
        return;
    for (DWORD u = 0; u < XUSER_MAX_COUNT; ++u) {
        if (padState.userPad[u] != 0 || !Due(now, padState.userCheckDue[u]))
            continue;
        padState.userCheckDue[u] = now + kEmptySlotPeriodMs;
        if (ReadXInput(u, &state) == ERROR_SUCCESS)
            ConnectXInputPad(u, state);
        return;
    }
}

static void PollControllers(DWORD now)
{
    for (Pad& pad : padState.pads) {
        if (pad.source != PAD_SOURCE_DIRECTINPUT)
            continue;
        StartPadRead(pad);
        if (!ReadPadController(pad))
            FreePad(pad);
    }
    if (padState.directInput == NULL || LowestFreePad() < 0 || !Due(now, padState.deviceCheckDue))
        return;
    padState.deviceCheckDue = now + kDeviceCheckPeriodMs;
    UINT count = 0;
    if (GetRawInputDeviceList(NULL, &count, sizeof(RAWINPUTDEVICELIST)) != 0)
        count = kUnknownDeviceCount;
    if (count != kUnknownDeviceCount && count == padState.rawDeviceCount)
        return;
    padState.rawDeviceCount = count;
    FindPadControllers();
}

static void ClosePads()
{
    for (Pad& pad : padState.pads)
        if (pad.source == PAD_SOURCE_DIRECTINPUT)
            ClosePadController(pad);
    ReleasePadDirectInput();
    ZeroMemory(padState.pads, sizeof(padState.pads));
    ZeroMemory(padState.userPad, sizeof(padState.userPad));
    ZeroMemory(padState.userCheckDue, sizeof(padState.userCheckDue));
    padState.deviceCheckDue = 0;
    padState.rawDeviceCount = 0;
    padState.opened = 0;
    padFrame.poll = nullptr;
    padFrame.release = nullptr;
}

static void ReadPads()
{
    if (!padState.opened)
        return;
    DWORD now = GetTickCount();
    PollXInput(now);
    PollControllers(now);
}

// Every XInput slot is asked once here; the empty ones are then spread over
// the period, so that later frames ask at most one each.
int OpenPads()
{
    if (padState.opened)
        return padState.XInputGetState != NULL || padState.directInput != NULL ? 1 : 0;
    padState.opened = 1;
    padFrame.poll = ReadPads;
    padFrame.release = ClosePads;
    if (padState.xinput == NULL && padState.XInputGetState == NULL)
        LoadXInput();
    OpenPadDirectInput();
    DWORD now = GetTickCount();
    XINPUT_STATE state;
    for (DWORD u = 0; u < XUSER_MAX_COUNT; ++u) {
        padState.userCheckDue[u] = now + (u + 1) * (kEmptySlotPeriodMs / XUSER_MAX_COUNT);
        if (padState.XInputGetState != NULL && ReadXInput(u, &state) == ERROR_SUCCESS)
            ConnectXInputPad(u, state);
    }
    if (padState.directInput != NULL) {
        UINT count = 0;
        padState.rawDeviceCount =
            GetRawInputDeviceList(NULL, &count, sizeof(RAWINPUTDEVICELIST)) == 0 ? count : kUnknownDeviceCount;
        FindPadControllers();
    }
    padState.deviceCheckDue = now + kDeviceCheckPeriodMs;
    return padState.XInputGetState != NULL || padState.directInput != NULL ? 1 : 0;
}

// Every query opens the pads first, as GLFW's joystick calls do: a program
// that asks nothing never loads XInput.
static int PadAt(int pad)
{
    if (!padState.opened)
        OpenPads();
    return ValidPad(pad);
}

int PadConnected(int pad)
{
    return PadAt(pad) ? 1 : 0;
}

int PadSourceOf(int pad)
{
    return PadAt(pad) ? padState.pads[pad].source : PAD_SOURCE_NONE;
}

const char* PadName(int pad)
{
    return PadAt(pad) ? padState.pads[pad].name : "";
}

static int ValidButton(int pad, int button)
{
    return PadAt(pad) && button >= 0 && button < padState.pads[pad].buttonCount;
}

int PadButtonDown(int pad, int button)
{
    return ValidButton(pad, button) ? padState.pads[pad].down[button] : 0;
}

int PadButtonPressedOnce(int pad, int button)
{
    if (!ValidButton(pad, button))
        return 0;
    Pad& p = padState.pads[pad];
    if (!p.down[button] || p.wasDown[button] || p.pressReported[button])
        return 0;
    p.pressReported[button] = 1;
    return 1;
}

int PadButtonReleasedOnce(int pad, int button)
{
    if (!ValidButton(pad, button))
        return 0;
    Pad& p = padState.pads[pad];
    if (p.down[button] || !p.wasDown[button] || p.releaseReported[button])
        return 0;
    p.releaseReported[button] = 1;
    return 1;
}

float PadAxis(int pad, int axis)
{
    if (!PadAt(pad) || axis < 0 || axis >= padState.pads[pad].axisCount)
        return 0.0f;
    return padState.pads[pad].axes[axis];
}

int PadHat(int pad, int hat)
{
    if (!PadAt(pad) || hat < 0 || hat >= padState.pads[pad].hatCount)
        return PAD_HAT_CENTERED;
    return padState.pads[pad].hats[hat];
}

int PadButtonCount(int pad)
{
    return PadAt(pad) ? padState.pads[pad].buttonCount : 0;
}

int PadAxisCount(int pad)
{
    return PadAt(pad) ? padState.pads[pad].axisCount : 0;
}

int PadHatCount(int pad)
{
    return PadAt(pad) ? padState.pads[pad].hatCount : 0;
}

// A radial dead zone, as XInput's documentation advises: the stick's
// resting point wanders in every direction, not along each axis apart. The
// sums are in double, so that -32768 on both axes keeps its direction.
void PadStickFromXInput(SHORT x, SHORT y, int deadZone, float* outX, float* outY)
{
    const double kFull = 32767.0;
    double fx = x;
    double fy = y;
    double distance = sqrt(fx * fx + fy * fy);
    if (distance <= deadZone) {
        *outX = 0.0f;
        *outY = 0.0f;
        return;
    }
    double scaled = (distance - deadZone) / (kFull - deadZone);
    if (scaled > 1.0)
        scaled = 1.0;
    *outX = static_cast<float>(fx / distance * scaled);
    *outY = static_cast<float>(-fy / distance * scaled);
}

float PadTriggerFromXInput(BYTE value)
{
    if (value <= XINPUT_GAMEPAD_TRIGGER_THRESHOLD)
        return 0.0f;
    return static_cast<float>(value - XINPUT_GAMEPAD_TRIGGER_THRESHOLD) /
           static_cast<float>(255 - XINPUT_GAMEPAD_TRIGGER_THRESHOLD);
}
