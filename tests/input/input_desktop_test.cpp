// The pointer's position, the cursor's modes, text typed and the clipboard,
// with real X input on a visible window whose procedure hands its messages
// on as the shell's does: xdotool moves the pointer and types, xclip sets
// and reads X's CLIPBOARD selection, which Wine bridges to the clipboard.
// Every wait ends as soon as its state holds and fails with what was seen.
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
const int kWidth = 400;
const int kHeight = 300;
const DWORD kPatienceMs = 15000;

LRESULT CALLBACK ShellLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (TakeCursorMessage(window, message, wParam, lParam))
        return TRUE;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        TakeKeyMessage(message, lParam, GetMessageTime());
    return DefWindowProcA(window, message, wParam, lParam);
}

// A class without a cursor of its own, as the shell's.
HWND CreateShellLikeWindow(const char* title, int x, int y)
{
    static const char* const kClass = "InputDesktopWindow";
    WNDCLASSEXA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ShellLikeProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = kClass;
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, kClass, title, WS_POPUP | WS_VISIBLE, x, y, kWidth, kHeight, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    if (window != NULL) {
        SetForegroundWindow(window);
        UpdateWindow(window);
    }
    return window;
}

// One pass of the shell's loop: every waiting message through the shell's
// own pump, then the frame's polls.
void Frame()
{
    MSG message;
    while (DispatchNextMessage(message)) {
    }
    PollMouse();
    PollKeyboard();
    Sleep(5);
}

template <typename Predicate> int WaitFor(Predicate done)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kPatienceMs) {
        Frame();
        if (done())
            return 1;
    }
    return 0;
}

int ShowCount()
{
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
}

class DesktopInput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        appState.instance = GetModuleHandleA(NULL);
        window = CreateShellLikeWindow("input desktop", kWindowX, kWindowY);
        appState.window = window;
        // As the shell's start-up leaves it: hidden once.
        ShowCursor(FALSE);
        appState.cursorShown = 0;
        initResult = InitInput(window);
        GetKeyEventCount();
    }
    static void TearDownTestSuite() { ReleaseInput(); }
    void SetUp() override
    {
        ASSERT_NE(HWND(NULL), window);
        ASSERT_EQ(0, initResult);
        SetForegroundWindow(window);
        ASSERT_EQ(1, WaitFor([] { return GetForegroundWindow() == window && PollKeyboard() == 1; }));
        if (!keyboardFocused)
            keyboardFocused = TakeKeyboardFocus();
        ASSERT_TRUE(keyboardFocused) << "no key reached the window";
    }
    void TearDown() override
    {
        SetCursorMode(CURSOR_HIDDEN);
        EnableTextInput(0);
    }

    // Without a window manager X's keyboard focus stays where the last
    // program left it; the window takes it, and a probe key shows that key
    // messages arrive (F12 through the window's WM_KEYDOWN, seen by the
    // keyboard as well).
    static bool TakeKeyboardFocus()
    {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < kPatienceMs) {
            StartXdotool("search --name \"^input desktop$\" windowfocus --sync key --window 0 F12");
            DWORD tryStart = GetTickCount();
            int pressed = 0;
            while (GetTickCount() - tryStart < 1000 && !pressed) {
                Frame();
                pressed = KeyPresses(KEY_F12);
            }
            if (pressed)
                return true;
        }
        return false;
    }

    static int PointerTo(int clientX, int clientY)
    {
        char arguments[64];
        snprintf(arguments, sizeof(arguments), "mousemove %d %d", kWindowX + clientX, kWindowY + clientY);
        return StartXdotool(arguments);
    }

    // Text accumulated from the frames until it is as long as expected.
    static std::string TypedUntil(size_t length)
    {
        std::string typed;
        WaitFor([&] {
            typed += GetTypedText();
            return typed.size() >= length;
        });
        return typed;
    }

    static HWND window;
    static int initResult;
    static bool keyboardFocused;
};

HWND DesktopInput::window = NULL;
int DesktopInput::initResult = -1;
bool DesktopInput::keyboardFocused = false;

struct PointCase {
    int x;
    int y;
};

const PointCase kCornersAndCentre[] = {{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1},
                                       {kWidth / 2, kHeight / 2}};

// The client area's pixels from (0, 0) at the top left to one less than
// its size at the bottom right.
TEST_F(DesktopInput, PositionAtTheCornersAndTheCentre)
{
    for (const PointCase& c : kCornersAndCentre) {
        ASSERT_EQ(1, PointerTo(c.x, c.y));
        int x = -1, y = -1;
        EXPECT_EQ(1, WaitFor([&] { return GetCursorPosition(x, y) == 1 && x == c.x && y == c.y; }))
            << "expected (" << c.x << ", " << c.y << "), seen (" << x << ", " << y << ")";
    }
}

// After a resize the far corner moves with the client area.
TEST_F(DesktopInput, PositionFollowsAResize)
{
    const int width = kWidth + 120, height = kHeight + 80;
    ASSERT_TRUE(SetWindowPos(window, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER));
    ASSERT_EQ(1, PointerTo(width - 1, height - 1));
    int x = -1, y = -1;
    EXPECT_EQ(1, WaitFor([&] { return GetCursorPosition(x, y) == 1 && x == width - 1 && y == height - 1; }))
        << "seen (" << x << ", " << y << ")";
    SetWindowPos(window, NULL, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
}

// While another window has the user there is no position, and the numbers
// given are left alone.
TEST_F(DesktopInput, NoPositionWhileInactive)
{
    HWND other = CreateShellLikeWindow("input desktop other", kWindowX + 450, kWindowY);
    ASSERT_NE(HWND(NULL), other);
    ASSERT_EQ(1, WaitFor([&] { return GetForegroundWindow() == other; }));
    int x = -7, y = -9;
    EXPECT_EQ(0, GetCursorPosition(x, y));
    EXPECT_EQ(-7, x);
    EXPECT_EQ(-9, y);
    DestroyWindow(other);
}

// The show count moves by one step per change and cursorShown says which
// side of it the cursor is on, in each mode after a move over the client
// area; a shown cursor is the arrow there.
TEST_F(DesktopInput, CursorModesKeepCursorShownTruthful)
{
    struct ModeCase {
        int mode;
        int shown;
    } cases[] = {{CURSOR_SHOWN, 1}, {CURSOR_HIDDEN, 0}, {CURSOR_CAPTURED, 0}, {CURSOR_SHOWN, 1}, {CURSOR_HIDDEN, 0}};
    ASSERT_EQ(1, PointerTo(10, 10));
    ASSERT_EQ(1, WaitFor([] { return appState.cursorShown == 0; }));
    const int hiddenCount = ShowCount();
    ASSERT_LT(hiddenCount, 0);
    int step = 0;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        SetCursorMode(c.mode);
        EXPECT_EQ(c.mode, GetCursorMode());
        ++step;
        ASSERT_EQ(1, PointerTo(20 + 10 * step, 20 + 10 * step));
        int x = 0, y = 0;
        ASSERT_EQ(1, WaitFor([&] { return GetCursorPosition(x, y) == 1 && x == 20 + 10 * step; }));
        EXPECT_EQ(c.shown, appState.cursorShown);
        EXPECT_EQ(c.shown ? hiddenCount + 1 : hiddenCount, ShowCount());
        CURSORINFO info;
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetCursorInfo(&info));
        EXPECT_EQ(c.shown ? 1 : 0, (info.flags & CURSOR_SHOWING) != 0 ? 1 : 0);
        if (c.mode == CURSOR_SHOWN) {
            SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            EXPECT_EQ(LoadCursor(NULL, IDC_ARROW), GetCursor());
        }
    }
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string RectText(const RECT& r)
{
    char text[64];
    snprintf(text, sizeof(text), "(%ld, %ld)-(%ld, %ld)", (long)r.left, (long)r.top, (long)r.right,
             (long)r.bottom);
    return text;
}

// Captured, the cursor is held in the client area: the clip rectangle is
// the client's on the screen, a move beyond the window stops at its edge,
// another window taking the user lets it go, and leaving the mode too.
TEST_F(DesktopInput, CapturedCursorIsHeldInTheClientArea)
{
    const RECT client = {kWindowX, kWindowY, kWindowX + kWidth, kWindowY + kHeight};
    RECT clip;
    SetCursorMode(CURSOR_CAPTURED);
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_TRUE(SameRect(client, clip)) << RectText(clip);
    ASSERT_EQ(1, StartXdotool("mousemove 5 5"));
    POINT point = {0, 0};
    EXPECT_EQ(1, WaitFor([&] {
                  GetCursorPos(&point);
                  return point.x == kWindowX && point.y == kWindowY;
              }))
        << "the pointer at (" << point.x << ", " << point.y << ")";

    HWND other = CreateShellLikeWindow("input desktop other", kWindowX + 450, kWindowY);
    ASSERT_NE(HWND(NULL), other);
    ASSERT_EQ(1, WaitFor([&] { return GetForegroundWindow() == other; }));
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_FALSE(SameRect(client, clip)) << RectText(clip);
    DestroyWindow(other);
    // Back again: the user's first move over the window holds it again.
    SetForegroundWindow(window);
    ASSERT_EQ(1, WaitFor([] { return GetForegroundWindow() == window; }));
    ASSERT_EQ(1, PointerTo(kWidth / 2, kHeight / 2));
    EXPECT_EQ(1, WaitFor([&] { return GetClipCursor(&clip) && SameRect(client, clip); })) << RectText(clip);

    SetCursorMode(CURSOR_HIDDEN);
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_FALSE(SameRect(client, clip)) << RectText(clip);
}

// Characters beyond the US keymap are bound, one at a time, to the Menu
// key's keycode (135) before xdotool types them, and the key is given back
// afterwards. Left to itself xdotool binds such a character to a spare
// keycode only for the moment of its press and unbinds it at once, and Wine,
// which looks the character up when it handles the press, may already find
// it gone: whether it arrived would depend on speed. A keycode that was
// empty when Wine started does not do either: Wine keeps the keys it found
// then, and drops presses of keycodes that had no key.
const char kSpareKeycode[] = "135";

// Runs xmodmap with one expression, and waits for it to end.
int RunXmodmap(const std::string& expression)
{
    char done[64];
    snprintf(done, sizeof(done), "/tmp/walkdemo-xmodmap-%lu", (unsigned long)GetCurrentProcessId());
    std::string command = "/bin/sh -c \"/usr/bin/xmodmap -e '" + expression + "' && touch " + done + "\"";
    std::string windowsDone = std::string("Z:") + done;
    DeleteFileA(windowsDone.c_str());
    if (!StartUnixCommand(command.c_str()))
        return 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kPatienceMs) {
        Frame();
        if (GetFileAttributesA(windowsDone.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileA(windowsDone.c_str());
            return 1;
        }
    }
    return 0;
}

// The length in bytes of the UTF-8 character that starts with lead.
size_t CharacterLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

unsigned int CodePoint(const char* bytes, size_t length)
{
    static const unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned int code = static_cast<unsigned char>(bytes[0]) & kLeadMask[length];
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return code;
}

// Has xdotool type text, a run of ASCII at a time and each other character
// alone once bound; the frames' texts joined, as far as they came.
std::string TypeAndRead(const char* text)
{
    std::string typed;
    size_t at = 0, length = strlen(text);
    while (at < length) {
        size_t run = 0;
        while (at + run < length && static_cast<unsigned char>(text[at + run]) < 0x80)
            ++run;
        if (run == 0) {
            run = CharacterLength(static_cast<unsigned char>(text[at]));
            char keysym[16];
            snprintf(keysym, sizeof(keysym), "U%04X", CodePoint(text + at, run));
            if (!RunXmodmap(std::string("keycode ") + kSpareKeycode + " = " + keysym))
                return typed + " (xmodmap failed)";
        }
        std::string command = "/usr/bin/xdotool type --delay 20 \"" + std::string(text + at, run) + "\"";
        if (!StartUnixCommand(command.c_str()))
            return typed + " (xdotool failed)";
        size_t want = at + run;
        WaitFor([&] {
            typed += GetTypedText();
            return typed.size() >= want;
        });
        if (typed.size() < want)
            return typed;
        at += run;
    }
    RunXmodmap(std::string("keycode ") + kSpareKeycode + " = Menu NoSymbol Menu");
    return typed;
}

struct TypeCase {
    const char* name;
    const char* text;
};

const TypeCase kTexts[] = {
    {"ASCII", "Walk 42, then stop!"},
    {"accented Latin letters", "déjà vu, Ærøskøbing, ÿ"},
    {"a character outside the BMP", "a\xF0\x9D\x84\x9E" "b"},  // U+1D11E between a and b
};

// Each text typed; the frames' texts joined give it back exactly.
TEST_F(DesktopInput, TypedTextArrivesAsUtf8)
{
    EnableTextInput(1);
    for (const TypeCase& c : kTexts) {
        SCOPED_TRACE(c.name);
        Frame();
        EXPECT_EQ(c.text, TypeAndRead(c.text));
    }
}

// Backspace, Enter and Tab are keys, not text.
TEST_F(DesktopInput, ControlKeysAreLeftOutOfTheText)
{
    EnableTextInput(1);
    Frame();
    ASSERT_EQ(1, StartXdotool("key --delay 20 x BackSpace Return Tab y"));
    EXPECT_EQ("xy", TypedUntil(2));
}

// A held key's repeats are typed too: held until three of its characters
// came, then released, and every character is that key's.
TEST_F(DesktopInput, HeldKeyRepeatsInTheText)
{
    EnableTextInput(1);
    Frame();
    ASSERT_EQ(1, StartXdotool("keydown z"));
    std::string typed = TypedUntil(3);
    StartXdotool("keyup z");
    ASSERT_EQ(1, WaitFor([] { return KeyDown(KEY_Z) == 0; }));
    Frame();
    typed += GetTypedText();
    EXPECT_LE(3u, typed.size());
    EXPECT_EQ(std::string(typed.size(), 'z'), typed);
}

// Without text asked for the keys still arrive, and no text.
TEST_F(DesktopInput, NoTextUnlessAskedFor)
{
    ASSERT_EQ(0, GetTextInputEnabled());
    std::string typed;
    int presses = 0;
    ASSERT_EQ(1, StartXdotool("key --delay 20 q"));
    ASSERT_EQ(1, WaitFor([&] {
        typed += GetTypedText();
        presses += KeyPresses(KEY_Q);
        return presses == 1 && KeyDown(KEY_Q) == 0;
    }));
    EXPECT_EQ("", typed);
}

std::string ReadUnixFile(const char* unixPath)
{
    std::string windowsPath = std::string("Z:") + unixPath;
    FILE* file = fopen(windowsPath.c_str(), "rb");
    if (file == NULL)
        return "";
    std::string text;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}

const char kClipboardText[] = "Grüße \xF0\x9F\x98\x80 from X";  // with U+1F600

// X's CLIPBOARD set by xclip reads back exactly, also cut short at a whole
// character; and the program's text reaches X exactly.
TEST_F(DesktopInput, ClipboardTextToAndFromX)
{
    std::string command = std::string("/bin/sh -c \"printf '%s' '") + kClipboardText +
                          "' | /usr/bin/xclip -selection clipboard -i\"";
    ASSERT_EQ(1, StartUnixCommand(command.c_str()));
    char buffer[64] = "";
    int length = 0;
    EXPECT_EQ(1, WaitFor([&] {
                  length = GetClipboardText(buffer, sizeof(buffer));
                  return strcmp(buffer, kClipboardText) == 0;
              }))
        << "read \"" << buffer << "\"";
    EXPECT_EQ(static_cast<int>(strlen(kClipboardText)), length);
    // "Grüße " is 8 bytes and the emoji 4: 10 bytes hold "Grüße " alone.
    char small[10];
    EXPECT_EQ(static_cast<int>(strlen(kClipboardText)), GetClipboardText(small, sizeof(small)));
    EXPECT_STREQ("Grüße ", small);

    const char kOut[] = "Ünïcödé ✓ \xF0\x9F\x98\x80 to X";
    ASSERT_EQ(1, SetClipboardText(kOut));
    char path[64];
    snprintf(path, sizeof(path), "/tmp/walkdemo-clipboard-%lu.txt", (unsigned long)GetCurrentProcessId());
    std::string seen;
    EXPECT_EQ(1, WaitFor([&] {
                  std::string read = std::string("/bin/sh -c \"/usr/bin/xclip -selection clipboard -o > ") + path +
                                     ".part && mv " + path + ".part " + path + "\"";
                  StartUnixCommand(read.c_str());
                  Sleep(50);
                  seen = ReadUnixFile(path);
                  return seen == kOut;
              }))
        << "X read \"" << seen << "\"";
    DeleteFileA((std::string("Z:") + path).c_str());
}

}  // namespace
