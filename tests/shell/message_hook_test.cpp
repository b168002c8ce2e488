// The scene's message hook on a real main window, fed to a platform back end
// written the way immediate-mode GUI back ends are: one handler that takes
// the window's messages into its own input record, answers "handled" only
// for the cursor it sets, and is called first thing from the window
// procedure. The shell's own handling is recorded once without a hook and
// once with it, and compared whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "shell/runtime.h"
#include "shell/internal/window.h"
#include "shell_test_support.h"
#include "support/import_patch.h"

namespace {

// ---- The back end, as such a library ships it.

struct GuiIo {
    int mouseX = -1;
    int mouseY = -1;
    bool mouseDown[3] = {false, false, false};
    int wheel = 0;
    bool focused = false;
    std::vector<UINT> seen;
    int cursorsSet = 0;
};
GuiIo guiIo;
bool guiWantsCursor = true;

// Answers non-zero for a message it consumed, as ..._WndProcHandler does.
LRESULT GuiWndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    guiIo.seen.push_back(message);
    switch (message) {
    case WM_MOUSEMOVE:
        guiIo.mouseX = (short)LOWORD(lParam);
        guiIo.mouseY = (short)HIWORD(lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        int button = message == WM_LBUTTONDOWN ? 0 : message == WM_RBUTTONDOWN ? 1 : 2;
        if (GetCapture() == NULL)
            SetCapture(window);
        guiIo.mouseDown[button] = true;
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        int button = message == WM_LBUTTONUP ? 0 : message == WM_RBUTTONUP ? 1 : 2;
        guiIo.mouseDown[button] = false;
        if (GetCapture() == window)
            ReleaseCapture();
        return 0;
    }
    case WM_MOUSEWHEEL:
        guiIo.wheel += GET_WHEEL_DELTA_WPARAM(wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        guiIo.focused = message == WM_SETFOCUS;
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && guiWantsCursor) {
            ++guiIo.cursorsSet;
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// What a scene writes to hand the messages over.
int GuiHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (GuiWndProcHandler(window, message, wParam, lParam) == 0)
        return 0;
    *result = TRUE;
    return 1;
}

// A hook that claims every message, to show what the shell keeps.
int ClaimEverything(HWND, UINT, WPARAM, LPARAM, LRESULT* result)
{
    *result = 77;
    return 1;
}

// ---- The session sent to a real main window (MainWindowTest).

struct Sent {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Alt-Tab away and back in full screen, minimise and restore, the pointer
// over the client area and the frame, a click, the wheel, a display change
// and the close request.
const Sent kSession[] = {
    {"activate", WM_ACTIVATE, WA_ACTIVE, 0},
    {"pointer in client", WM_MOUSEMOVE, 0, MAKELPARAM(120, 80)},
    {"left down", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 80)},
    {"left up", WM_LBUTTONUP, 0, MAKELPARAM(121, 82)},
    {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(300, 300)},
    {"pointer on frame", WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(300, 90)},
    {"cursor in client", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
    {"alt-tab away", WM_ACTIVATE, WA_INACTIVE, 0},
    {"alt-tab back", WM_ACTIVATE, WA_CLICKACTIVE, 0},
    {"pointer in client again", WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)},
    {"minimise", WM_SIZE, SIZE_MINIMIZED, 0},
    {"restore", WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)},
    {"display change", WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600)},
    {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0},
    {"close", WM_CLOSE, 0, 0},
};

// What the shell did in answer to the session.
struct ShellEffects {
    std::vector<std::string> log;
    std::vector<int> active;
    std::vector<int> cursorShown;
    int acquireCalls;
    int unacquireCalls;
    int cursorNet;
    int quitPosted;
    std::vector<UINT> defMessages;

    bool operator==(const ShellEffects& o) const
    {
        return log == o.log && active == o.active && cursorShown == o.cursorShown &&
               acquireCalls == o.acquireCalls && unacquireCalls == o.unacquireCalls && cursorNet == o.cursorNet &&
               quitPosted == o.quitPosted && defMessages == o.defMessages;
    }
};

std::string Joined(const std::vector<std::string>& log)
{
    std::string out;
    for (const std::string& entry : log)
        out += entry + "; ";
    return out;
}

class MessageHookTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        guiIo = GuiIo();
        guiWantsCursor = true;
        SetMessageHook(NULL);
        MainWindowTest::SetUp();
    }

    void TearDown() override
    {
        SetMessageHook(NULL);
        MainWindowTest::TearDown();
    }

    // A full-screen main window as start-up leaves it, the cursor hidden once.
    void MakeWindow()
    {
        ASSERT_NE(nullptr, OpenMainWindow(1));
        appState.active = 1;
        rec.log.clear();
        rec.acquireCalls = 0;
        rec.unacquireCalls = 0;
        rec.cursorNet = 0;
        defCalls.clear();
    }

    // Sends the session through the window procedure; the messages the
    // platform sends on its own in answer (the minimise's and the
    // activation's own) stay out of the comparison, only those named here
    // reach WindowProc directly.
    ShellEffects Run(MessageHook hook)
    {
        MakeWindow();
        SetMessageHook(hook);
        ShellEffects effects;
        effects.quitPosted = 0;
        for (const Sent& sent : kSession) {
            size_t defBefore = defCalls.size();
            WindowProc(appState.window, sent.message, sent.wParam, sent.lParam);
            for (size_t i = defBefore; i < defCalls.size(); ++i)
                if (defCalls[i].message == sent.message)
                    effects.defMessages.push_back(sent.message);
            effects.active.push_back(appState.active);
            effects.cursorShown.push_back(appState.cursorShown);
        }
        SetMessageHook(NULL);
        MSG quit;
        while (PeekMessageA(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            ++effects.quitPosted;
        effects.log = rec.log;
        effects.acquireCalls = rec.acquireCalls;
        effects.unacquireCalls = rec.unacquireCalls;
        effects.cursorNet = rec.cursorNet;
        if (GetCapture() != NULL)
            ReleaseCapture();
        return effects;
    }

    // A second run in a fresh window, the first one's taken down.
    void Again()
    {
        TearDown();
        SetUp();
    }

};

// With the back end fed, the shell does exactly what it does without one:
// the same mode switches, placements, input acquisition, cursor steps,
// active flags, quit request and default handling; the back end meanwhile
// saw every message and kept its own state.
TEST_F(MessageHookTest, BackEndSeesEveryMessageAndTheShellStaysTheSame)
{
    ShellEffects without = Run(NULL);
    ASSERT_FALSE(without.log.empty());
    Again();
    guiWantsCursor = false;  // answers "not handled" for everything
    ShellEffects with = Run(&GuiHook);
    EXPECT_TRUE(without == with) << "without a hook: " << Joined(without.log) << "\nwith the back end: "
                                 << Joined(with.log);
    EXPECT_EQ(1, with.quitPosted);
    // Each message sent, in order, among those the back end saw (the
    // platform's own messages in answer come in between).
    size_t at = 0;
    for (const Sent& sent : kSession) {
        while (at < guiIo.seen.size() && guiIo.seen[at] != sent.message)
            ++at;
        EXPECT_LT(at, guiIo.seen.size()) << "the back end never saw " << sent.name;
        ++at;
    }
    EXPECT_EQ(10, guiIo.mouseX);
    EXPECT_EQ(10, guiIo.mouseY);
    EXPECT_FALSE(guiIo.mouseDown[0]);
    EXPECT_EQ(WHEEL_DELTA, guiIo.wheel);
}

// A message the back end consumes goes no further: the cursor it set is not
// set again by the default handling, and the window procedure returns the
// hook's answer.
TEST_F(MessageHookTest, HandledMessageSkipsTheShellAndTheDefaultHandling)
{
    MakeWindow();
    SetMessageHook(&GuiHook);
    LRESULT answer = WindowProc(appState.window, WM_SETCURSOR, (WPARAM)appState.window,
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(TRUE, answer);
    EXPECT_EQ(1, guiIo.cursorsSet);
    EXPECT_TRUE(defCalls.empty());

    // Over the frame the back end declines, and the default handling runs.
    answer = WindowProc(appState.window, WM_SETCURSOR, (WPARAM)appState.window, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
    EXPECT_EQ(1, guiIo.cursorsSet);
    ASSERT_EQ(1u, defCalls.size());
    EXPECT_EQ((UINT)WM_SETCURSOR, defCalls[0].message);

    // A claimed Alt key opens no window menu.
    defCalls.clear();
    SetMessageHook(&ClaimEverything);
    EXPECT_EQ(77, WindowProc(appState.window, WM_SYSKEYDOWN, VK_MENU, 0x20380001));
    EXPECT_TRUE(defCalls.empty());
}

// Activation, closing, the cursor, minimise and the display mode stay the
// shell's whatever the hook answers.
TEST_F(MessageHookTest, ShellKeepsItsMessagesWhenTheHookClaimsThem)
{
    ShellEffects without = Run(NULL);
    Again();
    ShellEffects claimed = Run(&ClaimEverything);
    EXPECT_EQ(without.log, claimed.log);
    EXPECT_EQ(without.active, claimed.active);
    EXPECT_EQ(without.cursorShown, claimed.cursorShown);
    EXPECT_EQ(without.acquireCalls, claimed.acquireCalls);
    EXPECT_EQ(without.unacquireCalls, claimed.unacquireCalls);
    EXPECT_EQ(without.cursorNet, claimed.cursorNet);
    EXPECT_EQ(1, claimed.quitPosted);
    // Only the messages the shell keeps reach the default handling.
    std::vector<UINT> kept;
    for (UINT message : without.defMessages)
        if (message != WM_LBUTTONDOWN && message != WM_LBUTTONUP && message != WM_MOUSEWHEEL &&
            message != WM_SETCURSOR)
            kept.push_back(message);
    EXPECT_EQ(kept, claimed.defMessages);
}

// The platform's own messages for a real pointer move, through the queue:
// the back end follows the pointer and sets the cursor, and the shell still
// hides its cursor over the client area.
TEST_F(MessageHookTest, RealPointerReachesTheBackEndAndTheShellAlike)
{
    MakeWindow();
    SetForegroundWindow(appState.window);
    appState.cursorShown = 1;
    rec.log.clear();
    SetMessageHook(&GuiHook);
    RECT client;
    GetClientRect(appState.window, &client);
    POINT target = {client.right / 3, client.bottom / 3};
    POINT onScreen = target;
    ClientToScreen(appState.window, &onScreen);
    SetCursorPos(onScreen.x, onScreen.y);
    for (int i = 0; i < 300 && (guiIo.mouseX != target.x || appState.cursorShown != 0); ++i) {
        Pump();
        Sleep(10);
    }
    EXPECT_EQ(target.x, guiIo.mouseX) << "the back end saw the pointer at " << guiIo.mouseX << "," << guiIo.mouseY;
    EXPECT_EQ(target.y, guiIo.mouseY);
    EXPECT_EQ(0, appState.cursorShown) << "shell log: " << Joined(rec.log);
    EXPECT_EQ(1, CountOf(rec.log, "ShowCursor 0"));
    EXPECT_GE(guiIo.cursorsSet, 1) << "no WM_SETCURSOR over the client area reached the back end";
    for (const DefCall& call : defCalls)
        EXPECT_NE((UINT)WM_SETCURSOR, call.message) << "the cursor the back end set was set again";
}

// The hook installed before comes back, so hooks can be chained, and null
// removes the last one.
TEST_F(MessageHookTest, InstallingReturnsTheHookBefore)
{
    EXPECT_EQ(nullptr, SetMessageHook(&GuiHook));
    EXPECT_EQ(&GuiHook, SetMessageHook(&ClaimEverything));
    EXPECT_EQ(&ClaimEverything, SetMessageHook(NULL));
    MakeWindow();
    WindowProc(appState.window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(guiIo.seen.empty());
}

}  // namespace
