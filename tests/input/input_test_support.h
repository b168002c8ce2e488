// Test-only helpers for the input module: a plain top-level window for the
// devices' cooperative level, a spy that patches the vtables of the real
// DirectInput objects (counting calls per device and making chosen calls fail
// for real), and a way to drive real X input with xdotool.
#pragma once

#include "input/input.h"

HWND CreateInputTestWindow(int x, int y, int width, int height, int visible);
void PumpTestMessages();

enum SpyDevice { kSpyKeyboard = 0, kSpyMouse = 1, kSpyDeviceCount = 2 };

enum SpyMethod {
    kSpyCreateDevice,
    kSpySetDataFormat,
    kSpySetCooperativeLevel,
    kSpyAcquire,
    kSpyUnacquire,
    kSpyGetDeviceState,
    kSpyMethodCount
};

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
};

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

// Starts /usr/bin/xdotool with the given arguments; Wine runs the Unix
// program, but its process handle cannot be waited on, so callers watch for
// the effect instead.
int StartXdotool(const char* arguments);
