// Keyboard and system mouse through DirectInput 8. Owns dinput8.dll, loaded
// from System32 at run time, the DirectInput object, the two devices, the two
// 256-byte key buffers (global memory) and the mouse's button counts, all
// held in inputState. The key events read here are counted by
// key_events.cpp. The window the devices are bound to and the instance
// handle belong to the shell.
#include "input/input.h"
#include "input/internal/devices.h"

#include "input/internal/key_events.h"

#include "core/app_state.h"
#include "core/system_library.h"

static const DWORD kCooperativeLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
static const int kKeyCount = 256;
// Events taken from the mouse's buffer per GetDeviceData call. A poll takes
// at most what the buffer holds and one more batch, so a flood that goes on
// while the poll reads cannot hold the frame.
static const DWORD kEventBatch = 32;
static const int kMaxEventBatches = kMouseBufferSize / kEventBatch + 1;
static const int kMaxKeyEventBatches = kKeyBufferSize / kEventBatch + 1;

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

// The buffer must be set before the device is first acquired; the polls and
// AcquireInput do that later.
static int SetUpBuffer(IDirectInputDevice8A* device, DWORD size)
{
    DIPROPDWORD property;
    ZeroMemory(&property, sizeof(property));
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = size;
    return SUCCEEDED(device->SetProperty(DIPROP_BUFFERSIZE, &property.diph)) ? 1 : 0;
}

// One immediate-state read; a device that lost its acquisition (the window
// left the foreground) is acquired once more and read again. 1 for a read,
// 2 for a read after acquiring anew (the device's buffer then starts empty),
// 0 for none.
static int ReadDevice(IDirectInputDevice8A* device, DWORD size, void* target)
{
    device->Poll();
    if (SUCCEEDED(device->GetDeviceState(size, target)))
        return 1;
    if (FAILED(device->Acquire()))
        return 0;
    device->Poll();
    return SUCCEEDED(device->GetDeviceState(size, target)) ? 2 : 0;
}

// Presses and releases alternate: a press of a button already down, or a
// release of one already up, is the echo of a state that the counts took
// from a state read, and is dropped.
static void CountButtonEvent(int button, int down)
{
    if (down && !inputState.buttonHeld[button]) {
        ++inputState.buttonPresses[button];
        inputState.buttonHeld[button] = 1;
    } else if (!down && inputState.buttonHeld[button]) {
        ++inputState.buttonReleases[button];
        inputState.buttonHeld[button] = 0;
    }
}

// Takes every event out of a device's buffer, in order, in batches, handing
// each to take: at most batches batches, which hold the whole buffer. 1 when
// every event since the last read arrived, 0 when some were lost (a full
// buffer) or could not be read.
static int DrainEvents(IDirectInputDevice8A* device, int batches, void (*take)(const DIDEVICEOBJECTDATA& event))
{
    int complete = 1;
    for (int batch = 0; batch < batches; ++batch) {
        DIDEVICEOBJECTDATA events[kEventBatch];
        DWORD count = kEventBatch;
        HRESULT result = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0);
        if (FAILED(result))
            return 0;
        if (result == DI_BUFFEROVERFLOW)
            complete = 0;
        for (DWORD i = 0; i < count; ++i)
            take(events[i]);
        if (count < kEventBatch)
            break;
    }
    return complete;
}

// Motion events are left to the state read.
static void TakeButtonEvent(const DIDEVICEOBJECTDATA& event)
{
    if (event.dwOfs >= DIMOFS_BUTTON0 && event.dwOfs <= DIMOFS_BUTTON3)
        CountButtonEvent(static_cast<int>(event.dwOfs - DIMOFS_BUTTON0), (event.dwData & 0x80) != 0);
}

// The mouse's button events since the last read, in order (DrainEvents).
static int ReadButtonEvents()
{
    return DrainEvents(inputState.mouse, kMaxEventBatches, TakeButtonEvent);
}

// The buttons of the state read, where the events did not bring them.
static void MatchButtonsToState()
{
    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b)
        CountButtonEvent(b, inputState.mouseState.rgbButtons[b] != 0);
}

// A fresh start (a clear, or a device acquired anew) takes the buttons as the
// state read finds them: a button held while the window gained the input is
// no press. After that, the buffer's events count every press and release,
// once a scene has asked for the buttons; before, or without the buffer, the
// changes between state reads do.
static void UpdateButtonCounts(int acquiredAnew)
{
    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) {
        inputState.buttonPresses[b] = 0;
        inputState.buttonReleases[b] = 0;
        inputState.buttonReported[b] = 0;
    }
    const int buffered = inputState.mouseBuffered && inputState.buttonEventsWanted;
    if (buffered && !inputState.buttonEventsStarted) {
        // The buffer has gathered events since the device was acquired;
        // they are from before the scene asked, and go unread: this poll
        // counts by the state, the next ones by the events.
        DWORD all = INFINITE;
        inputState.mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), NULL, &all, 0);
        inputState.buttonEventsStarted = 1;
        if (!inputState.buttonsUnknown && !acquiredAnew) {
            MatchButtonsToState();
            return;
        }
    }
    if (inputState.buttonsUnknown || acquiredAnew) {
        for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b)
            inputState.buttonHeld[b] = inputState.mouseState.rgbButtons[b] != 0 ? 1 : 0;
        inputState.buttonsUnknown = 0;
        if (buffered)
            ReadButtonEvents();
        return;
    }
    if (!buffered || !ReadButtonEvents())
        MatchButtonsToState();
}

static void TakeKeyEvent(const DIDEVICEOBJECTDATA& event)
{
    CountKeyEvent(static_cast<int>(event.dwOfs), (event.dwData & 0x80) != 0,
                  static_cast<unsigned int>(event.dwTimeStamp));
}

// The keyboard's key events since the last read, in order (DrainEvents).
static int ReadKeyEvents()
{
    return DrainEvents(inputState.keyboard, kMaxKeyEventBatches, TakeKeyEvent);
}

// As for the buttons: a fresh start takes the keys as the state read finds
// them, and after that the buffer's events count every press and release,
// made good from the state read when some were lost.
static void UpdateKeyCounts(int acquiredAnew)
{
    // Nothing was ever counted, so there is nothing to clear either.
    if (!inputState.keyEventsWanted) {
        inputState.pendingRepeatCount = 0;
        return;
    }
    BeginKeyFrame();
    if (!inputState.keyEventsStarted) {
        // The buffer has gathered events since the device was acquired;
        // they are from before the scene asked, and go unread.
        if (inputState.keyboardBuffered) {
            DWORD all = INFINITE;
            inputState.keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), NULL, &all, 0);
        }
        inputState.keysUnknown = 1;
        inputState.pendingRepeatCount = 0;
        inputState.keyEventsStarted = 1;
    }
    if (inputState.keysUnknown || acquiredAnew) {
        TakeKeysFromState(inputState.keyState);
        inputState.keysUnknown = 0;
        if (inputState.keyboardBuffered)
            ReadKeyEvents();
    } else if (!inputState.keyboardBuffered || !ReadKeyEvents()) {
        MatchKeysToState(inputState.keyState);
    }
    EndKeyFrame();
}

static void ClearButtonCounts()
{
    ZeroMemory(inputState.buttonHeld, sizeof(inputState.buttonHeld));
    ZeroMemory(inputState.buttonReported, sizeof(inputState.buttonReported));
    ZeroMemory(inputState.buttonPresses, sizeof(inputState.buttonPresses));
    ZeroMemory(inputState.buttonReleases, sizeof(inputState.buttonReleases));
}

static int ValidButton(int button)
{
    return button >= 0 && button < MOUSE_BUTTON_COUNT;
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
    inputState.DirectInput8Create =
        GetModuleProc<decltype(inputState.DirectInput8Create)>(module, "DirectInput8Create");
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
    else
        inputState.keyboardBuffered = SetUpBuffer(inputState.keyboard, kKeyBufferSize);
    if (!SetUpDevice(GUID_SysMouse, &c_dfDIMouse, window, &inputState.mouse))
        mask += 4;
    else
        inputState.mouseBuffered = SetUpBuffer(inputState.mouse, kMouseBufferSize);
    inputState.buttonsUnknown = 1;
    ClearKeyEvents();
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
    inputState.mouseBuffered = 0;
    inputState.keyboardBuffered = 0;
    inputState.keyEventsStarted = 0;
    inputState.buttonEventsStarted = 0;
    ClearButtonCounts();
    inputState.buttonsUnknown = 0;
    ClearKeyEvents();
    inputState.keysUnknown = 0;
}

int PollMouse()
{
    if (inputState.mouse == NULL)
        return 0;
    int read = ReadDevice(inputState.mouse, sizeof(DIMOUSESTATE), &inputState.mouseState);
    if (read == 0) {
        ClearMouseState();
        return 0;
    }
    UpdateButtonCounts(read == 2);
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
    BeginTextFrame();
    if (inputState.keyboard == NULL || inputState.keyState == NULL)
        return 0;
    int read = ReadDevice(inputState.keyboard, kKeyCount, inputState.keyState);
    if (read == 0) {
        ClearKeyState();
        return 0;
    }
    UpdateKeyCounts(read == 2);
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

int ButtonDown(int button)
{
    inputState.buttonEventsWanted = 1;
    return ValidButton(button) && inputState.buttonHeld[button] != 0 ? 1 : 0;
}

int ButtonPressedOnce(int button)
{
    inputState.buttonEventsWanted = 1;
    if (!ValidButton(button) || inputState.buttonPresses[button] == 0 || inputState.buttonReported[button])
        return 0;
    inputState.buttonReported[button] = 1;
    return 1;
}

int ButtonPresses(int button)
{
    inputState.buttonEventsWanted = 1;
    return ValidButton(button) ? inputState.buttonPresses[button] : 0;
}

int ButtonReleases(int button)
{
    inputState.buttonEventsWanted = 1;
    return ValidButton(button) ? inputState.buttonReleases[button] : 0;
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
    ClearKeyEvents();
}

void ClearMouseState()
{
    ZeroMemory(&inputState.mouseState, sizeof(inputState.mouseState));
    ZeroMemory(&inputState.mouseSnapshot, sizeof(inputState.mouseSnapshot));
    ClearButtonCounts();
    inputState.buttonsUnknown = 1;
}
