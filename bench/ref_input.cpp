// The DirectInput object, both devices and the buffers they are read into,
// for the input reference. The calls follow the demo's input module one for
// one, DirectInput8Create taken from it as loaded there; the buffers are plain
// statics because the reference keeps no state.
#define DIRECTINPUT_VERSION 0x0800
#include "ref_input.h"

#include <dinput.h>

#include "input/input.h"
#include "input/internal/devices.h"

struct ReferenceInput {
    IDirectInput8A* directInput;
    IDirectInputDevice8A* keyboard;
    IDirectInputDevice8A* mouse;
    // One byte per key, the 256 bytes c_dfDIKeyboard delivers; GetDeviceState is given this size,
    // so it has to match the format.
    unsigned char keys[256];
    DIMOUSESTATE mouseState;
};

static ReferenceInput referenceInput;

// Returns 1 only when creation, format and cooperative level all succeed. A failure after creation
// leaves *device set, so CloseReferenceInput still has to release it.
static int SetUpDevice(REFGUID guid, const DIDATAFORMAT* format, HWND window, IDirectInputDevice8A** device)
{
    if (FAILED(referenceInput.directInput->CreateDevice(guid, device, NULL))) {
        *device = NULL;
        return 0;
    }
    // The format must be set before the device can be acquired, so this comes ahead of the Acquire
    // calls in OpenReferenceInput.
    if (FAILED((*device)->SetDataFormat(format)))
        return 0;
    return SUCCEEDED((*device)->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)) ? 1 : 0;
}

static void ReadDevice(IDirectInputDevice8A* device, DWORD size, void* target)
{
    device->Poll();
    if (SUCCEEDED(device->GetDeviceState(size, target)))
        return;
    // Foreground access is lost when another window comes to the front, and reads then fail until
    // the device is acquired again. If that fails too, target isn't refreshed this frame.
    if (FAILED(device->Acquire()))
        return;
    device->Poll();
    device->GetDeviceState(size, target);
}

int OpenReferenceInput(HINSTANCE instance, HWND window)
{
    // LoadDirectInput runs first because the call beside it goes through the pointer in
    // inputState.
    if (!LoadDirectInput() || FAILED(inputState.DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                                                    (void**)&referenceInput.directInput, NULL))) {
        referenceInput.directInput = NULL;
        return 0;
    }
    int keyboard = SetUpDevice(GUID_SysKeyboard, &c_dfDIKeyboard, window, &referenceInput.keyboard);
    int mouse = SetUpDevice(GUID_SysMouse, &c_dfDIMouse, window, &referenceInput.mouse);
    // The result is ignored: ReadDevice acquires again when a read fails.
    if (keyboard)
        referenceInput.keyboard->Acquire();
    if (mouse)
        referenceInput.mouse->Acquire();
    return keyboard && mouse;
}

// The null checks let this run after a partial open, or when input was never opened, as main does.
void CloseReferenceInput()
{
    if (referenceInput.mouse != NULL) {
        referenceInput.mouse->Release();
        referenceInput.mouse = NULL;
    }
    if (referenceInput.keyboard != NULL) {
        referenceInput.keyboard->Release();
        referenceInput.keyboard = NULL;
    }
    if (referenceInput.directInput != NULL) {
        referenceInput.directInput->Release();
        referenceInput.directInput = NULL;
    }
}

void ReadReferenceInput()
{
    if (referenceInput.mouse != NULL)
        ReadDevice(referenceInput.mouse, sizeof(DIMOUSESTATE), &referenceInput.mouseState);
    if (referenceInput.keyboard != NULL)
        ReadDevice(referenceInput.keyboard, sizeof(referenceInput.keys), referenceInput.keys);
}
