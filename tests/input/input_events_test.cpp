// The frame's key and button events as the polls leave them, from scripted
// device reads: the spy answers GetDeviceState with a state of the case's own
// and GetDeviceData with its events, through the real devices' vtables. The
// window stays hidden; the platform is never asked for a read.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "input/input.h"
#include "input/internal/devices.h"
#include "input/input_test_support.h"
#include "core/app_state.h"

namespace {

const int kF = KEY_F;
const int kA = KEY_A;

class ScriptedInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = CreateInputTestWindow(0, 0, 64, 64, 0); }
    void SetUp() override
    {
        ASSERT_NE(HWND(NULL), window);
        ASSERT_TRUE(spy.ok());
        appState.instance = GetModuleHandleA(NULL);
        ASSERT_EQ(0, InitInput(window));
        ASSERT_EQ(1, SpyCoversProductDevices());
        // Asked for once, as a scene does in SceneInit.
        GetKeyEventCount();
        ButtonPresses(MOUSE_BUTTON_LEFT);
        for (int d = 0; d < kSpyDeviceCount; ++d) {
            deviceSpy.scriptState[d] = 1;
            deviceSpy.scriptEvents[d] = 1;
        }
        // The first reads take the devices as they are.
        ASSERT_EQ(1, PollKeyboard());
        ASSERT_EQ(1, PollMouse());
    }
    void TearDown() override { ReleaseInput(); }

    static void Key(int key, int down, DWORD time) { ScriptDeviceEvent(kSpyKeyboard, key, down, time); }
    static void Button(int button, int down, DWORD time)
    {
        ScriptDeviceEvent(kSpyMouse, DIMOFS_BUTTON0 + button, down, time);
    }

    static HWND window;
    DeviceSpyGuard spy;
};

HWND ScriptedInput::window = NULL;

struct KeyFrameCase {
    const char* name;
    // Events as "F+ F- A+" at 10 ms steps; the state read shows held down.
    const char* events;
    int overflow;
    std::vector<int> held;
    const char* listed;
    int presses;   // of F
    int releases;  // of F
};

// A scripted key's name is its KeyName.
void ScriptEvents(const char* events)
{
    DWORD time = 1000;
    for (const char* p = events; *p != '\0';) {
        const char* end = strchr(p, ' ');
        std::string word(p, end != NULL ? end - p : strlen(p));
        char sign = word.back();
        word.pop_back();
        ScriptDeviceEvent(kSpyKeyboard, KeyFromName(word.c_str()), sign == '+', time);
        time += 10;
        p = end != NULL ? end + 1 : p + strlen(p);
    }
}

const KeyFrameCase kKeyFrames[] = {
    {"four presses between two frames count four", "F+ F- F+ F- F+ F- F+ F-", 0, {},
     "F+ F- F+ F- F+ F- F+ F-", 4, 4},
    {"keys in the order they came", "A+ F+ A- F-", 0, {}, "A+ F+ A- F-", 1, 1},
    {"a press still held", "F+ F- F+", 0, {kF}, "F+ F- F+", 2, 1},
    {"a lost last press is made good from the state", "F+ F-", 1, {kF}, "F+ F- F+", 2, 1},
    {"a lost last release is made good from the state", "F+ F- F+", 1, {}, "F+ F- F+ F-", 2, 2},
    {"a press the buffer kept is not counted twice", "F+", 1, {kF}, "F+", 1, 0},
    {"an echoed press of a key already down is dropped", "F+ F+ F-", 0, {}, "F+ F-", 1, 1},
};

TEST_F(ScriptedInput, KeyEventsOfOneFrame)
{
    for (const KeyFrameCase& c : kKeyFrames) {
        SCOPED_TRACE(c.name);
        deviceSpy.eventCount[kSpyKeyboard] = 0;
        deviceSpy.eventsServed[kSpyKeyboard] = 0;
        ScriptEvents(c.events);
        deviceSpy.overflow[kSpyKeyboard] = c.overflow;
        memset(deviceSpy.keys, 0, sizeof(deviceSpy.keys));
        for (int k : c.held)
            deviceSpy.keys[k] = 0x80;
        ASSERT_EQ(1, PollKeyboard());
        EXPECT_EQ(c.listed, KeyEventText());
        EXPECT_EQ(c.presses, KeyPresses(kF));
        EXPECT_EQ(c.releases, KeyReleases(kF));
        // KeyDown stays the state read.
        EXPECT_EQ(c.held.empty() ? 0u : 0x80u, KeyDown(kF));
        // Every key up for the next case, taken as a fresh start.
        deviceSpy.eventCount[kSpyKeyboard] = 0;
        deviceSpy.eventsServed[kSpyKeyboard] = 0;
        memset(deviceSpy.keys, 0, sizeof(deviceSpy.keys));
        ClearKeyState();
        ASSERT_EQ(1, PollKeyboard());
        ASSERT_EQ(0, GetKeyEventCount());
    }
}

// Counted presses and the state latch answer apart: KeyPressedOnce still
// reports a held key once, however many presses a frame had.
TEST_F(ScriptedInput, PressCountsLeaveKeyPressedOnceAsItWas)
{
    ScriptEvents("F+ F- F+");
    deviceSpy.keys[kF] = 0x80;
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(2, KeyPresses(kF));
    EXPECT_EQ(1, KeyPressedOnce(kF));
    EXPECT_EQ(0, KeyPressedOnce(kF));
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(0, KeyPresses(kF));
    EXPECT_EQ("", KeyEventText());
    EXPECT_EQ(0, KeyPressedOnce(kF));
}

// A key held while the keyboard is taken anew is no press; its release is.
TEST_F(ScriptedInput, KeyHeldWhileTheInputIsRegainedIsNoPress)
{
    UnacquireInput();
    AcquireInput();
    deviceSpy.keys[kA] = 0x80;
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(0, KeyPresses(kA));
    EXPECT_EQ("", KeyEventText());
    deviceSpy.keys[kA] = 0;
    Key(kA, 0, 2000);
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(1, KeyReleases(kA));
    EXPECT_EQ("A-", KeyEventText());
}

// The window's repeats (WM_KEYDOWN with the previous-state bit) go among the
// keyboard's events by time; one after the release, or of a key that is up,
// is dropped; a first press's message is no repeat.
TEST_F(ScriptedInput, RepeatsArePlacedByTimeWhileTheKeyIsHeld)
{
    const LPARAM kRepeat = (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(KEY_F) << 16) | 1;
    const LPARAM kFirst = (static_cast<LPARAM>(KEY_F) << 16) | 1;
    const LPARAM kRepeatOfA = (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(KEY_A) << 16) | 1;
    Key(kF, 1, 1000);
    Key(kF, 0, 1600);
    TakeKeyMessage(WM_KEYDOWN, kFirst, 1000);
    TakeKeyMessage(WM_KEYDOWN, kRepeat, 1500);
    TakeKeyMessage(WM_SYSKEYDOWN, kRepeat, 1550);
    TakeKeyMessage(WM_KEYDOWN, kRepeatOfA, 1560);
    TakeKeyMessage(WM_KEYUP, kRepeat, 1570);
    TakeKeyMessage(WM_KEYDOWN, kRepeat, 1700);
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ("F+ F* F* F-", KeyEventText());
    EXPECT_EQ(2, KeyRepeats(kF));
    EXPECT_EQ(0, KeyRepeats(kA));
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(0, KeyRepeats(kF));
}

// The extended-key flag of the message gives DirectInput's code with 0x80
// added: the cursor block's Up, not the keypad's 8.
TEST_F(ScriptedInput, ExtendedKeysRepeatUnderTheirOwnCodes)
{
    const LPARAM kUpRepeat = (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 24) |
                             (static_cast<LPARAM>(KEY_UP & 0x7F) << 16) | 1;
    deviceSpy.keys[KEY_UP] = 0x80;
    Key(KEY_UP, 1, 1000);
    TakeKeyMessage(WM_KEYDOWN, kUpRepeat, 1500);
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(1, KeyRepeats(KEY_UP));
    EXPECT_EQ(0, KeyRepeats(KEY_UP & 0x7F));
}

// More events than one frame lists: the list stops at its capacity, the
// counts go on.
TEST_F(ScriptedInput, CountsGoOnPastTheListsEnd)
{
    const int presses = kKeyBufferSize / 2 + 10;
    for (int i = 0; i < presses; ++i) {
        Key(kF, 1, 1000 + 2 * i);
        Key(kF, 0, 1001 + 2 * i);
    }
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(presses, KeyPresses(kF));
    EXPECT_EQ(presses, KeyReleases(kF));
    EXPECT_EQ(kKeyBufferSize, GetKeyEventCount());
    EXPECT_EQ(KEY_RELEASE, GetKeyEvent(kKeyBufferSize - 1).action);
    EXPECT_EQ(0, GetKeyEvent(kKeyBufferSize).key);
    EXPECT_EQ(0, GetKeyEvent(-1).key);
}

TEST_F(ScriptedInput, KeyQueriesOutsideTheCodesReadZero)
{
    ScriptEvents("F+ F-");
    ASSERT_EQ(1, PollKeyboard());
    const int outside[] = {-1, 256, INT_MIN, INT_MAX};
    for (int k : outside) {
        EXPECT_EQ(0, KeyPresses(k)) << k;
        EXPECT_EQ(0, KeyReleases(k)) << k;
        EXPECT_EQ(0, KeyRepeats(k)) << k;
    }
}

// A failed read clears the frame's events with the keys; the next good read
// takes the keys as it finds them.
TEST_F(ScriptedInput, FailedReadClearsTheEvents)
{
    ScriptEvents("F+");
    deviceSpy.keys[kF] = 0x80;
    ASSERT_EQ(1, PollKeyboard());
    ASSERT_EQ(1, KeyPresses(kF));
    deviceSpy.scriptState[kSpyKeyboard] = 0;
    deviceSpy.fail[kSpyKeyboard][kSpyGetDeviceState] = 1;
    EXPECT_EQ(0, PollKeyboard());
    EXPECT_EQ(0, KeyPresses(kF));
    EXPECT_EQ(0, GetKeyEventCount());
    deviceSpy.fail[kSpyKeyboard][kSpyGetDeviceState] = 0;
    deviceSpy.scriptState[kSpyKeyboard] = 1;
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(0, KeyPresses(kF));
    EXPECT_EQ(0x80u, KeyDown(kF));
}

struct ButtonFrameCase {
    const char* name;
    unsigned char stateByte;  // the left button in the state read
    int events[4];            // 1 press, 0 release, -1 none
    int down;
    int presses;
    int releases;
};

// The state is read before the buffer: events that came between the two
// reads decide, so ButtonDown agrees with the counts.
const ButtonFrameCase kButtonFrames[] = {
    {"a click that ends between the two reads", 0x80, {1, 0, -1, -1}, 0, 1, 1},
    {"a press that comes between the two reads", 0x00, {1, -1, -1, -1}, 1, 1, 0},
    {"a press and a click after it", 0x80, {1, 0, 1, -1}, 1, 2, 1},
    {"no event", 0x00, {-1, -1, -1, -1}, 0, 0, 0},
};

TEST_F(ScriptedInput, ButtonDownIsTheStateAfterTheFramesLastEvent)
{
    for (const ButtonFrameCase& c : kButtonFrames) {
        SCOPED_TRACE(c.name);
        deviceSpy.eventCount[kSpyMouse] = 0;
        deviceSpy.eventsServed[kSpyMouse] = 0;
        for (int i = 0; i < 4 && c.events[i] >= 0; ++i)
            Button(MOUSE_BUTTON_LEFT, c.events[i], 1000 + 10 * i);
        deviceSpy.mouse.rgbButtons[MOUSE_BUTTON_LEFT] = c.stateByte;
        ASSERT_EQ(1, PollMouse());
        EXPECT_EQ(c.down, ButtonDown(MOUSE_BUTTON_LEFT));
        EXPECT_EQ(c.presses, ButtonPresses(MOUSE_BUTTON_LEFT));
        EXPECT_EQ(c.releases, ButtonReleases(MOUSE_BUTTON_LEFT));
        // The snapshot stays the state read, as the demo's readout shows it.
        EXPECT_EQ(c.stateByte != 0 ? 1 : 0, inputState.mouseSnapshot.leftButton);
        // The next frame reads the button as the events left it: nothing new.
        deviceSpy.eventCount[kSpyMouse] = 0;
        deviceSpy.eventsServed[kSpyMouse] = 0;
        deviceSpy.mouse.rgbButtons[MOUSE_BUTTON_LEFT] = static_cast<unsigned char>(c.down ? 0x80 : 0);
        ASSERT_EQ(1, PollMouse());
        EXPECT_EQ(c.down, ButtonDown(MOUSE_BUTTON_LEFT));
        EXPECT_EQ(0, ButtonPresses(MOUSE_BUTTON_LEFT));
        EXPECT_EQ(0, ButtonReleases(MOUSE_BUTTON_LEFT));
        // Up again for the next case.
        if (c.down) {
            Button(MOUSE_BUTTON_LEFT, 0, 2000);
            deviceSpy.mouse.rgbButtons[MOUSE_BUTTON_LEFT] = 0;
            ASSERT_EQ(1, PollMouse());
        }
    }
}

// A program that never asks for key events has its keyboard read by state
// alone, as the demo's; once asked, the next poll lets the events gathered
// before go unread and counts from there.
TEST_F(ScriptedInput, KeyboardBufferIsReadOnlyOnceAsked)
{
    inputState.keyEventsWanted = 0;
    ReleaseInput();
    ASSERT_EQ(0, InitInput(window));
    deviceSpy.calls[kSpyKeyboard][kSpyGetDeviceData] = 0;
    ScriptEvents("F+ F-");
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(0, deviceSpy.calls[kSpyKeyboard][kSpyGetDeviceData]);
    EXPECT_EQ(0, KeyPresses(kF));
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(2, deviceSpy.calls[kSpyKeyboard][kSpyGetDeviceData]) << "the flush and one read";
    EXPECT_EQ(0, KeyPresses(kF));
    Key(kF, 1, 3000);
    deviceSpy.keys[kF] = 0x80;
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(1, KeyPresses(kF));
    EXPECT_EQ("F+", KeyEventText());
}

// A program that never asks for the buttons has its mouse read by state
// alone, as the demo's; once asked, the next poll lets the events gathered
// before go unread and counts by the state, and the polls after it count
// every click, also one shorter than a frame.
TEST_F(ScriptedInput, MouseBufferIsReadOnlyOnceAsked)
{
    inputState.buttonEventsWanted = 0;
    ReleaseInput();
    ASSERT_EQ(0, InitInput(window));
    deviceSpy.calls[kSpyMouse][kSpyGetDeviceData] = 0;
    Button(MOUSE_BUTTON_LEFT, 1, 1000);
    Button(MOUSE_BUTTON_LEFT, 0, 1010);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(1, PollMouse());
    EXPECT_EQ(0, deviceSpy.calls[kSpyMouse][kSpyGetDeviceData]);
    EXPECT_EQ(0, ButtonPresses(MOUSE_BUTTON_LEFT)) << "a click between state reads is not seen";
    deviceSpy.mouse.rgbButtons[MOUSE_BUTTON_LEFT] = 0x80;
    ASSERT_EQ(1, PollMouse());
    EXPECT_EQ(1, deviceSpy.calls[kSpyMouse][kSpyGetDeviceData]) << "the flush alone";
    EXPECT_EQ(1, ButtonPresses(MOUSE_BUTTON_LEFT)) << "the first poll counts by the state";
    EXPECT_EQ(1, ButtonDown(MOUSE_BUTTON_LEFT));
    Button(MOUSE_BUTTON_LEFT, 0, 2000);
    Button(MOUSE_BUTTON_LEFT, 1, 2010);
    Button(MOUSE_BUTTON_LEFT, 0, 2020);
    Button(MOUSE_BUTTON_LEFT, 1, 2030);
    ASSERT_EQ(1, PollMouse());
    EXPECT_EQ(2, deviceSpy.calls[kSpyMouse][kSpyGetDeviceData]);
    EXPECT_EQ(2, ButtonPresses(MOUSE_BUTTON_LEFT)) << "from the events";
    EXPECT_EQ(2, ButtonReleases(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(1, ButtonDown(MOUSE_BUTTON_LEFT));
}

// A keyboard that refuses its buffer is read by state alone: the changes
// between two reads are its events, and no press shorter than a frame is
// seen.
TEST(ScriptedInputWithoutBuffer, KeyboardRefusingItsBufferCountsStateChanges)
{
    HWND window = CreateInputTestWindow(0, 0, 64, 64, 0);
    ASSERT_NE(HWND(NULL), window);
    DeviceSpyGuard spy;
    ASSERT_TRUE(spy.ok());
    appState.instance = GetModuleHandleA(NULL);
    deviceSpy.fail[kSpyKeyboard][kSpySetProperty] = 1;
    ASSERT_EQ(0, InitInput(window));
    EXPECT_EQ(0, inputState.keyboardBuffered);
    deviceSpy.scriptState[kSpyKeyboard] = 1;
    GetKeyEventCount();
    ASSERT_EQ(1, PollKeyboard());
    deviceSpy.keys[KEY_F] = 0x80;
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(1, KeyPresses(KEY_F));
    EXPECT_EQ("F+", KeyEventText());
    deviceSpy.keys[KEY_F] = 0;
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(1, KeyReleases(KEY_F));
    EXPECT_EQ(0, deviceSpy.calls[kSpyKeyboard][kSpyGetDeviceData]);
    ReleaseInput();
}

}  // namespace
