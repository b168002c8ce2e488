// The settings dialog under Wine, driven for real: a helper thread waits for
// the dialog of the test's main thread, reads what it shows and presses its
// controls with button clicks, list selection, the close command or a real
// mouse click, while the main thread runs the modal loop.
#include <gtest/gtest.h>

#include <windows.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/app_state.h"
#include "shell/internal/context.h"
#include "shell/internal/dialog.h"
#include "shell_test_support.h"

namespace {

// A sample count the dialog never writes, to see whether it wrote one.
const int kUntouchedSamples = 99;

std::string TextOf(HWND window)
{
    char text[128] = "";
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetShellState();
        appState.instance = GetModuleHandleA(NULL);
        contextState.sampleCount = kUntouchedSamples;
        CreateDialogFont();
    }

    void TearDown() override
    {
        DeleteDialogFont();
        ResetShellState();
    }

    // Shows the dialog as AppMain does; drive runs on the helper thread once
    // the dialog is visible. A dialog the drive leaves open is closed, so the
    // test fails instead of hanging.
    int Run(const std::function<void(HWND dialog)>& drive)
    {
        DWORD mainThread = GetCurrentThreadId();
        found_ = false;
        leftOpen_ = false;
        std::thread helper([&] {
            HWND dialog = WaitForThreadWindow(mainThread, "#32770", 10000);
            if (dialog == NULL)
                return;
            found_ = true;
            drive(dialog);
            for (int i = 0; i < 500 && IsWindow(dialog) && IsWindowVisible(dialog); ++i)
                Sleep(10);
            if (IsWindow(dialog) && IsWindowVisible(dialog)) {
                leftOpen_ = true;
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            }
        });
        int result = ShowSettingsDialog(-1, -1, 200, 103, SettingsDialogProc, WS_CAPTION | WS_SYSMENU, 1);
        helper.join();
        EXPECT_TRUE(found_) << "the dialog never showed";
        EXPECT_FALSE(leftOpen_) << "the dialog stayed open";
        return result;
    }

    void ExpectUntouchedSettings()
    {
        EXPECT_EQ(0, appState.fullScreen);
        EXPECT_EQ(1, appState.vsync);
        EXPECT_EQ(0, appState.multisample);
        EXPECT_EQ(kUntouchedSamples, contextState.sampleCount);
    }

    std::atomic<bool> found_{false};
    std::atomic<bool> leftOpen_{false};
};

struct Shown {
    std::string title;
    std::string listText;
    std::vector<std::string> entries;
    LRESULT fullScreenCheck = -1;
    LRESULT vsyncCheck = -1;
    RECT rect = {0, 0, 0, 0};
};

Shown Observe(HWND dialog)
{
    Shown shown;
    shown.title = TextOf(dialog);
    shown.listText = TextOf(settingsDialog.samplesCombo);
    LRESULT count = SendMessageA(settingsDialog.samplesCombo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char entry[32] = "";
        SendMessageA(settingsDialog.samplesCombo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)entry);
        shown.entries.push_back(entry);
    }
    shown.fullScreenCheck = SendMessageA(settingsDialog.fullScreenCheck, BM_GETCHECK, 0, 0);
    shown.vsyncCheck = SendMessageA(settingsDialog.vsyncCheck, BM_GETCHECK, 0, 0);
    GetWindowRect(dialog, &shown.rect);
    return shown;
}

TEST_F(SettingsDialogTest, OpensCentredWithTitleAndDefaults)
{
    Shown shown;
    EXPECT_EQ(1, Run([&](HWND dialog) {
                  shown = Observe(dialog);
                  SendMessageA(settingsDialog.cancelButton, BM_CLICK, 0, 0);
              }));
    EXPECT_EQ("Written by Quorvin.", shown.title);
    EXPECT_EQ("(None)", shown.listText);
    EXPECT_EQ((std::vector<std::string>{"(None)", "x2", "x4", "x6", "x8"}), shown.entries);
    EXPECT_EQ(BST_UNCHECKED, shown.fullScreenCheck);
    EXPECT_EQ(BST_CHECKED, shown.vsyncCheck);
    int centreX = (shown.rect.left + shown.rect.right) / 2;
    int centreY = (shown.rect.top + shown.rect.bottom) / 2;
    EXPECT_NEAR(GetSystemMetrics(SM_CXSCREEN) / 2, centreX, 1);
    EXPECT_NEAR(GetSystemMetrics(SM_CYSCREEN) / 2, centreY, 1);
    ExpectUntouchedSettings();
}

struct ControlLayout {
    HWND* handle;
    const char* className;
    const char* text;
    int x, y, width, height;  // height -1: a combo box's closed height is the platform's
    int id;
    DWORD style;
    DWORD exStyle;  // which of WS_EX_NOPARENTNOTIFY and WS_EX_TRANSPARENT it has
};

TEST_F(SettingsDialogTest, ControlsHaveTheirPlaceStyleAndFont)
{
    HWND label = NULL;
    std::vector<std::string> problems;
    Run([&](HWND dialog) {
        label = FindWindowExA(dialog, NULL, "Static", NULL);
        const ControlLayout layout[] = {
            {&settingsDialog.okButton, "Button", "Ok", 41, 76, 77, 23, 1, 0x50030001, WS_EX_NOPARENTNOTIFY},
            {&settingsDialog.cancelButton, "Button", "Cancel", 120, 76, 77, 23, 2, 0x50030000, WS_EX_NOPARENTNOTIFY},
            {&label, "Static", "Anti-Aliasing :", 10, 13, 100, 15, 0, 0x50000000, 0},
            // The combo box hands WS_VSCROLL on to its list, so its own style lacks it.
            {&settingsDialog.samplesCombo, "ComboBox", "(None)", 90, 10, 100, -1, 3, 0x50010443, 0},
            {&settingsDialog.fullScreenCheck, "Button", "Full Screen", 90, 37, 100, 15, 4, 0x50030D03,
             WS_EX_TRANSPARENT},
            {&settingsDialog.vsyncCheck, "Button", "VSync", 90, 54, 100, 15, 4, 0x50030D03, WS_EX_TRANSPARENT},
        };
        const DWORD kCheckedExStyles = WS_EX_NOPARENTNOTIFY | WS_EX_TRANSPARENT;
        for (const ControlLayout& c : layout) {
            HWND control = *c.handle;
            char className[32] = "";
            GetClassNameA(control, className, sizeof(className));
            RECT rect;
            GetWindowRect(control, &rect);
            MapWindowPoints(NULL, dialog, reinterpret_cast<POINT*>(&rect), 2);
            DWORD style = (DWORD)GetWindowLongA(control, GWL_STYLE);
            std::string what = std::string(c.text) + ": ";
            if (lstrcmpiA(className, c.className) != 0)
                problems.push_back(what + "class " + className);
            if (TextOf(control) != c.text)
                problems.push_back(what + "text " + TextOf(control));
            if (rect.left != c.x || rect.top != c.y || rect.right - rect.left != c.width ||
                (c.height >= 0 && rect.bottom - rect.top != c.height))
                problems.push_back(what + "rect " + std::to_string(rect.left) + "," + std::to_string(rect.top) +
                                   " " + std::to_string(rect.right - rect.left) + "x" +
                                   std::to_string(rect.bottom - rect.top));
            if (GetDlgCtrlID(control) != c.id)
                problems.push_back(what + "id " + std::to_string(GetDlgCtrlID(control)));
            if ((style & c.style) != c.style)
                problems.push_back(what + "style " + std::to_string(style));
            DWORD exStyle = (DWORD)GetWindowLongA(control, GWL_EXSTYLE);
            if ((exStyle & kCheckedExStyles) != c.exStyle)
                problems.push_back(what + "extended style " + std::to_string(exStyle));
            if ((HFONT)SendMessageA(control, WM_GETFONT, 0, 0) != settingsDialog.dialogFont)
                problems.push_back(what + "font");
        }
        SendMessageA(settingsDialog.cancelButton, BM_CLICK, 0, 0);
    });
    ASSERT_NE(nullptr, settingsDialog.dialogFont);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    LOGFONTA font;
    ASSERT_EQ((int)sizeof(font), GetObjectA(settingsDialog.dialogFont, sizeof(font), &font));
    EXPECT_EQ(-8, font.lfHeight);
    EXPECT_EQ(0, font.lfWidth);
    EXPECT_EQ(0, font.lfEscapement);
    EXPECT_EQ(0, font.lfOrientation);
    EXPECT_EQ(FW_NORMAL, font.lfWeight);
    EXPECT_EQ(0, font.lfItalic);
    EXPECT_EQ(0, font.lfUnderline);
    EXPECT_EQ(0, font.lfStrikeOut);
    EXPECT_EQ(DEFAULT_CHARSET, font.lfCharSet);
    EXPECT_EQ(OUT_DEFAULT_PRECIS, font.lfOutPrecision);
    EXPECT_EQ(CLIP_DEFAULT_PRECIS, font.lfClipPrecision);
    EXPECT_EQ(DEFAULT_QUALITY, font.lfQuality);
    EXPECT_EQ(0x20, font.lfPitchAndFamily);
    EXPECT_STREQ("MS Sans Serif", font.lfFaceName);
}

struct ListEntry {
    int index;
    const char* text;
    int samples;
    int multisample;
    const char* name;
};

// The sample count is twice the entry's position; only "(None)" leaves
// multisampling off.
const ListEntry kListEntries[] = {
    {0, "(None)", 0, 0, "None"}, {1, "x2", 2, 1, "x2"}, {2, "x4", 4, 1, "x4"},
    {3, "x6", 6, 1, "x6"},       {4, "x8", 8, 1, "x8"},
};

// CTest names each case after this.
void PrintTo(const ListEntry& e, std::ostream* os)
{
    *os << e.text;
}

// One list entry per test (each run of the dialog costs Wine two seconds to
// close it), with Full Screen and VSync each on and off, set in the controls
// and confirmed with Ok.
class SettingsDialogOkTest : public SettingsDialogTest, public ::testing::WithParamInterface<ListEntry> {};

TEST_P(SettingsDialogOkTest, StoresTheEntryWithBothCheckBoxes)
{
    const ListEntry& e = GetParam();
    for (int fullScreen = 0; fullScreen <= 1; ++fullScreen) {
        for (int vsync = 0; vsync <= 1; ++vsync) {
            SCOPED_TRACE(::testing::Message() << e.text << ", Full Screen " << fullScreen << ", VSync " << vsync);
            // The opposite of what Ok must write, so each field is seen written.
            appState.fullScreen = !fullScreen;
            appState.vsync = !vsync;
            appState.multisample = !e.multisample;
            contextState.sampleCount = kUntouchedSamples;
            std::string shown;
            EXPECT_EQ(2, Run([&](HWND) {
                          SendMessageA(settingsDialog.samplesCombo, CB_SETCURSEL, (WPARAM)e.index, 0);
                          shown = TextOf(settingsDialog.samplesCombo);
                          // Full Screen starts unticked and VSync ticked.
                          if (fullScreen)
                              SendMessageA(settingsDialog.fullScreenCheck, BM_CLICK, 0, 0);
                          if (!vsync)
                              SendMessageA(settingsDialog.vsyncCheck, BM_CLICK, 0, 0);
                          SendMessageA(settingsDialog.okButton, BM_CLICK, 0, 0);
                      }));
            EXPECT_EQ(e.text, shown);
            EXPECT_EQ(fullScreen, appState.fullScreen);
            EXPECT_EQ(vsync, appState.vsync);
            EXPECT_EQ(e.multisample, appState.multisample);
            EXPECT_EQ(e.samples, contextState.sampleCount);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListEntries, SettingsDialogOkTest, ::testing::ValuesIn(kListEntries),
                         [](const ::testing::TestParamInfo<ListEntry>& info) { return std::string(info.param.name); });

// Changes in the controls reach the record only through Ok; Cancel and the
// close box both leave it as it was.
TEST_F(SettingsDialogTest, CancelAndCloseBoxChangeNothing)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        int fullScreenDuring = -1, samplesDuring = -1;
        EXPECT_EQ(1, Run([&](HWND dialog) {
                      SendMessageA(settingsDialog.samplesCombo, CB_SETCURSEL, 4, 0);
                      SendMessageA(settingsDialog.fullScreenCheck, BM_CLICK, 0, 0);
                      SendMessageA(settingsDialog.vsyncCheck, BM_CLICK, 0, 0);
                      fullScreenDuring = appState.fullScreen;
                      samplesDuring = contextState.sampleCount;
                      if (closeBox)
                          SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                      else
                          SendMessageA(settingsDialog.cancelButton, BM_CLICK, 0, 0);
                  }));
        EXPECT_EQ(0, fullScreenDuring);
        EXPECT_EQ(kUntouchedSamples, samplesDuring);
        ExpectUntouchedSettings();
    }
}

// A click of the mouse itself, at the centre of the Ok button on the screen.
TEST_F(SettingsDialogTest, RealMouseClickOnOk)
{
    EXPECT_EQ(2, Run([](HWND) {
                  RECT rect;
                  GetWindowRect(settingsDialog.okButton, &rect);
                  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                  Sleep(50);
                  INPUT input;
                  ZeroMemory(&input, sizeof(input));
                  input.type = INPUT_MOUSE;
                  input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
                  SendInput(1, &input, sizeof(input));
                  Sleep(60);
                  input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
                  SendInput(1, &input, sizeof(input));
              }));
    EXPECT_EQ(0, appState.multisample);
    EXPECT_EQ(0, contextState.sampleCount);
}

}  // namespace
