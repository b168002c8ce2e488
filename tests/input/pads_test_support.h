// Test-only stand-ins for the pad module's platform: scripted XInput reads
// put in place of the entry points in padState, a scripted DirectInput game
// controller (a COM object of the test's own) that the platform's
// IDirectInput8A object lists and creates once two of its vtable slots are
// patched, and a scripted list of raw input devices behind this program's
// imports of GetRawInputDeviceList and GetRawInputDeviceInfoA.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "input/pads.h"
#include "support/import_patch.h"

// What the scripted XInput DLL answers, by user index, and how often each
// slot was asked.
struct ScriptedXInput {
    int connected[XUSER_MAX_COUNT];
    XINPUT_STATE state[XUSER_MAX_COUNT];
    int calls[XUSER_MAX_COUNT];
};
extern ScriptedXInput scriptedXInput;

// Puts the scripted reads in padState's entry points for its life (withEx:
// XInputGetStateEx too, which reports Guide; without, only the plain read,
// which masks it as the platform's does), and puts the real ones back.
class ScriptedXInputGuard {
public:
    explicit ScriptedXInputGuard(bool withEx);
    ~ScriptedXInputGuard();
    ScriptedXInputGuard(const ScriptedXInputGuard&) = delete;
    ScriptedXInputGuard& operator=(const ScriptedXInputGuard&) = delete;

private:
    PadGetStateProc plain_;
    PadGetStateProc ex_;
};

// One scripted game controller: what it reports, and what the module did
// with it.
struct ScriptedController {
    GUID instance;
    GUID product;
    std::string name;  // in the ANSI code page, as DirectInput gives it
    DWORD buttons;
    DWORD povs;
    std::vector<DWORD> axisOffsets;  // in the order EnumObjects lists them
    int refuseRange;   // SetProperty(DIPROP_RANGE) fails
    int attached;      // listed by EnumDevices
    int unplugged;     // reads and Acquire fail
    DIJOYSTATE2 state;
    // Seen by the device.
    int references;    // COM references held on the device, 0 once released
    int created;
    const DIDATAFORMAT* format;
    HWND cooperativeWindow;
    DWORD cooperativeFlags;
    int reads;
};

// A raw input device as the scripted list reports it.
struct ScriptedRawDevice {
    DWORD vendor;
    DWORD product;
    std::string path;
};

// Patches CreateDevice and EnumDevices of the platform's IDirectInput8A
// vtable (EnumDevices of game controllers lists the attached scripted ones
// alone; CreateDevice of a scripted instance makes its device) and the two
// raw input imports, and restores them on destruction.
class ScriptedControllers {
public:
    ScriptedControllers();
    ~ScriptedControllers();
    ScriptedControllers(const ScriptedControllers&) = delete;
    ScriptedControllers& operator=(const ScriptedControllers&) = delete;
    bool ok() const { return ok_; }
    // Keeps the controller for the guard's life (its devices may outlive the
    // test's own variables until the pads are released) and gives it back.
    ScriptedController& Add(const ScriptedController& controller)
    {
        controllers.push_back(controller);
        return controllers.back();
    }
    std::deque<ScriptedController> controllers;
    std::vector<ScriptedRawDevice> rawDevices;

private:
    bool ok_;
    void** vtable_;
    void* createDevice_;
    void* enumDevices_;
    ImportPatch* list_;
    ImportPatch* info_;
};

// A controller with these axis offsets (DIJOFS_ values), buttons and hats,
// centred and with nothing pressed, not yet attached.
ScriptedController MakeController(unsigned id, const char* name, std::vector<DWORD> axisOffsets, DWORD buttons,
                                  DWORD povs);
