// WindowProc on a real main window: messages are sent to it as the system
// sends them, and its effects are read back from the window, the shell's
// record, the recorded platform calls and the input doubles.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "core/app_state.h"
#include "shell/internal/window.h"
#include "shell_test_support.h"
#include "support/import_patch.h"

namespace {

class WindowProcTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        window_ = OpenMainWindow(0);
        ASSERT_NE(nullptr, window_);
        Forget();
    }

    // Forgets what start-up recorded, so that a test sees only its own effects.
    void Forget()
    {
        rec.log.clear();
        rec.acquireCalls = 0;
        rec.unacquireCalls = 0;
        rec.cursorCounts.clear();
        defCalls.clear();
    }

    HWND window_ = NULL;
};

// Compared whole: the two requests are refused in either mode, every other
// system command reaches the default handling and works.
TEST_F(WindowProcTest, ScreenSaverAndMonitorPowerAreRefused)
{
    for (int fullScreen = 0; fullScreen <= 1; ++fullScreen) {
        appState.fullScreen = fullScreen;
        for (WPARAM command : {(WPARAM)SC_SCREENSAVE, (WPARAM)SC_MONITORPOWER}) {
            defCalls.clear();
            EXPECT_EQ(0, SendMessageA(window_, WM_SYSCOMMAND, command, 2));
            EXPECT_FALSE(DefSaw(WM_SYSCOMMAND, command)) << std::hex << command;
        }
    }
    appState.fullScreen = 0;
    SendMessageA(window_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(DefSaw(WM_SYSCOMMAND, SC_MINIMIZE));
    EXPECT_TRUE(IsIconic(window_));
    SendMessageA(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(window_));
}

TEST_F(WindowProcTest, CloseRequestPostsQuitToTheWindowAndKeepsIt)
{
    EXPECT_EQ(0, SendMessageA(window_, WM_CLOSE, 0, 0));
    EXPECT_FALSE(DefSaw(WM_CLOSE, 0));
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(0, CountOf(rec.log, "DestroyWindow #1"));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(window_, message.hwnd);
    EXPECT_EQ(0u, message.wParam);
    EXPECT_EQ(0, message.lParam);
}

TEST_F(WindowProcTest, MinimizeAndRestoreStopAndResumeRenderingAndInput)
{
    appState.active = 1;
    ShowWindow(window_, SW_MINIMIZE);
    EXPECT_EQ(0, appState.active);
    EXPECT_EQ(1, rec.unacquireCalls);
    EXPECT_EQ(0, rec.acquireCalls);
    ShowWindow(window_, SW_RESTORE);
    EXPECT_EQ(1, appState.active);
    EXPECT_EQ(1, rec.acquireCalls);

    // The other sizes of WM_SIZE leave both alone.
    const struct {
        WPARAM size;
        int active, acquire, unacquire;
    } cases[] = {{SIZE_MINIMIZED, 0, 0, 1}, {SIZE_RESTORED, 1, 1, 0}, {SIZE_MAXIMIZED, 1, 1, 0},
                 {SIZE_MAXSHOW, 5, 0, 0},   {SIZE_MAXHIDE, 5, 0, 0}};
    for (const auto& c : cases) {
        Forget();
        appState.active = 5;
        SendMessageA(window_, WM_SIZE, c.size, MAKELPARAM(800, 600));
        EXPECT_EQ(c.active, appState.active) << "size " << c.size;
        EXPECT_EQ(c.acquire, rec.acquireCalls) << "size " << c.size;
        EXPECT_EQ(c.unacquire, rec.unacquireCalls) << "size " << c.size;
        EXPECT_TRUE(DefSaw(WM_SIZE, c.size));
    }
}

TEST_F(WindowProcTest, WindowedActivationChangesNothing)
{
    appState.active = 1;
    SendMessageA(window_, WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageA(window_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(Only(rec.log, {"ChangeDisplaySettingsA"}).empty());
    EXPECT_FALSE(IsIconic(window_));
    EXPECT_EQ(1, appState.active);
    EXPECT_EQ(0, rec.acquireCalls + rec.unacquireCalls);
    EXPECT_TRUE(DefSaw(WM_ACTIVATE, WA_ACTIVE));
}

// In full screen the desktop's mode returns while another program has the
// user, and the requested mode with a topmost window over the whole screen
// when the user comes back. Only the low word of wParam decides.
TEST_F(WindowProcTest, FullScreenActivationSwitchesModeAndPlacesTheWindow)
{
    appState.fullScreen = 1;
    const struct {
        WPARAM wParam;
        bool activates;
    } cases[] = {{WA_INACTIVE, false},
                 {WA_ACTIVE, true},
                 {MAKEWPARAM(WA_INACTIVE, 1), false},
                 {WA_CLICKACTIVE, true},
                 {MAKEWPARAM(WA_INACTIVE, 0), false},
                 {MAKEWPARAM(WA_ACTIVE, 1), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wParam " << std::hex << c.wParam);
        if (c.activates)
            SendMessageA(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
        Forget();
        SendMessageA(window_, WM_ACTIVATE, c.wParam, 0);
        ASSERT_FALSE(rec.log.empty());
        if (c.activates) {
            EXPECT_EQ("ChangeDisplaySettingsA 800x600x32@60", rec.log[0]);
            ASSERT_FALSE(rec.displayFlags.empty());
            EXPECT_EQ((DWORD)CDS_FULLSCREEN, rec.displayFlags.back());
            RECT rect;
            GetWindowRect(window_, &rect);
            EXPECT_EQ(0, rect.left);
            EXPECT_EQ(0, rect.top);
            EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), rect.right);
            EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), rect.bottom);
            EXPECT_NE(0, GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOPMOST);
            EXPECT_TRUE(IsWindowVisible(window_));
            EXPECT_GE(rec.acquireCalls, 1);
            EXPECT_EQ(1, appState.active);
        } else {
            EXPECT_EQ("ChangeDisplaySettingsA reset", rec.log[0]);
            EXPECT_TRUE(Only(rec.log, {"ChangeDisplaySettingsA 800"}).empty());
            EXPECT_TRUE(IsIconic(window_));
            // Moved to 0, 0 with no size before the minimize, so that is the
            // rectangle a restore would bring back. (Wine keeps WS_EX_TOPMOST
            // after HWND_BOTTOM, so the z-order cannot be read here.)
            WINDOWPLACEMENT placement;
            placement.length = sizeof(placement);
            ASSERT_TRUE(GetWindowPlacement(window_, &placement));
            EXPECT_EQ(0, placement.rcNormalPosition.left);
            EXPECT_EQ(0, placement.rcNormalPosition.top);
            EXPECT_EQ(0, placement.rcNormalPosition.right);
            EXPECT_EQ(0, placement.rcNormalPosition.bottom);
            EXPECT_GE(rec.unacquireCalls, 1);
            EXPECT_EQ(0, appState.active);
        }
        EXPECT_TRUE(DefSaw(WM_ACTIVATE, c.wParam));
    }
}

// Each side of the frame moves the show count by exactly one step, however
// often the pointer crosses and however many moves each side sees.
TEST_F(WindowProcTest, CursorShowCountNeverDrifts)
{
    for (int crossing = 0; crossing < 50; ++crossing) {
        for (int i = 0; i < 3; ++i)
            SendMessageA(window_, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(300, 95));
        EXPECT_EQ(1, appState.cursorShown);
        for (int i = 0; i < 3; ++i)
            SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(0, appState.cursorShown);
    }
    ASSERT_EQ(100u, rec.cursorCounts.size());
    int shown = rec.cursorCounts[0];
    for (size_t i = 0; i < rec.cursorCounts.size(); ++i) {
        EXPECT_EQ(i % 2 == 0 ? "ShowCursor 1" : "ShowCursor 0", rec.log[i]);
        EXPECT_EQ(i % 2 == 0 ? shown : shown - 1, rec.cursorCounts[i]) << "call " << i;
    }
    EXPECT_TRUE(DefSaw(WM_MOUSEMOVE, 0));
    EXPECT_TRUE(DefSaw(WM_NCMOUSEMOVE, HTCAPTION));
}

BOOL WINAPI SeventyFiveHertz(LPCSTR, DWORD, DEVMODEA* mode)
{
    mode->dmDisplayFrequency = 75;
    return TRUE;
}

TEST_F(WindowProcTest, DisplayChangeUpdatesTheRefreshRate)
{
    ImportPatch enumPatch("USER32.dll", "EnumDisplaySettingsA", reinterpret_cast<void*>(&SeventyFiveHertz));
    ASSERT_TRUE(enumPatch.ok());
    SendMessageA(window_, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    EXPECT_EQ(75, appState.refreshRate);
    EXPECT_TRUE(DefSaw(WM_DISPLAYCHANGE, 32));
}

// A program made without ALT_ENTER (this one, as walkdemo and the showcase)
// leaves Alt+Enter to the system: no switch, no mode change.
TEST_F(WindowProcTest, AltEnterSwitchesNothingWithoutTheOption)
{
    const LPARAM kAlt = 1 << 29;
    SendMessageA(window_, WM_SYSKEYDOWN, VK_RETURN, 1 | kAlt);
    EXPECT_EQ(0, appState.fullScreen);
    EXPECT_TRUE(rec.displayModes.empty());
    EXPECT_TRUE(DefSaw(WM_SYSKEYDOWN, VK_RETURN));
}

}  // namespace
