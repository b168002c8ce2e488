// Set-up, failure masks, polls and acquisition of the input module against
// the real DirectInput 8 of the platform. Failures are made real: the entry
// inputState.DirectInput8Create and the import of GlobalAlloc are redirected,
// and the vtables of the real DirectInput objects are patched so that a
// chosen method fails for one device. The window stays hidden, so the devices are never granted here.
#include <gtest/gtest.h>

#include <string.h>

#include "input/input.h"
#include "input/internal/devices.h"
#include "input/input_test_support.h"
#include "core/app_state.h"
#include "support/entry_patch.h"
#include "support/import_patch.h"

namespace {

class InputDevices : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = CreateInputTestWindow(0, 0, 64, 64, 0); }
    void SetUp() override
    {
        ASSERT_NE(HWND(NULL), window);
        ASSERT_TRUE(spy.ok());
        appState.instance = GetModuleHandleA(NULL);
    }
    void TearDown() override { ReleaseInput(); }

    static HWND window;
    DeviceSpyGuard spy;
};

HWND InputDevices::window = NULL;

void FillMouseWithGarbage()
{
    memset(&inputState.mouseState, 0x5A, sizeof(inputState.mouseState));
    MouseSnapshot garbage = {7, -7, 120, 1, 1, 1};
    inputState.mouseSnapshot = garbage;
}

int MouseIsZero()
{
    static const DIMOUSESTATE zeroState = {};
    static const MouseSnapshot zeroSnapshot = {};
    return memcmp(&inputState.mouseState, &zeroState, sizeof(zeroState)) == 0 &&
           memcmp(&inputState.mouseSnapshot, &zeroSnapshot, sizeof(zeroSnapshot)) == 0;
}

int AllKeysUp()
{
    for (int k = 0; k < 256; ++k)
        if (KeyDown(k) != 0)
            return 0;
    return 1;
}

struct MaskCase {
    const char* name;
    int failKeyboard;
    int failMouse;
    SpyMethod step;
    int mask;
};

const MaskCase kMaskCases[] = {
    {"both ready", 0, 0, kSpyCreateDevice, 0},
    {"keyboard not created", 1, 0, kSpyCreateDevice, 2},
    {"keyboard refuses its data format", 1, 0, kSpySetDataFormat, 2},
    {"keyboard refuses its cooperative level", 1, 0, kSpySetCooperativeLevel, 2},
    {"mouse not created", 0, 1, kSpyCreateDevice, 4},
    {"mouse refuses its data format", 0, 1, kSpySetDataFormat, 4},
    {"mouse refuses its cooperative level", 0, 1, kSpySetCooperativeLevel, 4},
    {"neither created", 1, 1, kSpyCreateDevice, 6},
    {"neither takes its data format", 1, 1, kSpySetDataFormat, 6},
    {"neither takes its cooperative level", 1, 1, kSpySetCooperativeLevel, 6},
};

// A device stops at its first failing step and is kept when it was created;
// the other device is set up in full whatever became of the first.
TEST_F(InputDevices, InitInputReportsEachFailedDeviceInItsMask)
{
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.name);
        memset(&deviceSpy, 0, sizeof(deviceSpy));
        deviceSpy.fail[kSpyKeyboard][c.step] = c.failKeyboard;
        deviceSpy.fail[kSpyMouse][c.step] = c.failMouse;

        EXPECT_EQ(c.mask, InitInput(window));
        EXPECT_EQ(1, SpyCoversProductDevices());
        EXPECT_NE(nullptr, inputState.directInput);

        const int failing[kSpyDeviceCount] = {c.failKeyboard, c.failMouse};
        IDirectInputDevice8A* devices[kSpyDeviceCount] = {inputState.keyboard, inputState.mouse};
        for (int d = 0; d < kSpyDeviceCount; ++d) {
            SCOPED_TRACE(d == kSpyKeyboard ? "keyboard" : "mouse");
            int lastStep = failing[d] ? c.step : kSpySetCooperativeLevel;
            for (int s = kSpyCreateDevice; s <= kSpySetCooperativeLevel; ++s)
                EXPECT_EQ(s <= lastStep ? 1 : 0, deviceSpy.calls[d][s]) << "step " << s;
            EXPECT_EQ(failing[d] && c.step == kSpyCreateDevice, devices[d] == NULL);
            EXPECT_EQ(0, deviceSpy.calls[d][kSpyAcquire]);
        }
        // Only a device set up in full is given its event buffer.
        EXPECT_EQ(c.failKeyboard ? 0 : 1, deviceSpy.calls[kSpyKeyboard][kSpySetProperty]);
        EXPECT_EQ(c.failKeyboard ? 0 : 1, inputState.keyboardBuffered);
        EXPECT_EQ(c.failMouse ? 0 : 1, deviceSpy.calls[kSpyMouse][kSpySetProperty]);
        EXPECT_EQ(c.failMouse ? 0 : 1, inputState.mouseBuffered);
        EXPECT_EQ(!c.failKeyboard, inputState.keyState != NULL);
        EXPECT_EQ(!c.failKeyboard, inputState.keyLatch != NULL);
        EXPECT_EQ(0, inputState.keyboardAcquired);
        EXPECT_EQ(0, inputState.mouseAcquired);
        ReleaseInput();
    }
}

// Forwards to the platform with a version it refuses, so the creation fails
// for real.
typedef HRESULT(WINAPI* CreateFn)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);
CreateFn realCreate;
HRESULT lastCreateResult;
HRESULT WINAPI CreateWithRefusedVersion(HINSTANCE instance, DWORD, REFIID iid, LPVOID* out, LPUNKNOWN outer)
{
    lastCreateResult = realCreate(instance, 0x0900, iid, out, outer);
    return lastCreateResult;
}

int globalAllocCalls;
int globalAllocFailAt;
int globalAllocGranted;
UINT globalAllocFlags[8];
SIZE_T globalAllocSizes[8];
int globalFreeCalls;
typedef HGLOBAL(WINAPI* GlobalAllocFn)(UINT, SIZE_T);
typedef HGLOBAL(WINAPI* GlobalFreeFn)(HGLOBAL);
GlobalAllocFn realGlobalAlloc;
GlobalFreeFn realGlobalFree;

void ResetAllocationCounts(int failAt)
{
    globalAllocCalls = 0;
    globalAllocFailAt = failAt;
    globalAllocGranted = 0;
    globalFreeCalls = 0;
}

HGLOBAL WINAPI CountingGlobalAlloc(UINT flags, SIZE_T size)
{
    int call = ++globalAllocCalls;
    if (call <= 8) {
        globalAllocFlags[call - 1] = flags;
        globalAllocSizes[call - 1] = size;
    }
    if (call == globalAllocFailAt) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    HGLOBAL memory = realGlobalAlloc(flags, size);
    if (memory != NULL)
        ++globalAllocGranted;
    return memory;
}

HGLOBAL WINAPI CountingGlobalFree(HGLOBAL memory)
{
    if (memory != NULL)
        ++globalFreeCalls;
    return realGlobalFree(memory);
}

// Counts the key buffers' allocations and frees, failing the allocation
// numbered failAt (from 1; 0 fails none).
struct AllocationSpy {
    explicit AllocationSpy(int failAt)
        : alloc("KERNEL32.dll", "GlobalAlloc", reinterpret_cast<void*>(&CountingGlobalAlloc)),
          release("KERNEL32.dll", "GlobalFree", reinterpret_cast<void*>(&CountingGlobalFree))
    {
        ResetAllocationCounts(failAt);
        realGlobalAlloc = alloc.original<GlobalAllocFn>();
        realGlobalFree = release.original<GlobalFreeFn>();
    }
    bool ok() const { return alloc.ok() && release.ok(); }
    ImportPatch alloc;
    ImportPatch release;
};

TEST_F(InputDevices, NoDirectInputIsFatalAndAttemptsNoDevice)
{
    {
        ASSERT_EQ(1, LoadDirectInput());
        EntryPatch create(inputState.DirectInput8Create, &CreateWithRefusedVersion);
        AllocationSpy allocations(0);
        ASSERT_TRUE(create.ok());
        ASSERT_TRUE(allocations.ok());
        realCreate = create.original();
        EXPECT_EQ(1, InitInput(window));
        EXPECT_TRUE(FAILED(lastCreateResult));
    }
    EXPECT_EQ(nullptr, inputState.directInput);
    EXPECT_EQ(nullptr, inputState.keyboard);
    EXPECT_EQ(nullptr, inputState.mouse);
    EXPECT_EQ(nullptr, inputState.keyState);
    EXPECT_EQ(nullptr, inputState.keyLatch);
    EXPECT_EQ(0, globalAllocCalls);
    EXPECT_EQ(0, deviceSpy.calls[kSpyKeyboard][kSpyCreateDevice]);
    EXPECT_EQ(0, deviceSpy.calls[kSpyMouse][kSpyCreateDevice]);

    // The program would end here; the module must still stand every call.
    EXPECT_EQ(0, PollMouse());
    EXPECT_EQ(0, PollKeyboard());
    AcquireInput();
    EXPECT_EQ(0, inputState.keyboardAcquired);
    EXPECT_EQ(0, inputState.mouseAcquired);
    EXPECT_EQ(1, AllKeysUp());
}

TEST_F(InputDevices, KeyBuffersAreZeroFilledGlobalMemoryFreedByRelease)
{
    AllocationSpy allocations(0);
    ASSERT_TRUE(allocations.ok());

    ASSERT_EQ(0, InitInput(window));
    ASSERT_EQ(2, globalAllocCalls);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(UINT(GMEM_ZEROINIT), globalAllocFlags[i] & GMEM_ZEROINIT);
        EXPECT_EQ(UINT(0), globalAllocFlags[i] & GMEM_MOVEABLE);
        EXPECT_EQ(SIZE_T(256), globalAllocSizes[i]);
    }
    ASSERT_NE(nullptr, inputState.keyState);
    ASSERT_NE(nullptr, inputState.keyLatch);
    EXPECT_NE(inputState.keyState, inputState.keyLatch);
    EXPECT_EQ(1, AllKeysUp());
    ReleaseInput();
    EXPECT_EQ(2, globalFreeCalls);
    EXPECT_EQ(nullptr, inputState.keyState);
    EXPECT_EQ(nullptr, inputState.keyLatch);
}

// Either allocation failing leaves no buffer at all (the other one freed),
// reports the keyboard as failed and every key as up; the keyboard's
// device is kept and the mouse is unaffected.
TEST_F(InputDevices, FailedKeyBufferAllocationLeavesEveryKeyUp)
{
    for (int failAt = 1; failAt <= 2; ++failAt) {
        SCOPED_TRACE(failAt == 1 ? "key state fails" : "key latch fails");
        memset(&deviceSpy, 0, sizeof(deviceSpy));
        {
            AllocationSpy allocations(failAt);
            ASSERT_TRUE(allocations.ok());
            EXPECT_EQ(2, InitInput(window));
            EXPECT_EQ(nullptr, inputState.keyState);
            EXPECT_EQ(nullptr, inputState.keyLatch);
            EXPECT_EQ(globalAllocGranted, globalFreeCalls);
            EXPECT_NE(nullptr, inputState.keyboard);
            EXPECT_NE(nullptr, inputState.mouse);

            EXPECT_EQ(0, PollKeyboard());
            EXPECT_EQ(0, deviceSpy.calls[kSpyKeyboard][kSpyGetDeviceState]);
            AcquireInput();
            EXPECT_EQ(1, inputState.keyboardAcquired);
            for (int k = 0; k < 256; ++k) {
                ASSERT_EQ(0u, KeyDown(k));
                ASSERT_EQ(0, KeyPressedOnce(k));
            }
            UnacquireInput();
            ReleaseInput();
            EXPECT_EQ(globalAllocGranted, globalFreeCalls);
        }
    }
}

TEST_F(InputDevices, KeyboardRefusingItsDataFormatReadsEveryKeyUp)
{
    deviceSpy.fail[kSpyKeyboard][kSpySetDataFormat] = 1;
    ASSERT_EQ(2, InitInput(window));
    ASSERT_NE(nullptr, inputState.keyboard);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(0, PollKeyboard());
        EXPECT_EQ(1, AllKeysUp());
        EXPECT_EQ(0, KeyPressedOnce(KEY_ESCAPE));
    }
    EXPECT_EQ(0, deviceSpy.calls[kSpyKeyboard][kSpyGetDeviceState]);
}

// The platform itself refuses to read or acquire a device without a data
// format; the mouse is still tried in every frame.
TEST_F(InputDevices, MouseRefusingItsDataFormatIsTriedOnEveryPoll)
{
    deviceSpy.fail[kSpyMouse][kSpySetDataFormat] = 1;
    ASSERT_EQ(4, InitInput(window));
    ASSERT_NE(nullptr, inputState.mouse);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        FillMouseWithGarbage();
        EXPECT_EQ(0, PollMouse());
        EXPECT_EQ(1, MouseIsZero());
        EXPECT_LE(frame, deviceSpy.calls[kSpyMouse][kSpyGetDeviceState]);
        EXPECT_EQ(frame, deviceSpy.calls[kSpyMouse][kSpyAcquire]);
    }
    EXPECT_EQ(0, inputState.mouseAcquired);
}

// In the background the platform refuses to acquire; each poll then reads
// once, acquires once, and clears what the consumers see.
TEST_F(InputDevices, FailedReadsClearTheStateAndReturnZero)
{
    ASSERT_EQ(0, InitInput(window));
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        memset(inputState.keyState, 0x80, 256);
        FillMouseWithGarbage();
        EXPECT_EQ(0, PollMouse());
        EXPECT_EQ(0, PollKeyboard());
        EXPECT_EQ(1, AllKeysUp());
        EXPECT_EQ(1, MouseIsZero());
        for (int d = 0; d < kSpyDeviceCount; ++d) {
            EXPECT_EQ(frame, deviceSpy.calls[d][kSpyGetDeviceState]);
            EXPECT_EQ(frame, deviceSpy.calls[d][kSpyAcquire]);
        }
    }
    EXPECT_EQ(0, inputState.keyboardAcquired);
    EXPECT_EQ(0, inputState.mouseAcquired);
}

TEST_F(InputDevices, AcquireAndUnacquireDoNothingWithoutDevices)
{
    AcquireInput();
    UnacquireInput();
    AcquireInput();
    EXPECT_EQ(0, inputState.keyboardAcquired);
    EXPECT_EQ(0, inputState.mouseAcquired);

    ASSERT_EQ(0, InitInput(window));
    ReleaseInput();
    EXPECT_EQ(nullptr, inputState.directInput);
    EXPECT_EQ(nullptr, inputState.keyboard);
    EXPECT_EQ(nullptr, inputState.mouse);
    AcquireInput();
    UnacquireInput();
    EXPECT_EQ(0, inputState.keyboardAcquired);
    EXPECT_EQ(0, inputState.mouseAcquired);
    EXPECT_EQ(0, PollMouse());
    EXPECT_EQ(0, PollKeyboard());
    ReleaseInput();
}

// Each device's buffer is set before its first Acquire, which the platform
// requires, and the device keeps the size asked for.
TEST_F(InputDevices, DevicesTakeTheirEventBuffersBeforeAnyAcquire)
{
    ASSERT_EQ(0, InitInput(window));
    EXPECT_EQ(1, inputState.mouseBuffered);
    EXPECT_EQ(1, inputState.keyboardBuffered);
    struct {
        int spy;
        IDirectInputDevice8A* device;
        int size;
    } devices[] = {{kSpyMouse, inputState.mouse, kMouseBufferSize},
                   {kSpyKeyboard, inputState.keyboard, kKeyBufferSize}};
    for (const auto& d : devices) {
        SCOPED_TRACE(d.spy == kSpyMouse ? "mouse" : "keyboard");
        EXPECT_EQ(1, deviceSpy.calls[d.spy][kSpySetProperty]);
        EXPECT_EQ(DWORD(d.size), deviceSpy.bufferSize[d.spy]);
        EXPECT_EQ(0, deviceSpy.calls[d.spy][kSpyAcquire]);
        DIPROPDWORD property;
        ZeroMemory(&property, sizeof(property));
        property.diph.dwSize = sizeof(DIPROPDWORD);
        property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        property.diph.dwHow = DIPH_DEVICE;
        ASSERT_EQ(DI_OK, d.device->GetProperty(DIPROP_BUFFERSIZE, &property.diph));
        EXPECT_EQ(DWORD(d.size), property.dwData);
    }
    ReleaseInput();
    EXPECT_EQ(0, inputState.mouseBuffered);
    EXPECT_EQ(0, inputState.keyboardBuffered);
}

// A mouse that refuses the buffer is no failure: the mask stays 0, the device
// is kept and is read by state alone, never through GetDeviceData.
TEST_F(InputDevices, MouseRefusingItsBufferIsReadByStateAlone)
{
    deviceSpy.fail[kSpyMouse][kSpySetProperty] = 1;
    ASSERT_EQ(0, InitInput(window));
    EXPECT_EQ(0, inputState.mouseBuffered);
    EXPECT_NE(nullptr, inputState.mouse);
    EXPECT_EQ(1, deviceSpy.calls[kSpyMouse][kSpySetProperty]);
    for (int frame = 0; frame < 3; ++frame) {
        FillMouseWithGarbage();
        EXPECT_EQ(0, PollMouse());
        EXPECT_EQ(1, MouseIsZero());
    }
    EXPECT_EQ(0, deviceSpy.calls[kSpyMouse][kSpyGetDeviceData]);
}

// Release lets the devices go as they are: no Unacquire first, even for
// devices that AcquireInput acquired.
TEST_F(InputDevices, ReleaseDoesNotUnacquireFirst)
{
    ASSERT_EQ(0, InitInput(window));
    AcquireInput();
    ReleaseInput();
    for (int d = 0; d < kSpyDeviceCount; ++d)
        EXPECT_EQ(0, deviceSpy.calls[d][kSpyUnacquire]);
    EXPECT_EQ(nullptr, inputState.keyboard);
    EXPECT_EQ(nullptr, inputState.mouse);
    EXPECT_EQ(nullptr, inputState.directInput);
}

// The flags follow the calls, not what the platform grants: the hidden
// window never gets the devices, yet each is acquired once and unacquired once.
TEST_F(InputDevices, AcquireAndUnacquireCallTheDevicesOncePerChange)
{
    ASSERT_EQ(0, InitInput(window));
    UnacquireInput();
    EXPECT_EQ(0, deviceSpy.calls[kSpyKeyboard][kSpyUnacquire]);
    EXPECT_EQ(0, deviceSpy.calls[kSpyMouse][kSpyUnacquire]);

    memset(inputState.keyState, 0x80, 256);
    FillMouseWithGarbage();
    AcquireInput();
    EXPECT_EQ(1, AllKeysUp());
    EXPECT_EQ(1, MouseIsZero());
    memset(inputState.keyState, 0x80, 256);
    FillMouseWithGarbage();
    AcquireInput();
    for (int d = 0; d < kSpyDeviceCount; ++d)
        EXPECT_EQ(1, deviceSpy.calls[d][kSpyAcquire]);
    EXPECT_EQ(1, inputState.keyboardAcquired);
    EXPECT_EQ(1, inputState.mouseAcquired);
    // A second AcquireInput leaves the state alone.
    EXPECT_EQ(0x80u, KeyDown(KEY_UP));

    UnacquireInput();
    EXPECT_EQ(1, AllKeysUp());
    EXPECT_EQ(1, MouseIsZero());
    UnacquireInput();
    for (int d = 0; d < kSpyDeviceCount; ++d)
        EXPECT_EQ(1, deviceSpy.calls[d][kSpyUnacquire]);
    EXPECT_EQ(0, inputState.keyboardAcquired);
    EXPECT_EQ(0, inputState.mouseAcquired);

    // Until a poll succeeds, the consumers see nothing.
    EXPECT_EQ(0, PollKeyboard());
    EXPECT_EQ(0, PollMouse());
    EXPECT_EQ(1, AllKeysUp());
    EXPECT_EQ(1, MouseIsZero());
}

}  // namespace
