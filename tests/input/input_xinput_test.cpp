// The input module with real X input: xdotool moves the X pointer, turns the
// wheel and presses buttons and keys while the test polls like the main loop
// does, or clicks while the test does not poll, to show that the buffered
// button events count every click. The window is visible and in the foreground, and the pointer stays
// over it, since that is where Wine delivers keys and mouse motion.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "input/input.h"
#include "input/internal/devices.h"
#include "input/input_test_support.h"
#include "core/app_state.h"

namespace {

const int kWindowX = 200;
const int kWindowY = 150;
const int kWindowWidth = 400;
const int kWindowHeight = 300;
const int kCentreX = kWindowX + kWindowWidth / 2;
const int kCentreY = kWindowY + kWindowHeight / 2;
// Every wait ends as soon as its condition holds; the limit only bounds a
// failing case, and leaves room for a busy machine.
const DWORD kPatienceMs = 15000;
// The wheel notch that marks the end of a centring move.
const int kMarkerNotch = 120;

struct Motion {
    long long x;
    long long y;
    long long z;
};

// Sends the release of a key or button that a case pressed, if the case
// stops before releasing it itself, so no later case starts with it held.
class HeldInput {
public:
    explicit HeldInput(const char* release) : release_(release) {}
    ~HeldInput()
    {
        if (held_)
            StartXdotool(release_);
    }
    int Press(const char* press)
    {
        held_ = StartXdotool(press) == 1;
        return held_ ? 1 : 0;
    }
    int Release()
    {
        held_ = false;
        return StartXdotool(release_);
    }
    // The release went out in a command of the case's own.
    void Forget() { held_ = false; }

private:
    const char* release_;
    bool held_ = false;
};

// Hands the window's key messages on for the keys' repeats, as the shell's
// window procedure does.
LRESULT CALLBACK KeyMessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TakeKeyMessage(message, lParam, GetMessageTime());
    return DefWindowProcA(window, message, wParam, lParam);
}

class RealInput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        appState.instance = GetModuleHandleA(NULL);
        window = CreateInputTestWindow(kWindowX, kWindowY, kWindowWidth, kWindowHeight, 1);
        if (window != NULL)
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeyMessageProc));
        initResult = InitInput(window);
        // Asked for once, as a scene does in SceneInit.
        GetKeyEventCount();
        ButtonPresses(MOUSE_BUTTON_LEFT);
        keyboardFocused = false;
        witnessOpen = false;
    }
    // The window is left to the process's end: destroying the foreground
    // window takes Wine two seconds on an X server without window manager.
    static void TearDownTestSuite()
    {
        delete witness;
        witness = NULL;
        delete keyWitness;
        keyWitness = NULL;
        ReleaseInput();
    }
    void SetUp() override
    {
        ASSERT_NE(HWND(NULL), window);
        ASSERT_EQ(0, initResult);
        ASSERT_TRUE(spy.ok());
        SetForegroundWindow(window);
        ASSERT_EQ(1, WaitFor([] { return PollMouse() == 1 && PollKeyboard() == 1; }));
        Motion ignored;
        ASSERT_EQ(1, CentrePointer(ignored));
        if (!keyboardFocused)
            keyboardFocused = TakeKeyboardFocus();
        ASSERT_TRUE(keyboardFocused) << "no key reached the window";
        if (!witnessOpen) {
            witness = new WitnessMouse;
            witnessOpen = witness->Open(window) == 1;
        }
        ASSERT_TRUE(witnessOpen) << "no witness mouse";
        if (keyWitness == NULL) {
            keyWitness = new WitnessKeyboard;
            keyWitnessOpen = keyWitness->Open(window) == 1;
        }
        ASSERT_TRUE(keyWitnessOpen) << "no witness keyboard";
        memset(&deviceSpy, 0, sizeof(deviceSpy));
    }

    // Waits, without polling the product's mouse, until the witness has seen
    // the given numbers of presses and releases of button since its last
    // Reset.
    static int WaitForWitness(int button, int presses, int releases)
    {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < kPatienceMs) {
            PumpTestMessages();
            if (!witness->Read())
                return 0;
            if (witness->presses[button] >= presses && witness->releases[button] >= releases)
                return witness->presses[button] == presses && witness->releases[button] == releases;
            Sleep(5);
        }
        return 0;
    }

    // One pass of the main loop's input side; mouse first, as there.
    static void Frame()
    {
        PumpTestMessages();
        PollMouse();
        PollKeyboard();
        motion.x += inputState.mouseSnapshot.deltaX;
        motion.y += inputState.mouseSnapshot.deltaY;
        motion.z += inputState.mouseSnapshot.deltaZ;
        Sleep(5);
    }

    template <typename Predicate> static int WaitFor(Predicate done)
    {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < kPatienceMs) {
            Frame();
            if (done())
                return 1;
        }
        return 0;
    }

    // Moves the pointer to the window's centre and then turns the wheel one
    // notch. X and Wine deliver the events in order, so once the notch has
    // arrived, all motion before it has arrived too: seen receives the totals
    // since the call began without the marker, and the totals start again
    // from zero.
    static int CentrePointer(Motion& seen)
    {
        char arguments[64];
        snprintf(arguments, sizeof(arguments), "mousemove %d %d click 4", kCentreX, kCentreY);
        motion = Motion{0, 0, 0};
        if (!StartXdotool(arguments))
            return 0;
        int done = WaitFor([] {
            POINT p;
            return motion.z >= kMarkerNotch && GetCursorPos(&p) && p.x == kCentreX && p.y == kCentreY;
        });
        seen = Motion{motion.x, motion.y, motion.z - kMarkerNotch};
        motion = Motion{0, 0, 0};
        return done;
    }

    // Without a window manager the X keyboard focus stays where the last
    // program put it: after a program in a Wine virtual desktop has ended,
    // keys no longer reach a new window on the X screen while the pointer's
    // motion still does. So the window takes the X focus, and a probe key
    // pressed after it in the same xdotool run, and again until a poll sees
    // it, shows that keys arrive.
    static bool TakeKeyboardFocus()
    {
        const int kProbe = 0x58;  // DIK_F12, which no case uses
        DWORD start = GetTickCount();
        while (GetTickCount() - start < kPatienceMs) {
            // Window 0 sends the keys through XTest, as a real keyboard would.
            StartXdotool("search --name \"^input test$\" windowfocus --sync keyup --window 0 F12 "
                         "keydown --window 0 F12");
            DWORD tryStart = GetTickCount();
            while (GetTickCount() - tryStart < 1000 && KeyDown(kProbe) == 0)
                Frame();
            if (KeyDown(kProbe) != 0) {
                StartXdotool("keyup F12");
                return WaitFor([&] { return KeyDown(kProbe) == 0; }) == 1;
            }
        }
        StartXdotool("keyup F12");
        return false;
    }

    // Waits, without polling the product's keyboard, until the witness has
    // seen key pressed and released the given numbers of times.
    static int WaitForKeyWitness(int key, int presses, int releases)
    {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < kPatienceMs) {
            PumpTestMessages();
            if (!keyWitness->Read())
                return 0;
            if (keyWitness->presses[key] >= presses && keyWitness->releases[key] >= releases)
                return keyWitness->presses[key] == presses && keyWitness->releases[key] == releases;
            Sleep(5);
        }
        return 0;
    }

    static WitnessMouse* witness;
    static bool witnessOpen;
    static WitnessKeyboard* keyWitness;
    static bool keyWitnessOpen;
    static HWND window;
    static int initResult;
    static bool keyboardFocused;
    static Motion motion;
    DeviceSpyGuard spy;
};

WitnessMouse* RealInput::witness = NULL;
bool RealInput::witnessOpen = false;
WitnessKeyboard* RealInput::keyWitness = NULL;
bool RealInput::keyWitnessOpen = false;
HWND RealInput::window = NULL;
int RealInput::initResult = -1;
bool RealInput::keyboardFocused = false;
Motion RealInput::motion;

struct KeyCase {
    const char* keysym;
    int code;
};

// The cursor block's arrows, not the keypad's (DIK 72, 80, 75, 77).
const KeyCase kKeys[] = {{"Up", 200}, {"Down", 208}, {"Left", 203}, {"Right", 205}, {"Escape", 1}};
const int kKeypadArrows[] = {72, 80, 75, 77};

// Each key is held until a poll has seen it down, and released only then.
TEST_F(RealInput, ArrowsAndEscapeArriveWithTheirKeyCodes)
{
    for (const KeyCase& key : kKeys) {
        SCOPED_TRACE(key.keysym);
        char press[64], release[64];
        snprintf(press, sizeof(press), "keydown %s", key.keysym);
        snprintf(release, sizeof(release), "keyup %s", key.keysym);
        HeldInput held(release);
        ASSERT_EQ(1, held.Press(press));
        int presses = 0;
        ASSERT_EQ(1, WaitFor([&] {
                      presses += KeyPressedOnce(key.code);
                      return KeyDown(key.code) != 0;
                  }));
        for (const KeyCase& other : kKeys)
            EXPECT_EQ(other.code == key.code ? 0x80u : 0u, KeyDown(other.code)) << other.keysym;
        for (int keypad : kKeypadArrows)
            EXPECT_EQ(0u, KeyDown(keypad)) << keypad;
        // Still held: more polls see it down and report no second press.
        for (int i = 0; i < 3; ++i) {
            Frame();
            EXPECT_EQ(0x80u, KeyDown(key.code));
            presses += KeyPressedOnce(key.code);
        }
        ASSERT_EQ(1, held.Release());
        ASSERT_EQ(1, WaitFor([&] {
                      presses += KeyPressedOnce(key.code);
                      return KeyDown(key.code) == 0;
                  }));
        EXPECT_EQ(1, presses);
        EXPECT_EQ(0, KeyPressedOnce(key.code));
    }
}

struct NamedKeyCase {
    const char* keysym;
    const char* name;
    // Under Wine a right Shift or Ctrl also holds its left twin down.
    const char* twin;
};

// X key names and the names KeyName must give for the code DirectInput
// reports: the table's codes checked against the platform's own scan codes.
// The keypad's 7 is sent as KP_Home, its key without Num Lock, since for
// KP_7 xdotool would turn Num Lock on first.
const NamedKeyCase kNamedKeys[] = {
    {"a", "A", NULL},
    {"z", "Z", NULL},
    {"1", "1", NULL},
    {"0", "0", NULL},
    {"space", "Space", NULL},
    {"Return", "Enter", NULL},
    {"Tab", "Tab", NULL},
    {"BackSpace", "Backspace", NULL},
    {"Shift_L", "Left Shift", NULL},
    {"Shift_R", "Right Shift", "Left Shift"},
    {"Control_L", "Left Ctrl", NULL},
    {"Control_R", "Right Ctrl", "Left Ctrl"},
    {"F5", "F5", NULL},
    {"F11", "F11", NULL},
    {"KP_Home", "Keypad 7", NULL},
    {"KP_Enter", "Keypad Enter", NULL},
    {"KP_Add", "Keypad +", NULL},
    {"KP_Divide", "Keypad /", NULL},
    {"Home", "Home", NULL},
    {"Prior", "Page Up", NULL},
    {"Next", "Page Down", NULL},
    {"Insert", "Insert", NULL},
    {"Delete", "Delete", NULL},
    {"minus", "-", NULL},
    {"bracketleft", "[", NULL},
    {"semicolon", ";", NULL},
    {"apostrophe", "'", NULL},
    {"grave", "`", NULL},
    {"backslash", "\\", NULL},
    {"slash", "/", NULL},
};

// The names of the keys down, in code order, each in quotes.
std::string NamesOfKeysDown()
{
    std::string names;
    for (int k = 0; k < 256; ++k)
        if (KeyDown(k) != 0)
            names += std::string(" '") + KeyName(k) + "'";
    return names;
}

// Each key is held until a poll sees it down; then only it (and its twin)
// is down, under its name, and KeyPressedOnce reports it once.
TEST_F(RealInput, KeysArriveUnderTheirNames)
{
    for (const NamedKeyCase& key : kNamedKeys) {
        SCOPED_TRACE(key.keysym);
        char press[64], release[64];
        snprintf(press, sizeof(press), "keydown %s", key.keysym);
        snprintf(release, sizeof(release), "keyup %s", key.keysym);
        const int code = KeyFromName(key.name);
        ASSERT_NE(0, code);
        HeldInput held(release);
        ASSERT_EQ(1, held.Press(press));
        ASSERT_EQ(1, WaitFor([&] { return KeyDown(code) != 0; })) << "down:" << NamesOfKeysDown();
        std::string expected = std::string(" '") + key.name + "'";
        if (key.twin != NULL) {
            std::string twin = std::string(" '") + key.twin + "'";
            expected = KeyFromName(key.twin) < code ? twin + expected : expected + twin;
            ASSERT_EQ(1, WaitFor([&] { return KeyDown(KeyFromName(key.twin)) != 0; }));
        }
        EXPECT_EQ(expected, NamesOfKeysDown());
        EXPECT_EQ(1, KeyPressedOnce(code));
        EXPECT_EQ(0, KeyPressedOnce(code));
        ASSERT_EQ(1, held.Release());
        ASSERT_EQ(1, WaitFor([&] { return NamesOfKeysDown().empty(); })) << "down:" << NamesOfKeysDown();
    }
}

// Released and pressed again while the polls go on but no query runs: the
// query after them reports no new press. The next release a query sees
// resets the latch.
TEST_F(RealInput, ReleaseAndPressBetweenQueriesIsNoNewPress)
{
    const int right = KEY_RIGHT;
    HeldInput held("keyup Right");
    ASSERT_EQ(1, held.Press("keydown Right"));
    ASSERT_EQ(1, WaitFor([&] { return KeyDown(right) != 0; }));
    EXPECT_EQ(1, KeyPressedOnce(right));
    ASSERT_EQ(1, held.Release());
    ASSERT_EQ(1, WaitFor([&] { return KeyDown(right) == 0; }));
    ASSERT_EQ(1, held.Press("keydown Right"));
    ASSERT_EQ(1, WaitFor([&] { return KeyDown(right) != 0; }));
    EXPECT_EQ(0, KeyPressedOnce(right));
    ASSERT_EQ(1, held.Release());
    ASSERT_EQ(1, WaitFor([&] { return KeyDown(right) == 0; }));
    EXPECT_EQ(0, KeyPressedOnce(right));
    ASSERT_EQ(1, held.Press("keydown Right"));
    ASSERT_EQ(1, WaitFor([&] { return KeyDown(right) != 0; }));
    EXPECT_EQ(1, KeyPressedOnce(right));
    ASSERT_EQ(1, held.Release());
    ASSERT_EQ(1, WaitFor([&] { return KeyDown(right) == 0; }));
}

struct MotionCase {
    int dx;
    int dy;
};

const MotionCase kMotions[] = {{40, 0}, {-40, 0}, {0, 30}, {0, -30}, {25, -25}};

// Right and towards the user are positive; the totals match the pointer's
// travel in pixels, the way out and, up to the centring's marker, the way
// back.
TEST_F(RealInput, RelativeMotionArrivesWithItsSignsAndSize)
{
    for (const MotionCase& m : kMotions) {
        SCOPED_TRACE(testing::Message() << m.dx << ", " << m.dy);
        char arguments[64];
        snprintf(arguments, sizeof(arguments), "mousemove_relative -- %d %d", m.dx, m.dy);
        ASSERT_EQ(1, StartXdotool(arguments));
        EXPECT_EQ(1, WaitFor([&] { return motion.x == m.dx && motion.y == m.dy; }))
            << "totals " << motion.x << ", " << motion.y;
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(kCentreX + m.dx, p.x);
        EXPECT_EQ(kCentreY + m.dy, p.y);
        EXPECT_EQ(0, motion.z);
        Motion back;
        ASSERT_EQ(1, CentrePointer(back));
        EXPECT_EQ(-m.dx, back.x);
        EXPECT_EQ(-m.dy, back.y);
        EXPECT_EQ(0, back.z);
    }
}

// Two notches each way; the centring's marker that follows shows that no
// further notch or motion came.
TEST_F(RealInput, WheelNotchesArriveAs120Each)
{
    const struct {
        const char* button;
        int perNotch;
    } notches[] = {{"4", 120}, {"5", -120}};
    for (const auto& n : notches) {
        SCOPED_TRACE(n.button);
        char arguments[64];
        snprintf(arguments, sizeof(arguments), "click --repeat 2 --delay 60 %s", n.button);
        ASSERT_EQ(1, StartXdotool(arguments));
        EXPECT_EQ(1, WaitFor([&] { return motion.z == 2 * n.perNotch; })) << "total " << motion.z;
        EXPECT_EQ(0, motion.x);
        EXPECT_EQ(0, motion.y);
        Motion after;
        ASSERT_EQ(1, CentrePointer(after));
        EXPECT_EQ(0, after.x);
        EXPECT_EQ(0, after.y);
        EXPECT_EQ(0, after.z);
    }
}

struct ButtonCase {
    const char* xButton;
    int left;
    int middle;
    int right;
};

// X numbers the buttons left 1, middle 2, right 3.
const ButtonCase kButtons[] = {{"1", 1, 0, 0}, {"2", 0, 1, 0}, {"3", 0, 0, 1}};

// Each button is held until a poll has seen it down, and released only then.
TEST_F(RealInput, ButtonsArriveInLeftMiddleRightOrder)
{
    for (const ButtonCase& b : kButtons) {
        SCOPED_TRACE(b.xButton);
        char press[32], release[32];
        snprintf(press, sizeof(press), "mousedown %s", b.xButton);
        snprintf(release, sizeof(release), "mouseup %s", b.xButton);
        HeldInput held(release);
        ASSERT_EQ(1, held.Press(press));
        const MouseSnapshot& s = inputState.mouseSnapshot;
        ASSERT_EQ(1, WaitFor([&] { return s.leftButton + s.middleButton + s.rightButton != 0; }));
        EXPECT_EQ(b.left, s.leftButton);
        EXPECT_EQ(b.middle, s.middleButton);
        EXPECT_EQ(b.right, s.rightButton);
        ASSERT_EQ(1, held.Release());
        ASSERT_EQ(1, WaitFor([&] { return s.leftButton + s.middleButton + s.rightButton == 0; }));
    }
}

struct ClickCase {
    const char* xButton;
    int button;
};

const ClickCase kClicks[] = {{"1", MOUSE_BUTTON_LEFT}, {"2", MOUSE_BUTTON_MIDDLE}, {"3", MOUSE_BUTTON_RIGHT}};

std::string Counts()
{
    char text[128];
    snprintf(text, sizeof(text), "presses %d %d %d %d, releases %d %d %d %d", ButtonPresses(0), ButtonPresses(1),
             ButtonPresses(2), ButtonPresses(3), ButtonReleases(0), ButtonReleases(1), ButtonReleases(2),
             ButtonReleases(3));
    return text;
}

// xdotool sends the press and the release at once, while the test does not
// poll: the state read never sees the button down, yet the one poll after
// the click counts one press and one release, and only that poll.
TEST_F(RealInput, ClickWithinOneFrameIsSeenExactlyOnce)
{
    ASSERT_EQ(1, inputState.mouseBuffered);
    for (const ClickCase& c : kClicks) {
        SCOPED_TRACE(c.xButton);
        ASSERT_EQ(1, PollMouse());
        ASSERT_EQ(1, witness->Reset());
        char arguments[32];
        snprintf(arguments, sizeof(arguments), "click %s", c.xButton);
        ASSERT_EQ(1, StartXdotool(arguments));
        ASSERT_EQ(1, WaitForWitness(c.button, 1, 1)) << "witness saw " << witness->presses[c.button] << " presses, "
                                                      << witness->releases[c.button] << " releases";
        ASSERT_EQ(1, PollMouse());
        for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) {
            EXPECT_EQ(b == c.button ? 1 : 0, ButtonPresses(b)) << Counts();
            EXPECT_EQ(b == c.button ? 1 : 0, ButtonReleases(b)) << Counts();
            EXPECT_EQ(0, ButtonDown(b));
        }
        EXPECT_EQ(0, inputState.mouseSnapshot.leftButton + inputState.mouseSnapshot.middleButton +
                         inputState.mouseSnapshot.rightButton);
        EXPECT_EQ(1, ButtonPressedOnce(c.button));
        EXPECT_EQ(0, ButtonPressedOnce(c.button));
        ASSERT_EQ(1, PollMouse());
        EXPECT_EQ(0, ButtonPresses(c.button)) << Counts();
        EXPECT_EQ(0, ButtonReleases(c.button)) << Counts();
        EXPECT_EQ(0, ButtonPressedOnce(c.button));
    }
}

// Three clicks between two polls count three presses and three releases;
// ButtonPressedOnce reports the frame once.
TEST_F(RealInput, SeveralClicksBetweenTwoPollsAreEachCounted)
{
    ASSERT_EQ(1, PollMouse());
    ASSERT_EQ(1, witness->Reset());
    ASSERT_EQ(1, StartXdotool("click --repeat 3 --delay 30 1"));
    ASSERT_EQ(1, WaitForWitness(MOUSE_BUTTON_LEFT, 3, 3));
    ASSERT_EQ(1, PollMouse());
    EXPECT_EQ(3, ButtonPresses(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(3, ButtonReleases(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(1, ButtonPressedOnce(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(0, ButtonPressedOnce(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(0, ButtonDown(MOUSE_BUTTON_LEFT));
}

// A button held over frames: one press in the frame it went down, one
// release in the frame it came up, nothing in between.
TEST_F(RealInput, HeldButtonIsPressedAndReleasedOnce)
{
    HeldInput held("mouseup 3");
    ASSERT_EQ(1, PollMouse());
    int presses = 0, releases = 0, reported = 0;
    auto count = [&] {
        presses += ButtonPresses(MOUSE_BUTTON_RIGHT);
        releases += ButtonReleases(MOUSE_BUTTON_RIGHT);
        reported += ButtonPressedOnce(MOUSE_BUTTON_RIGHT);
        reported += ButtonPressedOnce(MOUSE_BUTTON_RIGHT);
    };
    ASSERT_EQ(1, held.Press("mousedown 3"));
    ASSERT_EQ(1, WaitFor([&] {
                  count();
                  return ButtonDown(MOUSE_BUTTON_RIGHT) == 1;
              }));
    for (int i = 0; i < 3; ++i) {
        Frame();
        count();
    }
    EXPECT_EQ(1, presses);
    EXPECT_EQ(0, releases);
    EXPECT_EQ(1, inputState.mouseSnapshot.rightButton);
    ASSERT_EQ(1, held.Release());
    ASSERT_EQ(1, WaitFor([&] {
                  count();
                  return ButtonDown(MOUSE_BUTTON_RIGHT) == 0;
              }));
    EXPECT_EQ(1, presses);
    EXPECT_EQ(1, releases);
    EXPECT_EQ(1, reported);
}

// Held while the devices are taken back and given again: no press, since
// none happened while the window had the input, but the release counts once
// the state read shows the button down again. Wine fills a newly acquired
// mouse's buttons from the thread's key state (GetKeyState), which need not
// know of a press that went to no window of the thread: the state read may
// then show the button up until its release, and the release is no event of
// this acquisition either (2 of about 1,900 runs under load).
TEST_F(RealInput, ButtonHeldWhileTheInputIsRegainedIsNoPress)
{
    HeldInput held("mouseup 1");
    ASSERT_EQ(1, held.Press("mousedown 1"));
    ASSERT_EQ(1, WaitFor([] { return ButtonDown(MOUSE_BUTTON_LEFT) == 1; }));
    AcquireInput();
    UnacquireInput();
    AcquireInput();
    int presses = 0, releases = 0;
    const int seenDown = WaitFor([&] {
        presses += ButtonPresses(MOUSE_BUTTON_LEFT);
        return ButtonDown(MOUSE_BUTTON_LEFT) == 1;
    });
    EXPECT_EQ(0, presses);
    EXPECT_EQ(0, ButtonPressedOnce(MOUSE_BUTTON_LEFT));
    ASSERT_EQ(1, held.Release());
    ASSERT_EQ(1, WaitFor([&] {
                  presses += ButtonPresses(MOUSE_BUTTON_LEFT);
                  releases += ButtonReleases(MOUSE_BUTTON_LEFT);
                  return ButtonDown(MOUSE_BUTTON_LEFT) == 0;
              }));
    for (int i = 0; i < 3; ++i) {
        Frame();
        presses += ButtonPresses(MOUSE_BUTTON_LEFT);
        releases += ButtonReleases(MOUSE_BUTTON_LEFT);
    }
    EXPECT_EQ(0, presses);
    EXPECT_EQ(seenDown, releases) << "the state read showed the button down after the regain: " << seenDown;
    UnacquireInput();
}

// More events than the buffer holds (255 of them, under Wine) arrive
// between two polls. Wine keeps the oldest and drops the newest, with
// DI_BUFFEROVERFLOW; another platform may drop the oldest. Either way the
// button's state and its counts must agree afterwards, or it would be left
// up while held (or held while up, swallowing the next press as an echo).
//
// Here the right button goes down first, so the events Wine keeps of the
// left button's flood end on a release, while the last of the flood, a
// press, stays: the state read brings that press.
TEST_F(RealInput, OverflowedBufferLeavesCountsThatMatchTheState)
{
    const int clicks = kMouseBufferSize / 2 + 20;
    HeldInput left("mouseup 1");
    HeldInput right("mouseup 3");
    ASSERT_EQ(1, PollMouse());
    ASSERT_EQ(1, witness->Reset());
    ASSERT_EQ(1, right.Press("mousedown 3"));
    ASSERT_EQ(1, WaitForWitness(MOUSE_BUTTON_RIGHT, 1, 0));
    char arguments[64];
    snprintf(arguments, sizeof(arguments), "click --repeat %d --delay 1 1 mousedown 1", clicks);
    ASSERT_EQ(1, left.Press(arguments));
    ASSERT_EQ(1, WaitForWitness(MOUSE_BUTTON_LEFT, clicks + 1, clicks));
    ASSERT_EQ(1, PollMouse());
    EXPECT_LE(1, deviceSpy.overflows);
    EXPECT_EQ(1, ButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(ButtonReleases(MOUSE_BUTTON_LEFT) + 1, ButtonPresses(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_LE(ButtonPresses(MOUSE_BUTTON_LEFT), clicks + 1) << Counts();
    EXPECT_EQ(1, ButtonDown(MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(1, ButtonPresses(MOUSE_BUTTON_RIGHT)) << Counts();
    EXPECT_EQ(1, ButtonPressedOnce(MOUSE_BUTTON_LEFT));
    ASSERT_EQ(1, witness->Reset());
    ASSERT_EQ(1, left.Release());
    ASSERT_EQ(1, right.Release());
    ASSERT_EQ(1, WaitForWitness(MOUSE_BUTTON_LEFT, 0, 1));
    ASSERT_EQ(1, WaitForWitness(MOUSE_BUTTON_RIGHT, 0, 1));
    ASSERT_EQ(1, PollMouse());
    EXPECT_EQ(0, ButtonPresses(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(1, ButtonReleases(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(1, ButtonReleases(MOUSE_BUTTON_RIGHT)) << Counts();
    EXPECT_EQ(0, ButtonDown(MOUSE_BUTTON_LEFT));
}

// A release followed by more events than the buffer holds: a platform that
// drops the oldest events drops the release, and the state read must bring
// it, so that the next click counts again. (Wine keeps the release.)
TEST_F(RealInput, ReleaseBeforeAnOverflowIsNotLost)
{
    const int clicks = kMouseBufferSize / 2 + 20;
    HeldInput held("mouseup 1");
    ASSERT_EQ(1, held.Press("mousedown 1"));
    ASSERT_EQ(1, WaitFor([] { return ButtonDown(MOUSE_BUTTON_LEFT) == 1; }));
    ASSERT_EQ(1, witness->Reset());
    char arguments[64];
    snprintf(arguments, sizeof(arguments), "mouseup 1 click --repeat %d --delay 1 3", clicks);
    ASSERT_EQ(1, StartXdotool(arguments));
    held.Forget();
    ASSERT_EQ(1, WaitForWitness(MOUSE_BUTTON_RIGHT, clicks, clicks));
    ASSERT_EQ(1, witness->releases[MOUSE_BUTTON_LEFT]);
    ASSERT_EQ(1, PollMouse());
    EXPECT_LE(1, deviceSpy.overflows);
    EXPECT_EQ(0, ButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(0, ButtonPresses(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(1, ButtonReleases(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(ButtonPresses(MOUSE_BUTTON_RIGHT), ButtonReleases(MOUSE_BUTTON_RIGHT)) << Counts();
    EXPECT_LE(ButtonPresses(MOUSE_BUTTON_RIGHT), clicks) << Counts();

    ASSERT_EQ(1, witness->Reset());
    ASSERT_EQ(1, StartXdotool("click 1"));
    ASSERT_EQ(1, WaitForWitness(MOUSE_BUTTON_LEFT, 1, 1));
    ASSERT_EQ(1, PollMouse());
    EXPECT_EQ(1, ButtonPresses(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(1, ButtonReleases(MOUSE_BUTTON_LEFT)) << Counts();
}

// Opens the product's devices anew with the mouse refusing its buffer, and
// restores the usual ones afterwards, also when a case stops early.
class BufferlessMouse {
public:
    explicit BufferlessMouse(HWND window) : window_(window)
    {
        ReleaseInput();
        deviceSpy.fail[kSpyMouse][kSpySetProperty] = 1;
        result_ = InitInput(window);
        deviceSpy.fail[kSpyMouse][kSpySetProperty] = 0;
    }
    ~BufferlessMouse()
    {
        ReleaseInput();
        InitInput(window_);
    }
    int result() const { return result_; }

private:
    HWND window_;
    int result_;
};

// Without its buffer the mouse still runs on state reads: a held button is
// pressed and released once, the snapshot follows it, and a click within one
// frame, which no state read sees, is not counted.
TEST_F(RealInput, MouseWithoutItsBufferCountsOnlyWhatTheStateReadsSee)
{
    BufferlessMouse bufferless(window);
    ASSERT_EQ(0, bufferless.result());
    ASSERT_EQ(0, inputState.mouseBuffered);
    ASSERT_EQ(1, WaitFor([] { return PollMouse() == 1; }));
    HeldInput held("mouseup 1");
    int presses = 0, releases = 0, reported = 0;
    auto count = [&] {
        presses += ButtonPresses(MOUSE_BUTTON_LEFT);
        releases += ButtonReleases(MOUSE_BUTTON_LEFT);
        reported += ButtonPressedOnce(MOUSE_BUTTON_LEFT);
    };
    ASSERT_EQ(1, held.Press("mousedown 1"));
    ASSERT_EQ(1, WaitFor([&] {
                  count();
                  return inputState.mouseSnapshot.leftButton == 1;
              }));
    Frame();
    count();
    ASSERT_EQ(1, held.Release());
    ASSERT_EQ(1, WaitFor([&] {
                  count();
                  return inputState.mouseSnapshot.leftButton == 0;
              }));
    EXPECT_EQ(1, presses);
    EXPECT_EQ(1, releases);
    EXPECT_EQ(1, reported);

    ASSERT_EQ(1, witness->Reset());
    ASSERT_EQ(1, StartXdotool("click 1"));
    ASSERT_EQ(1, WaitForWitness(MOUSE_BUTTON_LEFT, 1, 1));
    ASSERT_EQ(1, PollMouse());
    EXPECT_EQ(0, ButtonPresses(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(0, ButtonReleases(MOUSE_BUTTON_LEFT)) << Counts();
    EXPECT_EQ(0, deviceSpy.calls[kSpyMouse][kSpyGetDeviceData]);
}

struct ButtonByteCase {
    unsigned char bytes[4];
    int left;
    int middle;
    int right;
};

// Any non-zero byte is a pressed button; the fourth button is not carried.
const ButtonByteCase kButtonBytes[] = {
    {{0x01, 0x00, 0x00, 0x00}, 1, 0, 0},
    {{0x00, 0x7F, 0x00, 0x00}, 0, 0, 1},
    {{0x00, 0x00, 0x80, 0x00}, 0, 1, 0},
    {{0x00, 0x00, 0x00, 0xFF}, 0, 0, 0},
    {{0xFF, 0x02, 0x40, 0x80}, 1, 1, 1},
};

TEST_F(RealInput, AnyNonZeroButtonByteCountsAsDown)
{
    for (const ButtonByteCase& c : kButtonBytes) {
        deviceSpy.overrideButtons = 1;
        memcpy(deviceSpy.buttons, c.bytes, 4);
        ASSERT_EQ(1, PollMouse());
        EXPECT_EQ(c.left, inputState.mouseSnapshot.leftButton);
        EXPECT_EQ(c.middle, inputState.mouseSnapshot.middleButton);
        EXPECT_EQ(c.right, inputState.mouseSnapshot.rightButton);
    }
}

// After UnacquireInput the platform no longer grants the devices; the next
// poll acquires by itself and reads again, without touching the flags.
TEST_F(RealInput, PollsAcquireAgainAfterTheDevicesWereUnacquired)
{
    AcquireInput();
    UnacquireInput();
    memset(&deviceSpy, 0, sizeof(deviceSpy));
    EXPECT_EQ(1, PollMouse());
    EXPECT_EQ(1, PollKeyboard());
    for (int d = 0; d < kSpyDeviceCount; ++d) {
        EXPECT_EQ(2, deviceSpy.calls[d][kSpyGetDeviceState]);
        EXPECT_EQ(1, deviceSpy.calls[d][kSpyAcquire]);
    }
    EXPECT_EQ(0, inputState.keyboardAcquired);
    EXPECT_EQ(0, inputState.mouseAcquired);
    EXPECT_EQ(1, PollMouse());
    EXPECT_EQ(1, PollKeyboard());
    EXPECT_EQ(3, deviceSpy.calls[kSpyMouse][kSpyGetDeviceState]);
    EXPECT_EQ(3, deviceSpy.calls[kSpyKeyboard][kSpyGetDeviceState]);
}

// The acquire succeeds but the second read fails: the state is cleared.
TEST_F(RealInput, SecondReadFailingClearsTheState)
{
    deviceSpy.fail[kSpyMouse][kSpyGetDeviceState] = 1;
    deviceSpy.fail[kSpyKeyboard][kSpyGetDeviceState] = 1;
    memset(inputState.keyState, 0x80, 256);
    MouseSnapshot held = {3, 4, 120, 1, 1, 1};
    inputState.mouseSnapshot = held;
    EXPECT_EQ(0, PollMouse());
    EXPECT_EQ(0, PollKeyboard());
    for (int d = 0; d < kSpyDeviceCount; ++d) {
        EXPECT_EQ(2, deviceSpy.calls[d][kSpyGetDeviceState]);
        EXPECT_EQ(1, deviceSpy.calls[d][kSpyAcquire]);
    }
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(0u, KeyDown(k)) << k;
    static const MouseSnapshot zero = {};
    EXPECT_EQ(0, memcmp(&zero, &inputState.mouseSnapshot, sizeof(zero)));
}

// Four taps of F and G's press, all between two polls: the one poll after
// them counts four presses and four releases of F and lists the nine
// events in the order they were typed. The state read sees only G down.
TEST_F(RealInput, FourPressesBetweenTwoPollsCountFourInOrder)
{
    ASSERT_EQ(1, PollKeyboard());
    ASSERT_EQ(1, keyWitness->Reset());
    HeldInput marker("keyup g");
    ASSERT_EQ(1, marker.Press("key --delay 30 f f f f keydown g"));
    ASSERT_EQ(1, WaitForKeyWitness(KEY_G, 1, 0)) << "witness saw F " << keyWitness->presses[KEY_F] << " times";
    ASSERT_EQ(4, keyWitness->presses[KEY_F]);
    ASSERT_EQ(1, PollKeyboard());
    EXPECT_EQ(4, KeyPresses(KEY_F));
    EXPECT_EQ(4, KeyReleases(KEY_F));
    EXPECT_EQ("F+ F- F+ F- F+ F- F+ F- G+", KeyEventText());
    EXPECT_EQ(0u, KeyDown(KEY_F));
    EXPECT_NE(0u, KeyDown(KEY_G));
    ASSERT_EQ(1, marker.Release());
    ASSERT_EQ(1, WaitFor([] { return KeyDown(KEY_G) == 0; }));
}

// A key held past the system's repeat delay repeats (X's autorepeat, seen
// by the window as WM_KEYDOWN with the previous-state bit): every repeat
// lies between the key's one press and its one release.
TEST_F(RealInput, HeldKeyRepeatsBetweenItsPressAndRelease)
{
    ASSERT_EQ(1, PollKeyboard());
    std::string seen;
    int repeats = 0;
    auto collect = [&] {
        std::string frame = KeyEventText();
        if (!frame.empty())
            seen += (seen.empty() ? "" : " ") + frame;
        repeats += KeyRepeats(KEY_F);
    };
    HeldInput held("keyup f");
    ASSERT_EQ(1, held.Press("keydown f"));
    ASSERT_EQ(1, WaitFor([&] {
                  collect();
                  return repeats >= 2;
              }))
        << "seen: " << seen;
    ASSERT_EQ(1, held.Release());
    ASSERT_EQ(1, WaitFor([&] {
                  collect();
                  return KeyDown(KEY_F) == 0 && seen.size() >= 3 && seen.compare(seen.size() - 3, 3, " F-") == 0;
              }))
        << "seen: " << seen;
    std::string expected = "F+";
    for (int i = 0; i < repeats; ++i)
        expected += " F*";
    expected += " F-";
    EXPECT_EQ(expected, seen);
}

// Clicks while the polls go on, some of them ending between a poll's state
// read and its event read: after every poll ButtonDown is what the presses
// and releases counted so far leave, never a press still shown after its
// release.
TEST_F(RealInput, ButtonDownAgreesWithTheCountsAfterEveryPoll)
{
    const int clicks = 40;
    ASSERT_EQ(1, PollMouse());
    ASSERT_EQ(1, StartXdotool("click --repeat 40 --delay 4 1"));
    int net = 0, presses = 0, disagreements = 0;
    ASSERT_EQ(1, WaitFor([&] {
                  net += ButtonPresses(MOUSE_BUTTON_LEFT) - ButtonReleases(MOUSE_BUTTON_LEFT);
                  presses += ButtonPresses(MOUSE_BUTTON_LEFT);
                  if (ButtonDown(MOUSE_BUTTON_LEFT) != net)
                      ++disagreements;
                  return presses >= clicks && net == 0;
              }))
        << "presses " << presses << ", net " << net;
    EXPECT_EQ(0, disagreements);
    EXPECT_EQ(clicks, presses);
    EXPECT_EQ(0, ButtonDown(MOUSE_BUTTON_LEFT));
}

}  // namespace
