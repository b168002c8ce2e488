// Test-only: window, vtable spy and xdotool launcher for the input tests.
// The spy takes the vtables from DirectInput objects of its own, created once
// and kept for the life of the test program, so the product's objects (made
// later by InitInput) share them.
#include "input/input_test_support.h"
#include "input/internal/devices.h"

#include <stdio.h>
#include <string.h>

#include <vector>

// Intercepts DirectInput calls so tests can count them, fail them or answer them from a script. A
// DeviceSpyGuard zeroes this object and redirects vtable slots to the Spy functions. Each of these
// identifies the device by comparing its pointer with inputState, counts the call in Record, then
// returns an error, serves scripted data or goes on to the saved original. The witness devices run
// through the same patched vtables but match nothing in inputState, so they reach the platform
// uncounted. The remaining helpers create a window, pump messages, start Unix programs and print
// key events.
DeviceSpy deviceSpy;

namespace {

// Slot numbers in the vtables, in the order the interfaces declare them.
const int kCreateDeviceSlot = 3;
// Slots 0 to 2 belong to IUnknown, so both interfaces count their own methods from 3. A wrong
// number would redirect some other method to a spy with a different signature.
const int kAcquireSlot = 7;
const int kUnacquireSlot = 8;
const int kGetDeviceStateSlot = 9;
const int kSetDataFormatSlot = 11;
const int kSetCooperativeLevelSlot = 13;
const int kSetPropertySlot = 6;
const int kGetDeviceDataSlot = 10;
// Counted in events, not bytes, as DIPROP_BUFFERSIZE expects.
const DWORD kWitnessBufferSize = 4096;

struct Reference {
    IDirectInput8A* directInput;
    IDirectInputDevice8A* keyboard;
    IDirectInputDevice8A* mouse;
};

// Zeroed as a global, so a NULL mouse tells CreateReference that the set is not complete yet.
Reference reference;

// What is needed to undo one redirected slot, and to reach the real method while it is redirected.
struct SlotPatch {
    void** vtable;
    int slot;
    void* original;
};

// Holds one entry per vtable and slot while a guard is active. The spies search it on each
// forwarded call, so an entry must stay as long as its slot points at a spy.
std::vector<SlotPatch> patches;

// A COM object begins with the pointer to its vtable, so reading the first pointer of the object
// yields the slot array.
void** VtableOf(void* object)
{
    return *static_cast<void***>(object);
}

int CreateReference()
{
    // The mouse is created last, so a non-NULL mouse means that all three objects exist and later
    // guards can reuse them.
    if (reference.mouse != NULL)
        return 1;
    if (!LoadDirectInput() ||
        FAILED(inputState.DirectInput8Create(GetModuleHandleA(NULL), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                             reinterpret_cast<void**>(&reference.directInput), NULL)))
        return 0;
    if (FAILED(reference.directInput->CreateDevice(GUID_SysKeyboard, &reference.keyboard, NULL)))
        return 0;
    if (FAILED(reference.directInput->CreateDevice(GUID_SysMouse, &reference.mouse, NULL)))
        return 0;
    return 1;
}

// The page holding a vtable is normally read-only, so it is made writable for the one store and
// then given back its former protection.
void WriteSlot(void** vtable, int slot, void* value)
{
    DWORD oldProtect = 0;
    VirtualProtect(&vtable[slot], sizeof(void*), PAGE_EXECUTE_READWRITE, &oldProtect);
    vtable[slot] = value;
    // VirtualProtect fails without somewhere to store the old protection, hence oldProtect serves
    // as both input and output.
    VirtualProtect(&vtable[slot], sizeof(void*), oldProtect, &oldProtect);
    FlushInstructionCache(GetCurrentProcess(), &vtable[slot], sizeof(void*));
}

void Patch(void** vtable, int slot, void* replacement)
{
    // If keyboard and mouse share a vtable, the second pass finds the slot already patched. Saving
    // it again would record the spy as its own original, and forwarding would then recurse without
    // end.
    for (const SlotPatch& p : patches)
        if (p.vtable == vtable && p.slot == slot)
            return;
    patches.push_back(SlotPatch{vtable, slot, vtable[slot]});
    WriteSlot(vtable, slot, replacement);
}

// Looks up by the object's own vtable because keyboard and mouse may have different originals for
// the same slot. The NULL at the end is for a slot that was not patched; a spy entered through its
// patched slot finds its entry.
template <typename F> F Original(void* object, int slot)
{
    void** vtable = VtableOf(object);
    for (const SlotPatch& p : patches)
        if (p.vtable == vtable && p.slot == slot)
            return reinterpret_cast<F>(p.original);
    return NULL;
}

// The comparison is made at call time, so a device is recognised only while inputState holds its
// pointer. Witness and reference devices give -1.
int DeviceOf(IDirectInputDevice8A* self)
{
    if (self != NULL && self == inputState.keyboard)
        return kSpyKeyboard;
    if (self != NULL && self == inputState.mouse)
        return kSpyMouse;
    return -1;
}

// Counts the call; 1 when it is to fail.
int Record(int device, int method)
{
    // A device that is not the product's has no row in the tables: it is neither counted nor made
    // to fail, and -1 must not be used as an index.
    if (device < 0)
        return 0;
    ++deviceSpy.calls[device][method];
    return deviceSpy.fail[device][method];
}

typedef HRESULT(WINAPI* CreateDeviceFn)(IDirectInput8A*, REFGUID, LPDIRECTINPUTDEVICE8A*, LPUNKNOWN);
typedef HRESULT(WINAPI* NoArgumentFn)(IDirectInputDevice8A*);
typedef HRESULT(WINAPI* GetDeviceStateFn)(IDirectInputDevice8A*, DWORD, LPVOID);
typedef HRESULT(WINAPI* SetDataFormatFn)(IDirectInputDevice8A*, LPCDIDATAFORMAT);
typedef HRESULT(WINAPI* SetCooperativeLevelFn)(IDirectInputDevice8A*, HWND, DWORD);
typedef HRESULT(WINAPI* SetPropertyFn)(IDirectInputDevice8A*, REFGUID, LPCDIPROPHEADER);
typedef HRESULT(WINAPI* GetDeviceDataFn)(IDirectInputDevice8A*, DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD);

HRESULT WINAPI SpyCreateDevice(IDirectInput8A* self, REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer)
{
    int which = -1;
    // The device does not exist yet, so the GUID chooses the row, and only for calls on the
    // product's own DirectInput object.
    if (self == inputState.directInput)
        which = IsEqualGUID(guid, GUID_SysKeyboard) ? kSpyKeyboard
                : IsEqualGUID(guid, GUID_SysMouse)  ? kSpyMouse
                                                    : -1;
    if (Record(which, kSpyCreateDevice)) {
        *device = NULL;
        return DIERR_DEVICENOTREG;
    }
    return Original<CreateDeviceFn>(self, kCreateDeviceSlot)(self, guid, device, outer);
}

HRESULT WINAPI SpySetDataFormat(IDirectInputDevice8A* self, LPCDIDATAFORMAT format)
{
    if (Record(DeviceOf(self), kSpySetDataFormat))
        return DIERR_INVALIDPARAM;
    return Original<SetDataFormatFn>(self, kSetDataFormatSlot)(self, format);
}

HRESULT WINAPI SpySetCooperativeLevel(IDirectInputDevice8A* self, HWND window, DWORD flags)
{
    if (Record(DeviceOf(self), kSpySetCooperativeLevel))
        return E_HANDLE;
    return Original<SetCooperativeLevelFn>(self, kSetCooperativeLevelSlot)(self, window, flags);
}

HRESULT WINAPI SpyAcquire(IDirectInputDevice8A* self)
{
    if (Record(DeviceOf(self), kSpyAcquire))
        return DIERR_OTHERAPPHASPRIO;
    return Original<NoArgumentFn>(self, kAcquireSlot)(self);
}

HRESULT WINAPI SpyUnacquire(IDirectInputDevice8A* self)
{
    // DI_NOEFFECT is a success code, so FAILED() does not catch it. The real Unacquire is skipped,
    // and the device stays as it was.
    if (Record(DeviceOf(self), kSpyUnacquire))
        return DI_NOEFFECT;
    return Original<NoArgumentFn>(self, kUnacquireSlot)(self);
}

HRESULT WINAPI SpyGetDeviceState(IDirectInputDevice8A* self, DWORD size, LPVOID data)
{
    int which = DeviceOf(self);
    if (Record(which, kSpyGetDeviceState))
        return DIERR_NOTACQUIRED;
    // Scripting comes after Record, so scripted reads are still counted and a method marked to
    // fail wins over the script. A size that does not fit the device's format is refused rather
    // than copied.
    if (which >= 0 && deviceSpy.scriptState[which]) {
        if (which == kSpyKeyboard && size == sizeof(deviceSpy.keys))
            memcpy(data, deviceSpy.keys, size);
        else if (which == kSpyMouse && size == sizeof(DIMOUSESTATE))
            memcpy(data, &deviceSpy.mouse, size);
        else
            return DIERR_INVALIDPARAM;
        return DI_OK;
    }
    HRESULT result = Original<GetDeviceStateFn>(self, kGetDeviceStateSlot)(self, size, data);
    // Only the four button bytes are replaced; the motion stays real. The size check keeps out the
    // larger DIMOUSESTATE2 layout.
    if (SUCCEEDED(result) && which == kSpyMouse && deviceSpy.overrideButtons && size == sizeof(DIMOUSESTATE))
        memcpy(static_cast<DIMOUSESTATE*>(data)->rgbButtons, deviceSpy.buttons, 4);
    return result;
}

// DIPROP_BUFFERSIZE is no real GUID but the property's number in the
// pointer: compared by address, as the platform does.
HRESULT WINAPI SpySetProperty(IDirectInputDevice8A* self, REFGUID property, LPCDIPROPHEADER header)
{
    int which = DeviceOf(self);
    if (Record(which, kSpySetProperty))
        return DIERR_UNSUPPORTED;
    HRESULT result = Original<SetPropertyFn>(self, kSetPropertySlot)(self, property, header);
    // Noted only after the platform accepted the value, so a refused size leaves the earlier one
    // standing.
    if (which >= 0 && SUCCEEDED(result) && &property == &DIPROP_BUFFERSIZE)
        deviceSpy.bufferSize[which] = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    return result;
}

// Acts as the device's event buffer: eventsServed is the read position and eventCount the end.
// With 5 events scripted, 3 already served and room for 64, it hands out the last 2 and sets count
// to 2.
HRESULT ServeScriptedEvents(int device, DWORD size, LPDIDEVICEOBJECTDATA data, LPDWORD count)
{
    if (size != sizeof(DIDEVICEOBJECTDATA))
        return DIERR_INVALIDPARAM;
    if (data == NULL) {
        // A flush: every event goes unread.
        *count = static_cast<DWORD>(deviceSpy.eventCount[device] - deviceSpy.eventsServed[device]);
        deviceSpy.eventsServed[device] = deviceSpy.eventCount[device];
        deviceSpy.overflow[device] = 0;
        return DI_OK;
    }
    DWORD served = 0;
    while (served < *count && deviceSpy.eventsServed[device] < deviceSpy.eventCount[device])
        data[served++] = deviceSpy.events[device][deviceSpy.eventsServed[device]++];
    *count = served;
    // The overflow is reported once, together with the events it delivers. A read that serves
    // nothing leaves the mark for a later one, while a flush clears it.
    if (served > 0 && deviceSpy.overflow[device]) {
        deviceSpy.overflow[device] = 0;
        return DI_BUFFEROVERFLOW;
    }
    return DI_OK;
}

HRESULT WINAPI SpyGetDeviceData(IDirectInputDevice8A* self, DWORD size, LPDIDEVICEOBJECTDATA data, LPDWORD count,
                                DWORD flags)
{
    int which = DeviceOf(self);
    if (Record(which, kSpyGetDeviceData)) {
        *count = 0;
        return DIERR_NOTACQUIRED;
    }
    if (which >= 0 && deviceSpy.scriptEvents[which])
        return ServeScriptedEvents(which, size, data, count);
    HRESULT result = Original<GetDeviceDataFn>(self, kGetDeviceDataSlot)(self, size, data, count, flags);
    // Only overflows from the platform are counted here; scripted ones have returned above.
    if (which == kSpyMouse && result == DI_BUFFEROVERFLOW)
        ++deviceSpy.overflows;
    return result;
}

}  // namespace

void ScriptDeviceEvent(int device, DWORD offset, int down, DWORD time)
{
    // A reference, so the n++ below also advances the stored count. Events beyond
    // kSpyEventCapacity are dropped without notice.
    int& n = deviceSpy.eventCount[device];
    if (n >= kSpyEventCapacity)
        return;
    DIDEVICEOBJECTDATA& event = deviceSpy.events[device][n++];
    ZeroMemory(&event, sizeof(event));
    event.dwOfs = offset;
    // DirectInput marks a press by the high bit of the low byte, which is the bit the readers
    // test.
    event.dwData = down ? 0x80 : 0;
    event.dwTimeStamp = time;
}

HWND CreateInputTestWindow(int x, int y, int width, int height, int visible)
{
    static const char* const kClass = "InputTestWindow";
    WNDCLASSEXA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kClass;
    // On a second call the class already exists and this registration fails; the result is not
    // checked because CreateWindowExA can use the earlier one.
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, kClass, "input test", WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, width,
                                  height, NULL, NULL, GetModuleHandleA(NULL), NULL);
    if (window != NULL && visible) {
        SetForegroundWindow(window);
        UpdateWindow(window);
    }
    PumpTestMessages();
    return window;
}

// Empties the thread's queue without waiting. There is no TranslateMessage, so key messages are
// dispatched but produce no WM_CHAR.
void PumpTestMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// Clears the counters and scripts before anything is patched, so no spy acts on settings from an
// earlier case. If the reference objects cannot be made, nothing is patched and ok() stays false.
DeviceSpyGuard::DeviceSpyGuard() : ok_(false)
{
    ZeroMemory(&deviceSpy, sizeof(deviceSpy));
    if (!CreateReference())
        return;
    void** directInput = VtableOf(reference.directInput);
    Patch(directInput, kCreateDeviceSlot, reinterpret_cast<void*>(&SpyCreateDevice));
    // Keyboard and mouse may or may not share one vtable; patch each one seen.
    void** devices[2] = {VtableOf(reference.keyboard), VtableOf(reference.mouse)};
    for (void** vtable : devices) {
        Patch(vtable, kAcquireSlot, reinterpret_cast<void*>(&SpyAcquire));
        Patch(vtable, kUnacquireSlot, reinterpret_cast<void*>(&SpyUnacquire));
        Patch(vtable, kGetDeviceStateSlot, reinterpret_cast<void*>(&SpyGetDeviceState));
        Patch(vtable, kSetDataFormatSlot, reinterpret_cast<void*>(&SpySetDataFormat));
        Patch(vtable, kSetCooperativeLevelSlot, reinterpret_cast<void*>(&SpySetCooperativeLevel));
        Patch(vtable, kSetPropertySlot, reinterpret_cast<void*>(&SpySetProperty));
        Patch(vtable, kGetDeviceDataSlot, reinterpret_cast<void*>(&SpyGetDeviceData));
    }
    ok_ = true;
}

// Restores every slot in the shared list, whichever guard added it, so guards must not overlap:
// the first one destroyed would end the spying for both. The reference objects are kept for the
// next guard.
DeviceSpyGuard::~DeviceSpyGuard()
{
    for (const SlotPatch& p : patches)
        WriteSlot(p.vtable, p.slot, p.original);
    patches.clear();
}

// Call it only after a guard reported ok(), since the reference objects are dereferenced
// unchecked. A missing product keyboard or mouse is passed over, but a missing DirectInput object
// gives 0.
int SpyCoversProductDevices()
{
    if (inputState.directInput == NULL || VtableOf(inputState.directInput) != VtableOf(reference.directInput))
        return 0;
    if (inputState.keyboard != NULL && VtableOf(inputState.keyboard) != VtableOf(reference.keyboard))
        return 0;
    if (inputState.mouse != NULL && VtableOf(inputState.mouse) != VtableOf(reference.mouse))
        return 0;
    return 1;
}

// Returns 1 once the process has started, which says nothing about its effect. The prefix takes 17
// characters of the buffer, so arguments longer than 494 are cut off.
int StartXdotool(const char* arguments)
{
    char command[512];
    snprintf(command, sizeof(command), "/usr/bin/xdotool %s", arguments);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof(process));
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 0;
    // Closing the handles does not end the process; it only gives up this program's references to
    // it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 1;
}

int StartUnixCommand(const char* commandLine)
{
    wchar_t command[1024];
    // The length -1 converts the terminator too. The result is 0 for malformed UTF-8 or for text
    // needing more than 1024 UTF-16 units, and then nothing is started.
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, commandLine, -1, command, 1024) <= 0)
        return 0;
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof(process));
    // CreateProcessW may write to its command line, so it must be given the local array and not a
    // constant string.
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 1;
}

// A second DirectInput object and device of the witness's own beside the
// program's, buffered and acquired: foreground, non-exclusive, as the
// program's own devices are.
static int OpenWitnessDevice(HWND window, REFGUID device, const DIDATAFORMAT* format, IDirectInput8A** directInput,
                             IDirectInputDevice8A** opened)
{
    // Objects already created stay in the caller's pointers when a later step fails, and the
    // witness's destructor releases them.
    if (!LoadDirectInput() ||
        FAILED(inputState.DirectInput8Create(GetModuleHandleA(NULL), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                             reinterpret_cast<void**>(directInput), NULL)))
        return 0;
    // The data format must be set before Acquire, and so must the buffer size below: DirectInput
    // refuses to change either on an acquired device.
    if (FAILED((*directInput)->CreateDevice(device, opened, NULL)) || FAILED((*opened)->SetDataFormat(format)) ||
        FAILED((*opened)->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
        return 0;
    DIPROPDWORD property;
    ZeroMemory(&property, sizeof(property));
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = kWitnessBufferSize;
    if (FAILED((*opened)->SetProperty(DIPROP_BUFFERSIZE, &property.diph)))
        return 0;
    return SUCCEEDED((*opened)->Acquire()) ? 1 : 0;
}

WitnessMouse::~WitnessMouse()
{
    if (mouse_ != NULL)
        mouse_->Release();
    if (directInput_ != NULL)
        directInput_->Release();
}

// The totals are meaningful only after this succeeds, since the constructor leaves them unset and
// Reset zeroes them.
int WitnessMouse::Open(HWND window)
{
    return OpenWitnessDevice(window, GUID_SysMouse, &c_dfDIMouse, &directInput_, &mouse_) ? Reset() : 0;
}

int WitnessMouse::Read()
{
    if (mouse_ == NULL)
        return 0;
    mouse_->Poll();
    for (;;) {
        DIDEVICEOBJECTDATA events[64];
        DWORD count = 64;
        HRESULT result = mouse_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0);
        // DI_BUFFEROVERFLOW is a success code, so SUCCEEDED() would let it pass although events
        // are missing from the totals.
        if (result != DI_OK)
            return 0;
        for (DWORD i = 0; i < count; ++i) {
            DWORD offset = events[i].dwOfs;
            // Axis and wheel events share the buffer and are skipped. For the rest, the distance
            // from DIMOFS_BUTTON0 is the index, so DIMOFS_BUTTON2 counts in presses[2].
            if (offset < DIMOFS_BUTTON0 || offset > DIMOFS_BUTTON3)
                continue;
            if (events[i].dwData & 0x80)
                ++presses[offset - DIMOFS_BUTTON0];
            else
                ++releases[offset - DIMOFS_BUTTON0];
        }
        // A batch that is not full means the buffer is drained. For example, 130 pending events
        // are read as 64, 64 and 2; exactly 64 take a second read that returns none.
        if (count < 64)
            return 1;
    }
}

int WitnessMouse::Reset()
{
    // Pending events are read first so that they cannot count towards the next case. The totals
    // are zeroed even if this read fails, and its result is passed on.
    int read = Read();
    memset(presses, 0, sizeof(presses));
    memset(releases, 0, sizeof(releases));
    return read;
}

WitnessKeyboard::~WitnessKeyboard()
{
    if (keyboard_ != NULL)
        keyboard_->Release();
    if (directInput_ != NULL)
        directInput_->Release();
}

int WitnessKeyboard::Open(HWND window)
{
    return OpenWitnessDevice(window, GUID_SysKeyboard, &c_dfDIKeyboard, &directInput_, &keyboard_) ? Reset() : 0;
}

// Drains the buffer in batches of 64 as the mouse does, except that a lost device is acquired
// again. That path returns 1 without new events, so a 1 does not prove that the totals are
// complete.
int WitnessKeyboard::Read()
{
    if (keyboard_ == NULL)
        return 0;
    for (;;) {
        DIDEVICEOBJECTDATA events[64];
        DWORD count = 64;
        HRESULT result = keyboard_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0);
        if (result != DI_OK) {
            // Lost with the foreground: taken again, the events meanwhile gone.
            if (result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST)
                return SUCCEEDED(keyboard_->Acquire()) ? 1 : 0;
            return 0;
        }
        for (DWORD i = 0; i < count; ++i) {
            // The offset in the keyboard's data format is the key's code; the mask keeps it within
            // the 256 totals.
            DWORD key = events[i].dwOfs & 0xFF;
            if (events[i].dwData & 0x80)
                ++presses[key];
            else
                ++releases[key];
        }
        if (count < 64)
            return 1;
    }
}

int WitnessKeyboard::Reset()
{
    int read = Read();
    memset(presses, 0, sizeof(presses));
    memset(releases, 0, sizeof(releases));
    return read;
}

// Joins the events with single spaces in the order the poll stored them; a poll without events
// gives an empty string. Any action other than press or release is written as "*".
std::string KeyEventText()
{
    std::string text;
    for (int i = 0; i < GetKeyEventCount(); ++i) {
        KeyEvent e = GetKeyEvent(i);
        if (!text.empty())
            text += ' ';
        text += KeyName(e.key);
        text += e.action == KEY_PRESS ? "+" : e.action == KEY_RELEASE ? "-" : "*";
    }
    return text;
}
