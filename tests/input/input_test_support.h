// Test-only helpers for the input module: a plain top-level window for the
// devices' cooperative level, a spy that patches the vtables of the real
// DirectInput objects (counting calls per device and making chosen calls fail
// for real), a way to drive real X input with xdotool, and a poll's key
// events as text.
#pragma once

#include <string>

#include "input/input.h"

HWND CreateInputTestWindow(int x, int y, int width, int height, int visible);
void PumpTestMessages();
// The last poll's key events as text, "F+ F- G+ F*" for press, release and
// repeat, each key by its KeyName.
std::string KeyEventText();

enum SpyDevice { kSpyKeyboard = 0, kSpyMouse = 1, kSpyDeviceCount = 2 };

enum SpyMethod {
    kSpyCreateDevice,
    kSpySetDataFormat,
    kSpySetCooperativeLevel,
    kSpyAcquire,
    kSpyUnacquire,
    kSpyGetDeviceState,
    kSpySetProperty,
    kSpyGetDeviceData,
    kSpyMethodCount
};

// The most events a case can script for one device's GetDeviceData.
const int kSpyEventCapacity = 640;

// Calls are counted for the product's devices only (inputState.keyboard and
// inputState.mouse; CreateDevice by its GUID). A method marked in `fail`
// returns a DirectInput error for that device without reaching the platform;
// every other call goes on to the real method.
struct DeviceSpy {
    int calls[kSpyDeviceCount][kSpyMethodCount];
    int fail[kSpyDeviceCount][kSpyMethodCount];
    // Applied to a successful mouse GetDeviceState when overrideButtons is 1.
    int overrideButtons;
    unsigned char buttons[4];
    // The last DIPROP_BUFFERSIZE a product device was given, and how often
    // the mouse's GetDeviceData reported DI_BUFFEROVERFLOW.
    DWORD bufferSize[kSpyDeviceCount];
    int overflows;
    // With scriptState[device] 1, that device's GetDeviceState succeeds with
    // keys (256 bytes) or mouse, without reaching the platform, which grants
    // no device to a hidden window.
    int scriptState[kSpyDeviceCount];
    unsigned char keys[256];
    DIMOUSESTATE mouse;
    // With scriptEvents[device] 1, that device's GetDeviceData serves
    // events[device] in order (eventCount of them, eventsServed so far) and
    // then none; with overflow[device] 1 the first call that serves any
    // returns DI_BUFFEROVERFLOW, as a buffer that dropped events does.
    int scriptEvents[kSpyDeviceCount];
    DIDEVICEOBJECTDATA events[kSpyDeviceCount][kSpyEventCapacity];
    int eventCount[kSpyDeviceCount];
    int eventsServed[kSpyDeviceCount];
    int overflow[kSpyDeviceCount];
};

// Appends one event for device to the script: offset is the key's code or
// DIMOFS_BUTTON0..3, down 1 for a press, time in milliseconds.
void ScriptDeviceEvent(int device, DWORD offset, int down, DWORD time);

extern DeviceSpy deviceSpy;

// Patches the vtable slots of the methods above in the vtables that the
// platform gives IDirectInput8A objects and keyboard and mouse devices, and
// restores them on destruction. Clears deviceSpy.
class DeviceSpyGuard {
public:
    DeviceSpyGuard();
    ~DeviceSpyGuard();
    DeviceSpyGuard(const DeviceSpyGuard&) = delete;
    DeviceSpyGuard& operator=(const DeviceSpyGuard&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// 1 when the product's devices use the vtables the spy patched.
int SpyCoversProductDevices();

// A second system mouse of the test's own, with a buffer large enough for
// every event a case sends: it sees the buttons' events arrive without
// polling the product's mouse, whose buffer then holds them too.
class WitnessMouse {
public:
    WitnessMouse() : directInput_(NULL), mouse_(NULL) {}
    ~WitnessMouse();
    WitnessMouse(const WitnessMouse&) = delete;
    WitnessMouse& operator=(const WitnessMouse&) = delete;
    // Creates and acquires it for window (which must be in the foreground).
    int Open(HWND window);
    // Reads its buffer; adds each button's presses and releases to the
    // totals. 0 when the read failed or its own buffer overflowed.
    int Read();
    // Sets the totals to zero after reading what is pending.
    int Reset();
    int presses[4];
    int releases[4];

private:
    IDirectInput8A* directInput_;
    IDirectInputDevice8A* mouse_;
};

// The same for the keyboard: a second system keyboard whose buffer shows
// the keys' events arriving while the product's keyboard is not polled.
class WitnessKeyboard {
public:
    WitnessKeyboard() : directInput_(NULL), keyboard_(NULL) {}
    ~WitnessKeyboard();
    WitnessKeyboard(const WitnessKeyboard&) = delete;
    WitnessKeyboard& operator=(const WitnessKeyboard&) = delete;
    int Open(HWND window);
    int Read();
    int Reset();
    int presses[256];
    int releases[256];

private:
    IDirectInput8A* directInput_;
    IDirectInputDevice8A* keyboard_;
};

// Starts /usr/bin/xdotool with the given arguments; Wine runs the Unix
// program, but its process handle cannot be waited on, so callers watch for
// the effect instead.
int StartXdotool(const char* arguments);
// Starts a Unix command line given in UTF-8 (converted to UTF-16 for
// CreateProcessW, so that Wine hands the Unix program its UTF-8 bytes
// unchanged, which CreateProcessA's code page would not); not waited on.
int StartUnixCommand(const char* commandLine);
