// Keyboard and system mouse through DirectInput 8. Owns dinput8.dll, loaded
// from System32 at run time, the DirectInput object, the two devices and the
// two 256-byte key buffers (global memory), all held in inputState. The window the devices are bound to and the
// instance handle belong to the shell.
#include "input/input.h"

#include "core/app_state.h"
#include "core/system_library.h"

static const DWORD kCooperativeLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
static const int kKeyCount = 256;

InputState inputState;

// A device that was created stays in *device even when a later step fails,
// so the polls keep trying it.
static int SetUpDevice(REFGUID guid, const DIDATAFORMAT* format, HWND window,
                       IDirectInputDevice8A** device)
{
    if (FAILED(inputState.directInput->CreateDevice(guid, device, NULL))) {
        *device = NULL;
        return 0;
    }
    if (FAILED((*device)->SetDataFormat(format)))
        return 0;
    if (FAILED((*device)->SetCooperativeLevel(window, kCooperativeLevel)))
        return 0;
    return 1;
}

static void FreeKeyBuffers()
{
    if (inputState.keyLatch != NULL) {
        GlobalFree(inputState.keyLatch);
        inputState.keyLatch = NULL;
    }
    if (inputState.keyState != NULL) {
        GlobalFree(inputState.keyState);
        inputState.keyState = NULL;
    }
}

// The two buffers exist together or not at all: a keyboard whose buffers
// could not be had reads every key as up.
static int AllocateKeyBuffers()
{
    inputState.keyState = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kKeyCount));
    inputState.keyLatch = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kKeyCount));
    if (inputState.keyState == NULL || inputState.keyLatch == NULL) {
        FreeKeyBuffers();
        return 0;
    }
    return 1;
}

// One immediate-state read; a device that lost its acquisition (the window
// left the foreground) is acquired once more and read again.
static int ReadDevice(IDirectInputDevice8A* device, DWORD size, void* target)
{
    device->Poll();
    if (SUCCEEDED(device->GetDeviceState(size, target)))
        return 1;
    if (FAILED(device->Acquire()))
        return 0;
    device->Poll();
    return SUCCEEDED(device->GetDeviceState(size, target)) ? 1 : 0;
}

static void ReleaseDevice(IDirectInputDevice8A** device)
{
    if (*device != NULL) {
        (*device)->Release();
        *device = NULL;
    }
}

int LoadDirectInput()
{
    if (inputState.DirectInput8Create != NULL)
        return 1;
    HMODULE module = LoadSystemLibrary(L"dinput8.dll");
    if (module == NULL)
        return 0;
    // GetProcAddress gives every entry point as FARPROC; the parameterless
    // function type in between says that the real type is restored here.
    inputState.DirectInput8Create = reinterpret_cast<decltype(inputState.DirectInput8Create)>(
        reinterpret_cast<void (*)(void)>(GetProcAddress(module, "DirectInput8Create")));
    if (inputState.DirectInput8Create == NULL) {
        FreeLibrary(module);
        return 0;
    }
    inputState.dinput8 = module;
    return 1;
}

int InitInput(HWND window)
{
    if (!LoadDirectInput() ||
        FAILED(inputState.DirectInput8Create(appState.instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                             reinterpret_cast<void**>(&inputState.directInput), NULL))) {
        inputState.directInput = NULL;
        return 1;
    }
    int mask = 0;
    if (!SetUpDevice(GUID_SysKeyboard, &c_dfDIKeyboard, window, &inputState.keyboard) ||
        !AllocateKeyBuffers())
        mask += 2;
    if (!SetUpDevice(GUID_SysMouse, &c_dfDIMouse, window, &inputState.mouse))
        mask += 4;
    return mask;
}

// The devices are released without a preceding Unacquire. The acquired flags
// go back to 0 with the devices, so the record is as it was at start but for
// dinput8.dll, which stays loaded for the next InitInput.
void ReleaseInput()
{
    ReleaseDevice(&inputState.mouse);
    ReleaseDevice(&inputState.keyboard);
    FreeKeyBuffers();
    if (inputState.directInput != NULL) {
        inputState.directInput->Release();
        inputState.directInput = NULL;
    }
    inputState.keyboardAcquired = 0;
    inputState.mouseAcquired = 0;
}

int PollMouse()
{
    if (inputState.mouse == NULL)
        return 0;
    if (!ReadDevice(inputState.mouse, sizeof(DIMOUSESTATE), &inputState.mouseState)) {
        ClearMouseState();
        return 0;
    }
    // The device numbers its buttons left 0, right 1, middle 2; any non-zero
    // byte counts as down, not only one with the high bit set.
    const DIMOUSESTATE& raw = inputState.mouseState;
    MouseSnapshot& snapshot = inputState.mouseSnapshot;
    snapshot.deltaX = raw.lX;
    snapshot.deltaY = raw.lY;
    snapshot.deltaZ = raw.lZ;
    snapshot.leftButton = raw.rgbButtons[0] != 0 ? 1 : 0;
    snapshot.middleButton = raw.rgbButtons[2] != 0 ? 1 : 0;
    snapshot.rightButton = raw.rgbButtons[1] != 0 ? 1 : 0;
    return 1;
}

int PollKeyboard()
{
    if (inputState.keyboard == NULL || inputState.keyState == NULL)
        return 0;
    if (!ReadDevice(inputState.keyboard, kKeyCount, inputState.keyState)) {
        ClearKeyState();
        return 0;
    }
    return 1;
}

void AcquireInput()
{
    if (inputState.keyboard != NULL && inputState.keyboardAcquired == 0) {
        inputState.keyboard->Acquire();
        ClearKeyState();
        inputState.keyboardAcquired = 1;
    }
    if (inputState.mouse != NULL && inputState.mouseAcquired == 0) {
        ClearMouseState();
        inputState.mouse->Acquire();
        inputState.mouseAcquired = 1;
    }
}

void UnacquireInput()
{
    if (inputState.keyboard != NULL && inputState.keyboardAcquired == 1) {
        ClearKeyState();
        inputState.keyboard->Unacquire();
        inputState.keyboardAcquired = 0;
    }
    if (inputState.mouse != NULL && inputState.mouseAcquired == 1) {
        ClearMouseState();
        inputState.mouse->Unacquire();
        inputState.mouseAcquired = 0;
    }
}

// Codes outside 0..255 and an absent buffer read as up.
unsigned int KeyDown(int key)
{
    if (inputState.keyState == NULL || key < 0 || key >= kKeyCount)
        return 0;
    return inputState.keyState[key];
}

// The latch of a key is reset only by a query that finds the key up.
int KeyPressedOnce(int key)
{
    if (inputState.keyState == NULL || inputState.keyLatch == NULL || key < 0 || key >= kKeyCount)
        return 0;
    if (inputState.keyState[key] == 0) {
        inputState.keyLatch[key] = 0;
        return 0;
    }
    if (inputState.keyLatch[key] == 1)
        return 0;
    inputState.keyLatch[key] = 1;
    return 1;
}

// accumulator = clamp(clamp(accumulator, low, high) + delta, low, high).
// The sum is formed in 64 bits, so no delta overflows, however large.
void ClampAccumulate(int delta, int& accumulator, int low, int high)
{
    long long value = accumulator;
    if (value <= low) {
        value = low;
        if (delta < 0)
            delta = 0;
    }
    if (value >= high) {
        value = high;
        if (delta > 0)
            delta = 0;
    }
    value += delta;
    if (value <= low)
        value = low;
    if (value >= high)
        value = high;
    accumulator = static_cast<int>(value);
}

void ClearKeyState()
{
    if (inputState.keyState != NULL)
        ZeroMemory(inputState.keyState, kKeyCount);
}

void ClearMouseState()
{
    ZeroMemory(&inputState.mouseState, sizeof(inputState.mouseState));
    ZeroMemory(&inputState.mouseSnapshot, sizeof(inputState.mouseSnapshot));
}
