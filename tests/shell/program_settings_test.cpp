// AppMain in a program that defines its own settings record, as a program
// made with TITLE, SIZE and RESIZABLE does: the title on the dialog, the
// question box, the main window and the error box, the requested client size
// with a sizing frame, and the viewport SceneInit finds. The record below
// takes the place of the library's default, as the generated one does.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <string>

#include "core/app_state.h"
#include "shell/app.h"
#include "shell/fullscreen.h"
#include "shell_test_support.h"

const ProgramSettings programSettings = {"Settings \"under\" test", 640, 360, 1, 0, 0, 1, 0, 0, 0, {}};

namespace {

const char* const kTitle = "Settings \"under\" test";

using ProgramSettingsTest = PatchedShellTest;

struct Seen {
    std::string title;
    DWORD style = 0;
    RECT client = {0, 0, 0, 0};
    GLint viewport[4] = {0, 0, 0, 0};
    int reportedWidth = 0, reportedHeight = 0;
};

TEST_F(ProgramSettingsTest, TitleAndSizeReachEveryWindowAndBox)
{
    rec.dialogMode = DialogMode::Ok;
    Seen seen;
    doubles.onSceneInit = [&] {
        char title[256] = "";
        GetWindowTextA(appState.window, title, sizeof(title));
        seen.title = title;
        seen.style = (DWORD)GetWindowLongA(appState.window, GWL_STYLE);
        GetClientRect(appState.window, &seen.client);
        glGetIntegerv(GL_VIEWPORT, seen.viewport);
        GetClientSize(seen.reportedWidth, seen.reportedHeight);
    };
    doubles.sceneInitErrorText = "Can't create font";
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(kTitle, rec.dialogTitle);
    EXPECT_EQ(kTitle, seen.title);
    EXPECT_NE(0u, seen.style & WS_THICKFRAME);
    EXPECT_NE(0u, seen.style & WS_MAXIMIZEBOX);
    EXPECT_EQ(640, seen.client.right);
    EXPECT_EQ(360, seen.client.bottom);
    EXPECT_EQ(640, seen.viewport[2]);
    EXPECT_EQ(360, seen.viewport[3]);
    EXPECT_EQ(640, seen.reportedWidth);
    EXPECT_EQ(360, seen.reportedHeight);
    ASSERT_EQ(1u, rec.boxes.size());
    EXPECT_EQ("Can't create font", rec.boxes[0].text);
    EXPECT_EQ(kTitle, rec.boxes[0].caption);
}

// Without the dialog the question box carries the title; full screen then
// asks for the program's size as the display mode, with no sizing frame.
TEST_F(ProgramSettingsTest, QuestionBoxAndFullScreenModeFollowTheSettings)
{
    rec.questionAnswer = IDYES;
    DWORD style = 0;
    doubles.onSceneInit = [&] { style = (DWORD)GetWindowLongA(appState.window, GWL_STYLE); };
    EXPECT_EQ(1, AppMain());
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ("Run in fullscreen ?", rec.boxes[0].text);
    EXPECT_EQ(kTitle, rec.boxes[0].caption);
    ASSERT_FALSE(rec.displayModes.empty());
    EXPECT_EQ(640u, rec.displayModes[0].dmPelsWidth);
    EXPECT_EQ(360u, rec.displayModes[0].dmPelsHeight);
    EXPECT_EQ(0u, style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CAPTION));
    EXPECT_EQ(1, CountOf(rec.log, "MoveWindow #1 0,0 640x360 repaint"));
}

// A resizable window that the user made larger, or maximized, goes to full
// screen at the program's size and comes back as the user left it, the
// viewport following the client area each way.
TEST_F(ProgramSettingsTest, ResizedOrMaximizedWindowComesBackFromFullScreenAsItWas)
{
    struct Case {
        const char* name;
        int maximize;
    };
    const Case cases[] = {{"resized to 700 x 400", 0}, {"maximized", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        rec.dialogMode = DialogMode::Ok;
        RECT before = {0, 0, 0, 0}, after = {0, 0, 0, 0};
        GLint fullViewport[4] = {0, 0, 0, 0}, backViewport[4] = {0, 0, 0, 0};
        int zoomedAfter = -1, reportedWidth = 0, reportedHeight = 0;
        doubles.quitOnFrame = 2;
        doubles.onSceneUpdate = [&](int frame) {
            if (frame != 1)
                return;
            if (c.maximize == 1) {
                ShowWindow(appState.window, SW_MAXIMIZE);
            } else {
                RECT frameRect = {0, 0, 700, 400};
                AdjustWindowRectEx(&frameRect, (DWORD)GetWindowLongA(appState.window, GWL_STYLE), FALSE,
                                   (DWORD)GetWindowLongA(appState.window, GWL_EXSTYLE));
                SetWindowPos(appState.window, NULL, 0, 0, frameRect.right - frameRect.left,
                             frameRect.bottom - frameRect.top, SWP_NOMOVE | SWP_NOZORDER);
            }
            GetClientRect(appState.window, &before);
            EXPECT_EQ(1, SetFullscreen(1)) << GetFullscreenError();
            glGetIntegerv(GL_VIEWPORT, fullViewport);
            EXPECT_EQ(1, SetFullscreen(0)) << GetFullscreenError();
            GetClientRect(appState.window, &after);
            glGetIntegerv(GL_VIEWPORT, backViewport);
            zoomedAfter = IsZoomed(appState.window) ? 1 : 0;
            GetClientSize(reportedWidth, reportedHeight);
        };
        EXPECT_EQ(1, AppMain());
        EXPECT_EQ(640, fullViewport[2]);
        EXPECT_EQ(360, fullViewport[3]);
        EXPECT_TRUE(EqualRect(&before, &after)) << after.right << " x " << after.bottom;
        EXPECT_EQ(before.right, backViewport[2]);
        EXPECT_EQ(before.bottom, backViewport[3]);
        EXPECT_EQ(before.right, reportedWidth);
        EXPECT_EQ(before.bottom, reportedHeight);
        EXPECT_EQ(c.maximize, zoomedAfter);
    }
}

}  // namespace
