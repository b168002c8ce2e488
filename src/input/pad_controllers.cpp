// Game controllers through DirectInput 8: the DirectInput object the pads
// use (padState.directInput, borrowed from the keyboard module or made here),
// each controller's device (DIJOYSTATE2, non-exclusive, background) and its
// reads. A controller that is also an XInput pad is left to XInput, so no
// pad shows twice. The schedule and the indexes are pads.cpp's.
#include "input/internal/pad_controllers.h"

#include <string.h>

#include "core/app_state.h"
#include "input/input.h"
#include "input/internal/devices.h"

// Each axis is asked to report over this range; one that refuses keeps
// DirectInput's default of 0..65535.
static const LONG kAxisMin = -32768;
static const LONG kAxisMax = 32767;
static const LONG kDefaultAxisMax = 65535;
// The axes of DIJOYSTATE2 a pad may report, by their offsets: X, Y, Z, Rx,
// Ry, Rz and the two sliders, in the order the pad's axes are numbered.
static const DWORD kAxisOffsets[kMaxPadAxes] = {DIJOFS_X,  DIJOFS_Y,  DIJOFS_Z,         DIJOFS_RX,
                                                DIJOFS_RY, DIJOFS_RZ, DIJOFS_SLIDER(0), DIJOFS_SLIDER(1)};
// The eight directions of a point of view, from up (0) clockwise in steps
// of 45 degrees.
static const unsigned char kHatDirections[8] = {
    PAD_HAT_UP,   PAD_HAT_UP | PAD_HAT_RIGHT,  PAD_HAT_RIGHT, PAD_HAT_RIGHT | PAD_HAT_DOWN,
    PAD_HAT_DOWN, PAD_HAT_DOWN | PAD_HAT_LEFT, PAD_HAT_LEFT,  PAD_HAT_LEFT | PAD_HAT_UP};

static int AxisSlot(DWORD offset)
{
    for (int i = 0; i < kMaxPadAxes; ++i)
        if (kAxisOffsets[i] == offset)
            return i;
    return -1;
}

// One raw HID device: whether it is the XInput pad of that product id.
static int IsXInputDevice(HANDLE device, DWORD productId)
{
    RID_DEVICE_INFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    UINT size = sizeof(info);
    if (GetRawInputDeviceInfoA(device, RIDI_DEVICEINFO, &info, &size) == static_cast<UINT>(-1))
        return 0;
    if (static_cast<DWORD>(MAKELONG(info.hid.dwVendorId, info.hid.dwProductId)) != productId)
        return 0;
    char path[512];
    size = sizeof(path);
    if (GetRawInputDeviceInfoA(device, RIDI_DEVICENAME, path, &size) == static_cast<UINT>(-1))
        return 0;
    path[sizeof(path) - 1] = 0;
    return strstr(path, "IG_") != NULL ? 1 : 0;
}

// XInput pads are HID devices whose path holds "IG_"; DirectInput names the
// product by vendor and product id in the first field of guidProduct. The
// list is taken from the process heap: asked only as a controller is found.
static int IsXInputProduct(const GUID& product)
{
    UINT count = 0;
    if (GetRawInputDeviceList(NULL, &count, sizeof(RAWINPUTDEVICELIST)) != 0 || count == 0)
        return 0;
    RAWINPUTDEVICELIST* devices =
        static_cast<RAWINPUTDEVICELIST*>(HeapAlloc(GetProcessHeap(), 0, count * sizeof(RAWINPUTDEVICELIST)));
    if (devices == NULL)
        return 0;
    UINT capacity = count;
    UINT listed = GetRawInputDeviceList(devices, &count, sizeof(RAWINPUTDEVICELIST));
    int found = 0;
    for (UINT i = 0; listed != static_cast<UINT>(-1) && i < listed && i < capacity && !found; ++i)
        found = devices[i].dwType == RIM_TYPEHID && IsXInputDevice(devices[i].hDevice, product.Data1);
    HeapFree(GetProcessHeap(), 0, devices);
    return found;
}

// The product name comes in the ANSI code page; the pad keeps it in UTF-8,
// cut at a whole character where it is too long.
static void SetPadName(Pad& pad, const char* ansi)
{
    wchar_t wide[MAX_PATH];
    char utf8[4 * MAX_PATH];
    pad.name[0] = 0;
    if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, MAX_PATH) == 0)
        return;
    wide[MAX_PATH - 1] = 0;
    if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof(utf8), NULL, NULL) == 0)
        return;
    size_t length = strlen(utf8);
    if (length >= static_cast<size_t>(kPadNameSize)) {
        length = kPadNameSize - 1;
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    memcpy(pad.name, utf8, length);
    pad.name[length] = 0;
}

// With the joystick data format set, an object's dwOfs is its offset in
// DIJOYSTATE2; axes outside the eight (velocities, forces) are left out.
static BOOL CALLBACK TakeAxis(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID context)
{
    Pad& pad = *static_cast<Pad*>(context);
    if (AxisSlot(object->dwOfs) < 0 || pad.axisCount >= kMaxPadAxes)
        return DIENUM_CONTINUE;
    for (int i = 0; i < pad.axisCount; ++i)
        if (pad.axisOffset[i] == object->dwOfs)
            return DIENUM_CONTINUE;
    DIPROPRANGE range;
    ZeroMemory(&range, sizeof(range));
    range.diph.dwSize = sizeof(range);
    range.diph.dwHeaderSize = sizeof(range.diph);
    range.diph.dwObj = object->dwOfs;
    range.diph.dwHow = DIPH_BYOFFSET;
    range.lMin = kAxisMin;
    range.lMax = kAxisMax;
    int at = pad.axisCount++;
    pad.axisOffset[at] = object->dwOfs;
    if (SUCCEEDED(pad.device->SetProperty(DIPROP_RANGE, &range.diph))) {
        pad.axisMin[at] = kAxisMin;
        pad.axisMax[at] = kAxisMax;
    } else {
        pad.axisMin[at] = 0;
        pad.axisMax[at] = kDefaultAxisMax;
    }
    return DIENUM_CONTINUE;
}

// The axes in DIJOYSTATE2's order, whatever order the device listed them in.
static void SortAxes(Pad& pad)
{
    for (int i = 1; i < pad.axisCount; ++i)
        for (int j = i; j > 0 && AxisSlot(pad.axisOffset[j]) < AxisSlot(pad.axisOffset[j - 1]); --j) {
            DWORD offset = pad.axisOffset[j];
            LONG low = pad.axisMin[j];
            LONG high = pad.axisMax[j];
            pad.axisOffset[j] = pad.axisOffset[j - 1];
            pad.axisMin[j] = pad.axisMin[j - 1];
            pad.axisMax[j] = pad.axisMax[j - 1];
            pad.axisOffset[j - 1] = offset;
            pad.axisMin[j - 1] = low;
            pad.axisMax[j - 1] = high;
        }
}

// Background access reads the controller also while another window has the
// user, as XInput does; without the main window (a test, a program before
// its window) the device keeps DirectInput's default, which is the same.
static int SetUpController(Pad& pad)
{
    IDirectInputDevice8A* device = pad.device;
    if (FAILED(device->SetDataFormat(&c_dfDIJoystick2)))
        return 0;
    if (appState.window != NULL &&
        FAILED(device->SetCooperativeLevel(appState.window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)))
        return 0;
    DIDEVCAPS caps;
    ZeroMemory(&caps, sizeof(caps));
    caps.dwSize = sizeof(caps);
    if (FAILED(device->GetCapabilities(&caps)))
        return 0;
    pad.buttonCount = caps.dwButtons < static_cast<DWORD>(kMaxPadButtons) ? static_cast<int>(caps.dwButtons)
                                                                           : kMaxPadButtons;
    pad.hatCount = caps.dwPOVs < static_cast<DWORD>(kMaxPadHats) ? static_cast<int>(caps.dwPOVs) : kMaxPadHats;
    if (FAILED(device->EnumObjects(TakeAxis, &pad, DIDFT_AXIS)))
        return 0;
    SortAxes(pad);
    device->Acquire();
    return 1;
}

// The first read takes the buttons as they are; a button held as the
// controller connects is no press.
static void OpenController(const DIDEVICEINSTANCEA& instance, int index)
{
    Pad& pad = padState.pads[index];
    ZeroMemory(&pad, sizeof(pad));
    if (FAILED(padState.directInput->CreateDevice(instance.guidInstance, &pad.device, NULL)) ||
        pad.device == NULL) {
        pad.device = NULL;
        return;
    }
    if (!SetUpController(pad) || !ReadPadController(pad)) {
        ClosePadController(pad);
        ZeroMemory(&pad, sizeof(pad));
        return;
    }
    memcpy(pad.wasDown, pad.down, sizeof(pad.down));
    pad.source = PAD_SOURCE_DIRECTINPUT;
    pad.instance = instance.guidInstance;
    SetPadName(pad, instance.tszProductName);
}

static BOOL CALLBACK TakeController(LPCDIDEVICEINSTANCEA instance, LPVOID context)
{
    int* opened = static_cast<int*>(context);
    int free = -1;
    for (int i = kMaxPads - 1; i >= 0; --i) {
        const Pad& pad = padState.pads[i];
        if (pad.source == PAD_SOURCE_NONE)
            free = i;
        else if (pad.source == PAD_SOURCE_DIRECTINPUT && IsEqualGUID(pad.instance, instance->guidInstance))
            return DIENUM_CONTINUE;
    }
    if (free < 0)
        return DIENUM_STOP;
    if (padState.XInputGetState != NULL && IsXInputProduct(instance->guidProduct))
        return DIENUM_CONTINUE;
    OpenController(*instance, free);
    if (padState.pads[free].source == PAD_SOURCE_DIRECTINPUT)
        ++*opened;
    return DIENUM_CONTINUE;
}

int OpenPadDirectInput()
{
    if (padState.directInput != NULL)
        return 1;
    if (inputState.directInput != NULL) {
        inputState.directInput->AddRef();
        padState.directInput = inputState.directInput;
        return 1;
    }
    HINSTANCE instance = appState.instance != NULL ? appState.instance : GetModuleHandleA(NULL);
    if (!LoadDirectInput() ||
        FAILED(inputState.DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                             reinterpret_cast<void**>(&padState.directInput), NULL))) {
        padState.directInput = NULL;
        return 0;
    }
    return 1;
}

void ReleasePadDirectInput()
{
    if (padState.directInput != NULL) {
        padState.directInput->Release();
        padState.directInput = NULL;
    }
}

int FindPadControllers()
{
    if (padState.directInput == NULL)
        return 0;
    int opened = 0;
    padState.directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, TakeController, &opened, DIEDFL_ATTACHEDONLY);
    return opened > 0 ? 1 : 0;
}

static float AxisValue(LONG value, LONG low, LONG high)
{
    if (high <= low)
        return 0.0f;
    double t = 2.0 * (static_cast<double>(value) - low) / (static_cast<double>(high) - low) - 1.0;
    if (t < -1.0)
        t = -1.0;
    if (t > 1.0)
        t = 1.0;
    return static_cast<float>(t);
}

// A centred point of view reads 0xFFFF in its low word (some drivers give
// only that word); otherwise hundredths of a degree clockwise from up.
static unsigned char HatValue(DWORD pov)
{
    if (LOWORD(pov) == 0xFFFF)
        return PAD_HAT_CENTERED;
    return kHatDirections[((pov % 36000) + 2250) / 4500 % 8];
}

// A read that fails is tried once more after acquiring the device anew;
// an unplugged device fails both.
int ReadPadController(Pad& pad)
{
    DIJOYSTATE2 state;
    ZeroMemory(&state, sizeof(state));
    pad.device->Poll();
    if (FAILED(pad.device->GetDeviceState(sizeof(state), &state))) {
        if (FAILED(pad.device->Acquire()))
            return 0;
        pad.device->Poll();
        if (FAILED(pad.device->GetDeviceState(sizeof(state), &state)))
            return 0;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&state);
    for (int a = 0; a < pad.axisCount; ++a) {
        LONG value;
        memcpy(&value, bytes + pad.axisOffset[a], sizeof(value));
        pad.axes[a] = AxisValue(value, pad.axisMin[a], pad.axisMax[a]);
    }
    for (int b = 0; b < pad.buttonCount; ++b)
        pad.down[b] = (state.rgbButtons[b] & 0x80) != 0 ? 1 : 0;
    for (int h = 0; h < pad.hatCount; ++h)
        pad.hats[h] = HatValue(state.rgdwPOV[h]);
    return 1;
}

void ClosePadController(Pad& pad)
{
    if (pad.device != NULL) {
        pad.device->Unacquire();
        pad.device->Release();
        pad.device = NULL;
    }
}
