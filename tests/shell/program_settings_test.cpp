// AppMain in a program that defines its own settings record, as a program
// made with TITLE, SIZE and RESIZABLE does: the title on the dialog, the
// question box, the main window and the error box, the requested client size
// with a sizing frame, and the viewport SceneInit finds. The record below
// takes the place of the library's default, as the generated one does.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <memory>
#include <string>

#include "core/app_state.h"
#include "shell/app.h"
#include "shell_test_support.h"

const ProgramSettings programSettings = {"Settings \"under\" test", 640, 360, 1, {}};

namespace {

const char* const kTitle = "Settings \"under\" test";

class ProgramSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetShellState();
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        patches_.reset(new PlatformPatches());
        ASSERT_TRUE(patches_->ok()) << "imports not found:" << patches_->missing();
    }

    void TearDown() override
    {
        patches_.reset();
        CleanUpAfterRun();
        ResetShellState();
    }

    std::unique_ptr<PlatformPatches> patches_;
};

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

}  // namespace
