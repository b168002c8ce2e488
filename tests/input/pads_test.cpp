// The pad module against the platform: under Wine no pad is present, and
// that real path is checked first (the DLL from System32, no pad, the
// keyboard module's DirectInput object shared). The pad paths run through
// the test build's tables: scripted XInput reads put in the module's entry
// points, and a scripted DirectInput game controller that the platform's
// DirectInput object lists and creates, with a scripted raw input list
// behind the program's imports. Connection is waited for with a limit; no
// verdict depends on the machine's speed.
#include <gtest/gtest.h>

#include <string.h>
#include <wchar.h>

#include <functional>
#include <string>

#include "input/input.h"
#include "input/internal/devices.h"
#include "input/input_test_support.h"
#include "input/pads.h"
#include "input/pads_test_support.h"
#include "core/app_state.h"
#include "support/entry_patch.h"
#include "support/import_patch.h"

namespace {

const DWORD kPatienceMs = 5000;
const DWORD kEmptySlotPeriodMs = 250;
const DWORD kDeviceCheckPeriodMs = 500;

std::string DescribePads()
{
    std::string text;
    for (int i = 0; i < kMaxPads; ++i) {
        text += " [" + std::to_string(i) + "] ";
        text += PadConnected(i) ? std::string(PadName(i)) : std::string("none");
    }
    return text;
}

// Polls as the main loop does until done() holds or the limit passes; the
// result says what was seen when it gave up.
::testing::AssertionResult PollUntil(const std::function<bool()>& done, const char* what)
{
    DWORD start = GetTickCount();
    int polls = 0;
    while (!done()) {
        if (GetTickCount() - start > kPatienceMs)
            return ::testing::AssertionFailure()
                   << what << " not seen after " << polls << " polls in " << kPatienceMs
                   << " ms; pads:" << DescribePads();
        PollPads();
        ++polls;
        Sleep(2);
    }
    return ::testing::AssertionSuccess();
}

class Pads : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        appState.instance = GetModuleHandleA(NULL);
        window = CreateInputTestWindow(0, 0, 64, 64, 0);
    }
    void SetUp() override
    {
        ASSERT_NE(HWND(NULL), window);
        ReleasePads();
        appState.window = window;
    }
    void TearDown() override
    {
        ReleasePads();
        ReleaseInput();
        appState.window = NULL;
    }
    static HWND window;
};

HWND Pads::window = NULL;

ULONG References(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// ---- The platform as it is here: Wine without any pad.

TEST_F(Pads, UnderWineNoPadIsPresentAndTheDllComesFromSystem32)
{
    ASSERT_EQ(0, InitInput(window) & 1);
    ULONG before = References(inputState.directInput);
    ASSERT_EQ(1, OpenPads());
    ASSERT_NE(HMODULE(NULL), padState.xinput);
    ASSERT_NE(nullptr, padState.XInputGetState);
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(padState.xinput, path, MAX_PATH), 0u);
    std::wstring lower(path);
    for (wchar_t& c : lower)
        c = towlower(c);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring expected(system);
    for (wchar_t& c : expected)
        c = towlower(c);
    EXPECT_EQ(expected + L"\\xinput1_4.dll", lower);
    // Wine's xinput1_4.dll has ordinal 100 (and names it XInputGetStateEx).
    EXPECT_NE(nullptr, padState.XInputGetStateEx);
    EXPECT_EQ(inputState.directInput, padState.directInput) << "the keyboard module's DirectInput object is shared";
    EXPECT_EQ(before + 1, References(inputState.directInput));
    for (int frame = 0; frame < 20; ++frame)
        PollPads();
    for (int i = -1; i <= kMaxPads; ++i) {
        EXPECT_EQ(0, PadConnected(i)) << i;
        EXPECT_STREQ("", PadName(i)) << i;
        EXPECT_EQ(PAD_SOURCE_NONE, PadSourceOf(i)) << i;
        EXPECT_EQ(0, PadButtonCount(i)) << i;
        EXPECT_EQ(0, PadAxisCount(i)) << i;
        EXPECT_EQ(0, PadHatCount(i)) << i;
        EXPECT_EQ(0, PadButtonDown(i, PAD_BUTTON_A)) << i;
        EXPECT_EQ(0, PadButtonPressedOnce(i, PAD_BUTTON_A)) << i;
        EXPECT_EQ(0.0f, PadAxis(i, PAD_AXIS_LEFT_X)) << i;
        EXPECT_EQ(PAD_HAT_CENTERED, PadHat(i, 0)) << i;
    }
    ReleasePads();
    EXPECT_EQ(before, References(inputState.directInput)) << "ReleasePads gives its reference back";
    EXPECT_EQ(NULL, padState.directInput);
    EXPECT_NE(HMODULE(NULL), padState.xinput) << "the DLL stays for a later open";
}

// Without the keyboard module the pads make a DirectInput object of their
// own, and a program that never asks for a pad polls nothing.
TEST_F(Pads, OpenOnTheFirstQueryOnly)
{
    ScriptedXInputGuard xinput(true);
    for (int frame = 0; frame < 5; ++frame)
        PollPads();
    EXPECT_EQ(0, padState.opened);
    for (int calls : scriptedXInput.calls)
        EXPECT_EQ(0, calls) << "a poll before any query asked XInput";
    EXPECT_EQ(0, PadConnected(2));
    EXPECT_EQ(1, padState.opened);
    ASSERT_NE(nullptr, padState.directInput);
    EXPECT_EQ(NULL, inputState.directInput);
    for (int calls : scriptedXInput.calls)
        EXPECT_EQ(1, calls) << "opening asks each slot once";
}

// ---- XInput pads, scripted.

struct ButtonCase {
    const char* name;
    int button;
    WORD bit;
};

const ButtonCase kButtons[] = {
    {"A", PAD_BUTTON_A, XINPUT_GAMEPAD_A},
    {"B", PAD_BUTTON_B, XINPUT_GAMEPAD_B},
    {"X", PAD_BUTTON_X, XINPUT_GAMEPAD_X},
    {"Y", PAD_BUTTON_Y, XINPUT_GAMEPAD_Y},
    {"left bumper", PAD_BUTTON_LEFT_BUMPER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {"right bumper", PAD_BUTTON_RIGHT_BUMPER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {"Back", PAD_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {"Start", PAD_BUTTON_START, XINPUT_GAMEPAD_START},
    {"Guide", PAD_BUTTON_GUIDE, 0x0400},
    {"left thumb", PAD_BUTTON_LEFT_THUMB, XINPUT_GAMEPAD_LEFT_THUMB},
    {"right thumb", PAD_BUTTON_RIGHT_THUMB, XINPUT_GAMEPAD_RIGHT_THUMB},
    {"D-pad up", PAD_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {"D-pad right", PAD_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {"D-pad down", PAD_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {"D-pad left", PAD_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
};

TEST_F(Pads, XInputPadConnectsWithTheStandardLayout)
{
    ScriptedXInputGuard xinput(true);
    scriptedXInput.connected[1] = 1;
    ASSERT_EQ(1, PadConnected(0)) << "the pad at user index 1 takes the lowest index";
    EXPECT_EQ(0, PadConnected(1));
    EXPECT_STREQ("XInput Gamepad", PadName(0));
    EXPECT_EQ(PAD_SOURCE_XINPUT, PadSourceOf(0));
    EXPECT_EQ(PAD_BUTTON_COUNT, PadButtonCount(0));
    EXPECT_EQ(PAD_AXIS_COUNT, PadAxisCount(0));
    EXPECT_EQ(1, PadHatCount(0));
    EXPECT_EQ(0, PadButtonDown(0, PAD_BUTTON_COUNT));
    EXPECT_EQ(0, PadButtonDown(0, -1));
    EXPECT_EQ(0.0f, PadAxis(0, PAD_AXIS_COUNT));
}

// Each button alone: down while held, one press and one release reported
// once each, no other button touched.
TEST_F(Pads, EachButtonPressesAndReleasesAlone)
{
    ScriptedXInputGuard xinput(true);
    scriptedXInput.connected[0] = 1;
    ASSERT_EQ(1, PadConnected(0));
    for (const ButtonCase& c : kButtons) {
        scriptedXInput.state[0].Gamepad.wButtons = c.bit;
        PollPads();
        for (const ButtonCase& other : kButtons)
            EXPECT_EQ(other.button == c.button ? 1 : 0, PadButtonDown(0, other.button))
                << other.name << " while " << c.name << " is held";
        EXPECT_EQ(1, PadButtonPressedOnce(0, c.button)) << c.name;
        EXPECT_EQ(0, PadButtonPressedOnce(0, c.button)) << c.name << " reported twice";
        EXPECT_EQ(0, PadButtonReleasedOnce(0, c.button)) << c.name;
        PollPads();
        EXPECT_EQ(1, PadButtonDown(0, c.button)) << c.name;
        EXPECT_EQ(0, PadButtonPressedOnce(0, c.button)) << c.name << " held is no new press";
        scriptedXInput.state[0].Gamepad.wButtons = 0;
        PollPads();
        EXPECT_EQ(0, PadButtonDown(0, c.button)) << c.name;
        EXPECT_EQ(1, PadButtonReleasedOnce(0, c.button)) << c.name;
        EXPECT_EQ(0, PadButtonReleasedOnce(0, c.button)) << c.name << " release reported twice";
    }
}

TEST_F(Pads, TheDpadIsAlsoTheHat)
{
    ScriptedXInputGuard xinput(true);
    scriptedXInput.connected[0] = 1;
    ASSERT_EQ(1, PadConnected(0));
    const struct {
        WORD bits;
        int hat;
    } cases[] = {
        {0, PAD_HAT_CENTERED},
        {XINPUT_GAMEPAD_DPAD_UP, PAD_HAT_UP},
        {XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_RIGHT, PAD_HAT_UP | PAD_HAT_RIGHT},
        {XINPUT_GAMEPAD_DPAD_DOWN | XINPUT_GAMEPAD_DPAD_LEFT, PAD_HAT_DOWN | PAD_HAT_LEFT},
        {XINPUT_GAMEPAD_A, PAD_HAT_CENTERED},
    };
    for (const auto& c : cases) {
        scriptedXInput.state[0].Gamepad.wButtons = c.bits;
        PollPads();
        EXPECT_EQ(c.hat, PadHat(0, 0)) << "buttons 0x" << std::hex << c.bits;
    }
    EXPECT_EQ(PAD_HAT_CENTERED, PadHat(0, 1));
}

// xinput9_1_0.dll has no XInputGetStateEx: Guide is then never down.
TEST_F(Pads, GuideOnlyWhereTheDllReportsIt)
{
    ScriptedXInputGuard xinput(false);
    scriptedXInput.connected[0] = 1;
    scriptedXInput.state[0].Gamepad.wButtons = 0x0400 | XINPUT_GAMEPAD_A;
    ASSERT_EQ(1, PadConnected(0));
    PollPads();
    EXPECT_EQ(0, PadButtonDown(0, PAD_BUTTON_GUIDE));
    EXPECT_EQ(1, PadButtonDown(0, PAD_BUTTON_A));
}

// A button held as the pad connects is down, but no press.
TEST_F(Pads, AButtonHeldAtConnectionIsNoPress)
{
    ScriptedXInputGuard xinput(true);
    scriptedXInput.connected[3] = 1;
    scriptedXInput.state[3].Gamepad.wButtons = XINPUT_GAMEPAD_B;
    ASSERT_EQ(1, PadConnected(0));
    EXPECT_EQ(1, PadButtonDown(0, PAD_BUTTON_B));
    EXPECT_EQ(0, PadButtonPressedOnce(0, PAD_BUTTON_B));
    PollPads();
    EXPECT_EQ(0, PadButtonPressedOnce(0, PAD_BUTTON_B));
}

struct AxisCase {
    const char* name;
    SHORT lx, ly, rx, ry;
    BYTE lt, rt;
    float expect[PAD_AXIS_COUNT];
};

// The module's axes from scripted readings at the dead zones' edges, at
// full deflection and at the triggers' threshold (the conversion itself is
// tested in pads_logic_test.cpp; here, that each reading lands on its axis).
TEST_F(Pads, SticksAndTriggersAtTheEdges)
{
    ScriptedXInputGuard xinput(true);
    scriptedXInput.connected[0] = 1;
    ASSERT_EQ(1, PadConnected(0));
    const float leftStep = 1.0f / (32767 - 7849);
    const float rightStep = 1.0f / (32767 - 8689);
    const AxisCase cases[] = {
        {"at rest", 0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
        {"on both dead zones' edges, triggers at the threshold", 7849, 0, 0, 8689, 30, 30, {0, 0, 0, 0, 0, 0}},
        {"on the edges the other way", 0, -7849, -8689, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
        {"one past each edge", 7850, 0, 0, -8690, 31, 0, {leftStep, 0, 0, rightStep, 1.0f / 225, 0}},
        {"left stick past its edge is within the right's", 0, 0, 7850, 0, 0, 31, {0, 0, 0, 0, 0, 1.0f / 225}},
        {"full: left right and up, right left and down", 32767, 32767, -32768, -32768, 255, 255,
         {0.70710677f, -0.70710677f, -0.70710677f, 0.70710677f, 1, 1}},
        {"full along one axis each", -32768, 0, 0, 32767, 0, 255, {-1, 0, 0, -1, 0, 1}},
    };
    for (const AxisCase& c : cases) {
        XINPUT_GAMEPAD& g = scriptedXInput.state[0].Gamepad;
        g.sThumbLX = c.lx;
        g.sThumbLY = c.ly;
        g.sThumbRX = c.rx;
        g.sThumbRY = c.ry;
        g.bLeftTrigger = c.lt;
        g.bRightTrigger = c.rt;
        PollPads();
        for (int a = 0; a < PAD_AXIS_COUNT; ++a)
            EXPECT_NEAR(c.expect[a], PadAxis(0, a), 1e-6) << c.name << ", axis " << a;
    }
}

// Disconnection is seen at the next poll; a pad that comes back at another
// user index takes the lowest free pad index, and the other pad keeps its own.
TEST_F(Pads, DisconnectAndReconnectInAnotherSlot)
{
    ScriptedXInputGuard xinput(true);
    scriptedXInput.connected[0] = 1;
    scriptedXInput.connected[1] = 1;
    scriptedXInput.state[1].Gamepad.wButtons = XINPUT_GAMEPAD_Y;
    ASSERT_EQ(1, PadConnected(0));
    ASSERT_EQ(1, PadConnected(1));
    scriptedXInput.connected[0] = 0;
    PollPads();
    EXPECT_EQ(0, PadConnected(0));
    EXPECT_STREQ("", PadName(0));
    EXPECT_EQ(0, PadButtonDown(0, PAD_BUTTON_A));
    EXPECT_EQ(1, PadButtonDown(1, PAD_BUTTON_Y)) << "the other pad keeps its index";
    scriptedXInput.connected[2] = 1;
    scriptedXInput.state[2].Gamepad.wButtons = XINPUT_GAMEPAD_X;
    ASSERT_TRUE(PollUntil([] { return PadConnected(0) == 1; }, "the pad at user index 2"));
    EXPECT_EQ(1, PadButtonDown(0, PAD_BUTTON_X)) << "index 0 now reads user index 2";
    EXPECT_EQ(1, PadButtonDown(1, PAD_BUTTON_Y));
    EXPECT_EQ(0, PadConnected(2));
    scriptedXInput.state[2].Gamepad.wButtons = 0;
    PollPads();
    EXPECT_EQ(0, PadButtonDown(0, PAD_BUTTON_X));
}

// The empty slots are asked at most one in a poll, and each at most four
// times a second of the time the polls took, however fast they come; the
// next ask of each is never more than a quarter second away, so a pad is
// seen well within a second.
TEST_F(Pads, EmptySlotsAreAskedAFewTimesASecondAtMost)
{
    ScriptedXInputGuard xinput(true);
    scriptedXInput.connected[1] = 1;
    ASSERT_EQ(1, PadConnected(0));
    int last[XUSER_MAX_COUNT];
    memcpy(last, scriptedXInput.calls, sizeof(last));
    DWORD start = GetTickCount();
    const int kPolls = 600;
    for (int poll = 0; poll < kPolls; ++poll) {
        PollPads();
        int emptyAsks = 0;
        for (int u = 0; u < XUSER_MAX_COUNT; ++u) {
            int asked = scriptedXInput.calls[u] - last[u];
            if (u == 1)
                ASSERT_EQ(1, asked) << "the connected pad is read every poll";
            else
                emptyAsks += asked;
            last[u] = scriptedXInput.calls[u];
        }
        ASSERT_LE(emptyAsks, 1) << "poll " << poll;
        DWORD now = GetTickCount();
        for (int u = 0; u < XUSER_MAX_COUNT; ++u) {
            if (u != 1) {
                ASSERT_LE(static_cast<LONG>(padState.userCheckDue[u] - now), static_cast<LONG>(kEmptySlotPeriodMs))
                    << "user index " << u;
            }
        }
        if (poll % 50 == 0)
            Sleep(20);
    }
    DWORD elapsed = GetTickCount() - start;
    for (int u = 0; u < XUSER_MAX_COUNT; ++u) {
        if (u == 1)
            continue;
        // Opening asked each once; after that one ask per 250 ms, plus one
        // for a period begun before the first poll.
        int asks = scriptedXInput.calls[u] - 1;
        EXPECT_LE(asks, static_cast<int>(elapsed / kEmptySlotPeriodMs) + 1)
            << "user index " << u << " over " << elapsed << " ms";
    }
}

// With every index taken no empty slot is asked at all.
TEST_F(Pads, FourPadsLeaveNoSlotToAsk)
{
    ScriptedXInputGuard xinput(true);
    for (int u = 0; u < XUSER_MAX_COUNT; ++u)
        scriptedXInput.connected[u] = 1;
    ASSERT_EQ(1, PadConnected(3));
    for (int poll = 0; poll < 50; ++poll)
        PollPads();
    for (int u = 0; u < XUSER_MAX_COUNT; ++u)
        EXPECT_EQ(51, scriptedXInput.calls[u]) << "user index " << u;
}

// ---- DirectInput game controllers, scripted.

class PadControllers : public Pads {
protected:
    void SetUp() override
    {
        Pads::SetUp();
        ASSERT_TRUE(scripted.ok());
    }
    void Attach(ScriptedController& c)
    {
        c.attached = 1;
        scripted.rawDevices.push_back(ScriptedRawDevice{LOWORD(c.product.Data1), HIWORD(c.product.Data1),
                                                        "\\\\?\\HID#VID_0000&PID_0BAD#1&0&0000"});
    }
    ScriptedControllers scripted;
    ScriptedXInputGuard xinput{true};
};

// Axes listed out of order come in DIJOYSTATE2's order; each reads -1..1
// over the range the module set; buttons by their high bit; the name in
// UTF-8 from the ANSI code page.
TEST_F(PadControllers, ControllerConnectsWithItsAxesButtonsHatsAndName)
{
    ScriptedController& stick =
        scripted.Add(MakeController(1, "Flug\xC4 Stick", {DIJOFS_RZ, DIJOFS_X, DIJOFS_SLIDER(0), DIJOFS_Y}, 12, 2));
    EXPECT_EQ(0, PadConnected(0));
    Attach(stick);
    ASSERT_TRUE(PollUntil([] { return PadConnected(0) == 1; }, "the controller"));
    EXPECT_EQ(1, stick.created);
    EXPECT_EQ(&c_dfDIJoystick2, stick.format);
    EXPECT_EQ(window, stick.cooperativeWindow);
    EXPECT_EQ(static_cast<DWORD>(DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), stick.cooperativeFlags);
    EXPECT_EQ(PAD_SOURCE_DIRECTINPUT, PadSourceOf(0));
    EXPECT_STREQ("Flug\xC3\x84 Stick", PadName(0));
    EXPECT_EQ(12, PadButtonCount(0));
    EXPECT_EQ(4, PadAxisCount(0));
    EXPECT_EQ(2, PadHatCount(0));

    stick.state.lX = -32768;
    stick.state.lY = 32767;
    stick.state.lRz = 0;
    stick.state.rglSlider[0] = 16384;
    stick.state.lZ = 32767;  // an axis the controller does not have
    stick.state.rgbButtons[0] = 0x80;
    stick.state.rgbButtons[11] = 0x80;
    stick.state.rgbButtons[12] = 0x80;  // past its buttons
    PollPads();
    EXPECT_FLOAT_EQ(-1.0f, PadAxis(0, 0)) << "X";
    EXPECT_FLOAT_EQ(1.0f, PadAxis(0, 1)) << "Y";
    EXPECT_NEAR(1.0 / 65535.0, PadAxis(0, 2), 1e-7) << "Rz";
    EXPECT_NEAR(2.0 * (16384 + 32768) / 65535.0 - 1.0, PadAxis(0, 3), 1e-6) << "slider 0";
    EXPECT_EQ(0.0f, PadAxis(0, 4));
    EXPECT_EQ(1, PadButtonDown(0, 0));
    EXPECT_EQ(1, PadButtonPressedOnce(0, 0));
    EXPECT_EQ(1, PadButtonDown(0, 11));
    EXPECT_EQ(0, PadButtonDown(0, 12));
    EXPECT_EQ(0, PadButtonDown(0, 5));
}

// A controller that refuses the range keeps DirectInput's 0..65535.
TEST_F(PadControllers, AxisRangeRefusedReadsTheDefaultRange)
{
    ScriptedController& wheel = scripted.Add(MakeController(2, "Wheel", {DIJOFS_X}, 4, 0));
    wheel.refuseRange = 1;
    Attach(wheel);
    ASSERT_EQ(1, PadConnected(0)) << "attached before the first query: seen at once";
    const struct {
        LONG raw;
        float expect;
    } cases[] = {{0, -1.0f}, {65535, 1.0f}, {-5, -1.0f}, {70000, 1.0f}};
    for (const auto& c : cases) {
        wheel.state.lX = c.raw;
        PollPads();
        EXPECT_NEAR(c.expect, PadAxis(0, 0), 1e-6) << c.raw;
    }
    wheel.state.lX = 32768;
    PollPads();
    EXPECT_NEAR(1.0 / 65535.0, PadAxis(0, 0), 1e-7);
}

TEST_F(PadControllers, HatsFromPointsOfView)
{
    ScriptedController& pad = scripted.Add(MakeController(3, "Hat Pad", {}, 0, 4));
    Attach(pad);
    ASSERT_EQ(1, PadConnected(0));
    const struct {
        DWORD pov;
        int hat;
    } cases[] = {
        {0xFFFFFFFFu, PAD_HAT_CENTERED},
        {0x0000FFFFu, PAD_HAT_CENTERED},
        {0, PAD_HAT_UP},
        {2000, PAD_HAT_UP},
        {2250, PAD_HAT_UP | PAD_HAT_RIGHT},
        {4500, PAD_HAT_UP | PAD_HAT_RIGHT},
        {9000, PAD_HAT_RIGHT},
        {13500, PAD_HAT_RIGHT | PAD_HAT_DOWN},
        {18000, PAD_HAT_DOWN},
        {22500, PAD_HAT_DOWN | PAD_HAT_LEFT},
        {27000, PAD_HAT_LEFT},
        {31500, PAD_HAT_LEFT | PAD_HAT_UP},
        {35999, PAD_HAT_UP},
    };
    for (const auto& c : cases) {
        for (int h = 0; h < 4; ++h)
            pad.state.rgdwPOV[h] = h == 2 ? c.pov : 0xFFFFFFFFu;
        PollPads();
        EXPECT_EQ(c.hat, PadHat(0, 2)) << "point of view " << c.pov;
        EXPECT_EQ(PAD_HAT_CENTERED, PadHat(0, 0));
    }
}

// An unplugged controller is gone at the next poll and its device
// released; plugged back, it takes the lowest free index.
TEST_F(PadControllers, UnplugAndPlugBack)
{
    ScriptedController& first = scripted.Add(MakeController(4, "First", {DIJOFS_X, DIJOFS_Y}, 8, 1));
    ScriptedController& second = scripted.Add(MakeController(5, "Second", {DIJOFS_X}, 2, 0));
    Attach(first);
    Attach(second);
    ASSERT_EQ(1, PadConnected(0));
    ASSERT_EQ(1, PadConnected(1));
    EXPECT_STREQ("First", PadName(0));
    EXPECT_STREQ("Second", PadName(1));
    first.unplugged = 1;
    PollPads();
    EXPECT_EQ(0, PadConnected(0));
    EXPECT_EQ(0, first.references) << "the device was released";
    EXPECT_STREQ("Second", PadName(1));
    first.attached = 0;
    scripted.rawDevices.erase(scripted.rawDevices.begin());
    // Plugged back into another port: a new instance.
    ScriptedController& again = scripted.Add(MakeController(6, "First", {DIJOFS_X, DIJOFS_Y}, 8, 1));
    again.state.rgbButtons[3] = 0x80;
    Attach(again);
    ASSERT_TRUE(PollUntil([] { return PadConnected(0) == 1; }, "the controller plugged back"));
    EXPECT_STREQ("First", PadName(0));
    EXPECT_EQ(1, PadButtonDown(0, 3));
    EXPECT_EQ(0, PadButtonPressedOnce(0, 3)) << "held as it connected";
    EXPECT_STREQ("Second", PadName(1));
    ReleasePads();
    EXPECT_EQ(0, again.references);
    EXPECT_EQ(0, second.references);
}

// A controller DirectInput lists that is an XInput pad (its raw device's
// path holds "IG_") is read through XInput only, not twice.
TEST_F(PadControllers, AnXInputPadIsNotOpenedTwice)
{
    scriptedXInput.connected[0] = 1;
    ScriptedController& xbox =
        scripted.Add(MakeController(7, "Controller (Xbox 360)", {DIJOFS_X, DIJOFS_Y}, 10, 1));
    ScriptedController& plain = scripted.Add(MakeController(8, "Plain Pad", {DIJOFS_X}, 4, 0));
    xbox.attached = 1;
    scripted.rawDevices.push_back(ScriptedRawDevice{LOWORD(xbox.product.Data1), HIWORD(xbox.product.Data1),
                                                    "\\\\?\\HID#VID_0007&PID_0BAD&IG_00#2&0&0000"});
    Attach(plain);
    ASSERT_EQ(1, PadConnected(0));
    ASSERT_EQ(1, PadConnected(1));
    EXPECT_EQ(PAD_SOURCE_XINPUT, PadSourceOf(0));
    EXPECT_STREQ("Plain Pad", PadName(1));
    EXPECT_EQ(0, PadConnected(2));
    EXPECT_EQ(0, xbox.created);
}

// The set of devices is looked at twice a second at most, and DirectInput
// is asked only when the count of raw devices changed.
TEST_F(PadControllers, DirectInputIsAskedOnlyWhenTheDevicesChange)
{
    ScriptedController& late = scripted.Add(MakeController(9, "Late", {DIJOFS_X}, 1, 0));
    ASSERT_EQ(0, PadConnected(0));
    late.attached = 1;  // listed, but the raw device count has not changed
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 3 * kDeviceCheckPeriodMs) {
        PollPads();
        ASSERT_LE(static_cast<LONG>(padState.deviceCheckDue - GetTickCount()), static_cast<LONG>(kDeviceCheckPeriodMs));
        Sleep(5);
    }
    EXPECT_EQ(0, PadConnected(0)) << "DirectInput was asked with no change in the devices";
    late.attached = 0;
    Attach(late);
    ASSERT_TRUE(PollUntil([] { return PadConnected(0) == 1; }, "the controller once its raw device appeared"));
}

// XInput pads and controllers share the four indexes.
TEST_F(PadControllers, XInputAndDirectInputShareTheIndexes)
{
    scriptedXInput.connected[0] = 1;
    scriptedXInput.connected[1] = 1;
    scriptedXInput.connected[2] = 1;
    ScriptedController& one = scripted.Add(MakeController(10, "One", {DIJOFS_X}, 1, 0));
    ScriptedController& two = scripted.Add(MakeController(11, "Two", {DIJOFS_X}, 1, 0));
    Attach(one);
    Attach(two);
    ASSERT_EQ(1, PadConnected(3));
    EXPECT_STREQ("One", PadName(3));
    EXPECT_EQ(0, two.created) << "no index was left for the second";
    scriptedXInput.connected[1] = 0;
    PollPads();
    EXPECT_EQ(0, PadConnected(1));
    ASSERT_TRUE(PollUntil([] { return PadConnected(1) == 1; }, "the second controller in the freed index"));
    EXPECT_STREQ("Two", PadName(1));
}

// ---- Without the DLLs.

int refusedXInputLoads;
decltype(&LoadLibraryExW) realLoadLibraryExW;

// Refuses every XInput DLL, whatever the path it is asked by.
HMODULE WINAPI RefuseXInput(LPCWSTR name, HANDLE file, DWORD flags)
{
    std::wstring lower(name);
    for (wchar_t& c : lower)
        c = towlower(c);
    if (lower.find(L"xinput") != std::wstring::npos) {
        ++refusedXInputLoads;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    return realLoadLibraryExW(name, file, flags);
}

HRESULT WINAPI RefuseDirectInput(HINSTANCE, DWORD, REFIID, LPVOID* out, LPUNKNOWN)
{
    *out = NULL;
    return DIERR_NOTINITIALIZED;
}

// The XInput DLL's record as it was, put back at the end: the DLL stays
// loaded for the process once it was.
class NoXInputDll {
public:
    NoXInputDll()
        : module_(padState.xinput), plain_(padState.XInputGetState), ex_(padState.XInputGetStateEx),
          load_("kernel32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&RefuseXInput))
    {
        padState.xinput = NULL;
        padState.XInputGetState = NULL;
        padState.XInputGetStateEx = NULL;
        refusedXInputLoads = 0;
        realLoadLibraryExW = load_.original<decltype(&LoadLibraryExW)>();
    }
    ~NoXInputDll()
    {
        padState.xinput = module_;
        padState.XInputGetState = plain_;
        padState.XInputGetStateEx = ex_;
    }
    bool ok() const { return load_.ok(); }

private:
    HMODULE module_;
    PadGetStateProc plain_;
    PadGetStateProc ex_;
    ImportPatch load_;
};

// Neither XInput DLL loads: both are tried, in order, and the controllers
// are still read through DirectInput.
TEST_F(PadControllers, WithoutXInputTheControllersStillWork)
{
    NoXInputDll noXInput;
    ASSERT_TRUE(noXInput.ok());
    scriptedXInput.connected[0] = 1;  // never asked: there is no DLL
    ScriptedController& stick = scripted.Add(MakeController(12, "Stick", {DIJOFS_X}, 2, 0));
    Attach(stick);
    EXPECT_EQ(1, OpenPads());
    EXPECT_EQ(2, refusedXInputLoads) << "xinput1_4.dll, then xinput9_1_0.dll";
    EXPECT_EQ(nullptr, padState.XInputGetState);
    ASSERT_EQ(1, PadConnected(0));
    EXPECT_EQ(PAD_SOURCE_DIRECTINPUT, PadSourceOf(0));
    EXPECT_EQ(0, PadConnected(1));
    stick.state.rgbButtons[1] = 0x80;
    PollPads();
    EXPECT_EQ(1, PadButtonPressedOnce(0, 1));
    EXPECT_EQ(0, scriptedXInput.calls[0]);
}

// With neither XInput nor DirectInput no pad is ever there, and every call
// is safe.
TEST_F(Pads, WithNothingAtHandEveryQueryReadsNoPad)
{
    ASSERT_EQ(1, LoadDirectInput());
    NoXInputDll noXInput;
    ASSERT_TRUE(noXInput.ok());
    EntryPatch<decltype(inputState.DirectInput8Create)> create(inputState.DirectInput8Create, &RefuseDirectInput);
    ASSERT_TRUE(create.ok());
    EXPECT_EQ(0, OpenPads());
    EXPECT_EQ(0, OpenPads()) << "asked again, it answers the same without trying anew";
    EXPECT_EQ(2, refusedXInputLoads);
    EXPECT_EQ(nullptr, padState.directInput);
    for (int frame = 0; frame < 5; ++frame)
        PollPads();
    for (int i = 0; i < kMaxPads; ++i) {
        EXPECT_EQ(0, PadConnected(i));
        EXPECT_STREQ("", PadName(i));
        EXPECT_EQ(0, PadButtonCount(i));
    }
    ReleasePads();
    ReleasePads();
}

}  // namespace
