// Test-only: the scripted XInput reads, the scripted DirectInput controller
// (a whole IDirectInputDevice8A of the test's own) and the scripted raw
// input list, and the patches that put them behind the pad module.
#include "input/pads_test_support.h"
#include "input/internal/devices.h"

#include <string.h>

#include "input/input.h"
#include "core/app_state.h"

// Stands in for controller hardware by swapping function pointers, so the pad module's own calls
// land here and get answers a test has set up. XInput reads go through the two pointers in
// padState, which a guard object replaces and puts back. DirectInput is caught at two slots of the
// shared IDirectInput8A vtable, so enumeration and device creation walk the active script and hand
// out a device that reads and writes one scripted entry. Raw input queries are caught by import
// patches and use the same active script. The script must be in force before the pad module makes
// its calls and must outlive each device created from it.
ScriptedXInput scriptedXInput;

namespace {

// Vtable positions follow the interface's declaration order: the three IUnknown methods take slots
// 0 to 2, so CreateDevice is 3 and EnumDevices is 4.
const int kCreateDeviceSlot = 3;
const int kEnumDevicesSlot = 4;
// The plain read clears this bit and the Ex read leaves it in, which is how a test tells the two
// paths apart.
const WORD kGuideBit = 0x0400;
// A raw handle is this base plus the index in rawDevices, so the third device is 0x5002.
const ULONG_PTR kRawHandleBase = 0x5000;

// The script the hooks consult. While it is NULL, the DirectInput hooks forward to the real
// functions and the raw list is empty.
ScriptedControllers* active = NULL;

DWORD WINAPI ScriptedGetState(DWORD userIndex, XINPUT_STATE* state)
{
    if (userIndex >= XUSER_MAX_COUNT)
        return ERROR_BAD_ARGUMENTS;
    // Counted before the connection check, so a poll of an empty slot counts too; an index out of
    // range does not.
    ++scriptedXInput.calls[userIndex];
    if (!scriptedXInput.connected[userIndex])
        return ERROR_DEVICE_NOT_CONNECTED;
    *state = scriptedXInput.state[userIndex];
    // Only the caller's copy is masked: scripted buttons 0x0401 arrive as 0x0001, and the script
    // keeps 0x0401 for the Ex read.
    state->Gamepad.wButtons &= static_cast<WORD>(~kGuideBit);
    return ERROR_SUCCESS;
}

DWORD WINAPI ScriptedGetStateEx(DWORD userIndex, XINPUT_STATE* state)
{
    if (userIndex >= XUSER_MAX_COUNT)
        return ERROR_BAD_ARGUMENTS;
    ++scriptedXInput.calls[userIndex];
    if (!scriptedXInput.connected[userIndex])
        return ERROR_DEVICE_NOT_CONNECTED;
    *state = scriptedXInput.state[userIndex];
    return ERROR_SUCCESS;
}

// The scripted controller's device: every method a pad may call answers
// from the script; the rest say they are not implemented.
class ScriptedDevice final : public IDirectInputDevice8A {
public:
    // The creator owns the first reference. The count lives in the controller entry, not here, so
    // a test can still read it after the device has deleted itself.
    explicit ScriptedDevice(ScriptedController* c) : c_(c) { c_->references = 1; }

    HRESULT WINAPI QueryInterface(REFIID, void** out) override
    {
        *out = NULL;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return static_cast<ULONG>(++c_->references); }
    ULONG WINAPI Release() override
    {
        // The count is copied to a local because c_ may not be touched once the object is deleted.
        int left = --c_->references;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT WINAPI GetCapabilities(LPDIDEVCAPS caps) override
    {
        // As DirectInput requires, the caller must fill in dwSize before the call.
        if (caps == NULL || caps->dwSize != sizeof(DIDEVCAPS))
            return DIERR_INVALIDPARAM;
        caps->dwFlags = DIDC_ATTACHED;
        caps->dwDevType = DI8DEVTYPE_GAMEPAD;
        caps->dwAxes = static_cast<DWORD>(c_->axisOffsets.size());
        caps->dwButtons = c_->buttons;
        caps->dwPOVs = c_->povs;
        return DI_OK;
    }
    HRESULT WINAPI EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD flags) override
    {
        // Object offsets only have meaning within a data format, so SetDataFormat must come first.
        // The format is matched by address, so an equal copy of c_dfDIJoystick2 is refused.
        if (c_->format != &c_dfDIJoystick2)
            return DIERR_INVALIDPARAM;
        // A request with neither axis bit set succeeds without any callback; buttons and POVs are
        // reported only as counts in GetCapabilities.
        if ((flags & DIDFT_AXIS) == 0)
            return DI_OK;
        for (DWORD offset : c_->axisOffsets) {
            DIDEVICEOBJECTINSTANCEA object;
            ZeroMemory(&object, sizeof(object));
            object.dwSize = sizeof(object);
            object.dwOfs = offset;
            object.dwType = DIDFT_ABSAXIS;
            if (callback(&object, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }
    HRESULT WINAPI GetProperty(REFGUID, LPDIPROPHEADER) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI SetProperty(REFGUID property, LPCDIPROPHEADER header) override
    {
        // DIPROP_RANGE is a small integer dressed up as a GUID reference, so the addresses must be
        // compared. Comparing contents with IsEqualGUID would read an invalid address.
        if (&property != &DIPROP_RANGE || header->dwSize != sizeof(DIPROPRANGE))
            return DIERR_UNSUPPORTED;
        // An accepted range is not stored: GetDeviceState returns the scripted axis values
        // unscaled, so the test must script them within the range the pad asked for.
        return c_->refuseRange ? DIERR_UNSUPPORTED : DI_OK;
    }
    HRESULT WINAPI Acquire() override { return c_->unplugged ? DIERR_UNPLUGGED : DI_OK; }
    HRESULT WINAPI Unacquire() override { return DI_OK; }
    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID data) override
    {
        // Counted first, so failed reads show up in the total as well.
        ++c_->reads;
        if (c_->unplugged)
            return DIERR_INPUTLOST;
        if (size != sizeof(DIJOYSTATE2) || c_->format != &c_dfDIJoystick2)
            return DIERR_INVALIDPARAM;
        memcpy(data, &c_->state, sizeof(DIJOYSTATE2));
        return DI_OK;
    }
    HRESULT WINAPI GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT format) override
    {
        c_->format = format;
        return DI_OK;
    }
    HRESULT WINAPI SetEventNotification(HANDLE) override { return E_NOTIMPL; }
    HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD flags) override
    {
        c_->cooperativeWindow = window;
        c_->cooperativeFlags = flags;
        return DI_OK;
    }
    HRESULT WINAPI GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetDeviceInfo(LPDIDEVICEINSTANCEA) override { return E_NOTIMPL; }
    HRESULT WINAPI RunControlPanel(HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI Initialize(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
    HRESULT WINAPI CreateEffect(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN) override { return E_NOTIMPL; }
    HRESULT WINAPI EnumEffects(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetEffectInfo(LPDIEFFECTINFOA, REFGUID) override { return E_NOTIMPL; }
    HRESULT WINAPI GetForceFeedbackState(LPDWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI SendForceFeedbackCommand(DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI Escape(LPDIEFFESCAPE) override { return E_NOTIMPL; }
    // DI_NOEFFECT is a success code but differs from DI_OK, so callers have to test it with
    // SUCCEEDED or FAILED.
    HRESULT WINAPI Poll() override { return c_->unplugged ? DIERR_INPUTLOST : DI_NOEFFECT; }
    HRESULT WINAPI SendDeviceData(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI EnumEffectsInFile(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI WriteEffectToFile(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI BuildActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI SetActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetImageInfo(LPDIDEVICEIMAGEINFOHEADERA) override { return E_NOTIMPL; }

private:
    ScriptedController* c_;
};

// COM methods written as free functions: the object pointer becomes the first parameter, and
// WINAPI keeps the calling convention the same.
typedef HRESULT(WINAPI* CreateDeviceFn)(IDirectInput8A*, REFGUID, LPDIRECTINPUTDEVICE8A*, LPUNKNOWN);
typedef HRESULT(WINAPI* EnumDevicesFn)(IDirectInput8A*, DWORD, LPDIENUMDEVICESCALLBACKA, LPVOID, DWORD);

CreateDeviceFn realCreateDevice;
EnumDevicesFn realEnumDevices;

HRESULT WINAPI ScriptedCreateDevice(IDirectInput8A* self, REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer)
{
    if (active != NULL)
        for (ScriptedController& c : active->controllers)
            if (IsEqualGUID(guid, c.instance)) {
                // A detached controller is still recognised, so it fails here and is not passed on
                // to the real DirectInput.
                if (!c.attached) {
                    *device = NULL;
                    return DIERR_DEVICENOTREG;
                }
                // The device keeps the address of this entry, so the entry must not move or be
                // destroyed while the device is alive.
                ++c.created;
                *device = new ScriptedDevice(&c);
                return DI_OK;
            }
    return realCreateDevice(self, guid, device, outer);
}

HRESULT WINAPI ScriptedEnumDevices(IDirectInput8A* self, DWORD type, LPDIENUMDEVICESCALLBACKA callback, LPVOID context,
                                   DWORD flags)
{
    // Game controller requests are answered from the script alone, so hardware plugged into the
    // test machine cannot affect the result. Other device classes are forwarded.
    if (active == NULL || type != DI8DEVCLASS_GAMECTRL)
        return realEnumDevices(self, type, callback, context, flags);
    for (const ScriptedController& controller : active->controllers) {
        const ScriptedController* c = &controller;
        if (!c->attached)
            continue;
        DIDEVICEINSTANCEA instance;
        ZeroMemory(&instance, sizeof(instance));
        instance.dwSize = sizeof(instance);
        instance.guidInstance = c->instance;
        instance.guidProduct = c->product;
        instance.dwDevType = DI8DEVTYPE_GAMEPAD;
        // Longer names are cut to MAX_PATH - 1 characters and still terminated.
        lstrcpynA(instance.tszProductName, c->name.c_str(), MAX_PATH);
        lstrcpynA(instance.tszInstanceName, c->name.c_str(), MAX_PATH);
        if (callback(&instance, context) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

UINT WINAPI ScriptedRawList(PRAWINPUTDEVICELIST list, PUINT count, UINT size)
{
    if (count == NULL || size != sizeof(RAWINPUTDEVICELIST)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<UINT>(-1);
    }
    UINT n = active != NULL ? static_cast<UINT>(active->rawDevices.size()) : 0;
    // The usual two-call pattern: with three devices, a NULL list sets count to 3 and returns 0,
    // and a second call with room for 3 returns 3. Room for only 2 sets count to 3 and fails.
    if (list == NULL) {
        *count = n;
        return 0;
    }
    if (*count < n) {
        *count = n;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<UINT>(-1);
    }
    for (UINT i = 0; i < n; ++i) {
        list[i].hDevice = reinterpret_cast<HANDLE>(kRawHandleBase + i);
        list[i].dwType = RIM_TYPEHID;
    }
    return n;
}

UINT WINAPI ScriptedRawInfo(HANDLE device, UINT command, LPVOID data, PUINT size)
{
    // The subtraction is unsigned, so a handle below the base wraps to a huge value and the single
    // upper bound check rejects it too.
    ULONG_PTR at = reinterpret_cast<ULONG_PTR>(device) - kRawHandleBase;
    if (active == NULL || at >= active->rawDevices.size() || size == NULL) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<UINT>(-1);
    }
    const ScriptedRawDevice& raw = active->rawDevices[at];
    if (command == RIDI_DEVICEINFO) {
        if (data == NULL || *size < sizeof(RID_DEVICE_INFO)) {
            *size = sizeof(RID_DEVICE_INFO);
            // Asking for the size with NULL data is a success and returns 0; a buffer that is too
            // small is an error. Both report the size needed.
            return data == NULL ? 0 : static_cast<UINT>(-1);
        }
        RID_DEVICE_INFO* info = static_cast<RID_DEVICE_INFO*>(data);
        ZeroMemory(info, sizeof(*info));
        info->cbSize = sizeof(*info);
        info->dwType = RIM_TYPEHID;
        info->hid.dwVendorId = raw.vendor;
        info->hid.dwProductId = raw.product;
        return sizeof(*info);
    }
    if (command == RIDI_DEVICENAME) {
        // The terminator is included: a path of 10 characters needs 11.
        UINT needed = static_cast<UINT>(raw.path.size() + 1);
        if (data == NULL || *size < needed) {
            *size = needed;
            return data == NULL ? 0 : static_cast<UINT>(-1);
        }
        memcpy(data, raw.path.c_str(), needed);
        return needed;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<UINT>(-1);
}

// The vtable may sit in read-only memory, so the page is made writable for the store and then
// given back its old protection. VirtualProtect needs somewhere to put the previous value, hence
// the reuse of oldProtect.
void WriteSlot(void** vtable, int slot, void* value)
{
    DWORD oldProtect = 0;
    VirtualProtect(&vtable[slot], sizeof(void*), PAGE_EXECUTE_READWRITE, &oldProtect);
    vtable[slot] = value;
    VirtualProtect(&vtable[slot], sizeof(void*), oldProtect, &oldProtect);
    FlushInstructionCache(GetCurrentProcess(), &vtable[slot], sizeof(void*));
}

}  // namespace

// The initialiser list saves the current pointers before the body replaces them. Zeroing the
// script leaves each slot disconnected with no calls counted, so tests fill it in after the guard
// exists. Without withEx the Ex pointer is NULL, as when the export is absent.
ScriptedXInputGuard::ScriptedXInputGuard(bool withEx)
    : plain_(padState.XInputGetState), ex_(padState.XInputGetStateEx)
{
    ZeroMemory(&scriptedXInput, sizeof(scriptedXInput));
    padState.XInputGetState = ScriptedGetState;
    padState.XInputGetStateEx = withEx ? ScriptedGetStateEx : NULL;
}

// Nested guards must end in reverse order, or an earlier guard's pointers come back too soon.
ScriptedXInputGuard::~ScriptedXInputGuard()
{
    padState.XInputGetState = plain_;
    padState.XInputGetStateEx = ex_;
}

// Only one may exist at a time. A second would save the hooks as the real functions, and a
// forwarded call would then call itself without end. If DirectInput cannot be created, ok_ stays
// false and vtable_ stays NULL, which tells the destructor there are no slots to restore.
ScriptedControllers::ScriptedControllers()
    : ok_(false), vtable_(NULL), createDevice_(NULL), enumDevices_(NULL), list_(NULL), info_(NULL)
{
    // A DirectInput object of the test's own gives the vtable every
    // IDirectInput8A object of the process shares.
    IDirectInput8A* directInput = NULL;
    if (!LoadDirectInput() ||
        FAILED(inputState.DirectInput8Create(GetModuleHandleA(NULL), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                             reinterpret_cast<void**>(&directInput), NULL)))
        return;
    // A COM object begins with the pointer to its vtable. The table belongs to the DLL, not to the
    // object, so it remains usable after the Release.
    vtable_ = *reinterpret_cast<void***>(directInput);
    directInput->Release();
    createDevice_ = vtable_[kCreateDeviceSlot];
    enumDevices_ = vtable_[kEnumDevicesSlot];
    // Stored before the slots are overwritten, so a hook always has a real function to forward to.
    realCreateDevice = reinterpret_cast<CreateDeviceFn>(createDevice_);
    realEnumDevices = reinterpret_cast<EnumDevicesFn>(enumDevices_);
    WriteSlot(vtable_, kCreateDeviceSlot, reinterpret_cast<void*>(&ScriptedCreateDevice));
    WriteSlot(vtable_, kEnumDevicesSlot, reinterpret_cast<void*>(&ScriptedEnumDevices));
    list_ = new ImportPatch("user32.dll", "GetRawInputDeviceList", reinterpret_cast<void*>(&ScriptedRawList));
    info_ = new ImportPatch("user32.dll", "GetRawInputDeviceInfoA", reinterpret_cast<void*>(&ScriptedRawInfo));
    active = this;
    ok_ = list_->ok() && info_->ok();
}

ScriptedControllers::~ScriptedControllers()
{
    if (vtable_ != NULL) {
        WriteSlot(vtable_, kCreateDeviceSlot, createDevice_);
        WriteSlot(vtable_, kEnumDevicesSlot, enumDevices_);
    }
    delete info_;
    delete list_;
    active = NULL;
}

ScriptedController MakeController(unsigned id, const char* name, std::vector<DWORD> axisOffsets, DWORD buttons,
                                  DWORD povs)
{
    ScriptedController c;
    ZeroMemory(&c.instance, sizeof(c.instance));
    c.instance.Data1 = 0x51C70000u + id;
    c.instance.Data4[7] = 0x5A;
    ZeroMemory(&c.product, sizeof(c.product));
    // The id must fit in 16 bits; 0x10001 would carry into the product half and give 0x0BAE0001.
    c.product.Data1 = 0x0BAD0000u + id;  // vendor 0x0000 + id, product 0x0BAD
    c.name = name;
    c.buttons = buttons;
    c.povs = povs;
    c.axisOffsets = axisOffsets;
    c.refuseRange = 0;
    // A new controller starts detached, so it is not enumerated until the test sets attached.
    c.attached = 0;
    c.unplugged = 0;
    ZeroMemory(&c.state, sizeof(c.state));
    // All bits set means a centred hat; the zero left by ZeroMemory would read as pressed up.
    for (DWORD& pov : c.state.rgdwPOV)
        pov = 0xFFFFFFFFu;
    c.references = 0;
    c.created = 0;
    c.format = NULL;
    c.cooperativeWindow = NULL;
    c.cooperativeFlags = 0;
    c.reads = 0;
    return c;
}
