// AppMain in a program made with NO_DIALOG and FULLSCREEN (VSYNC and SAMPLES
// left at ON and 0) and without FAILURE_EXIT_CODE: the display switched to
// the program's mode at once, with no dialog and no question box, vsync on
// and the plain pixel format; at run time the window goes windowed, where a
// windowed start would have put it, and back; a failed run still ends with
// exit code 0. Display modes are recorded, not switched
// (shell_test_support.cpp).
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "shell/app.h"
#include "shell/fullscreen.h"
#include "shell_test_support.h"

const ProgramSettings programSettings = {"Full-screen start under test", 800, 600, 0, 1, 1, 1, 0, 0, 0, {}};

namespace {

typedef std::vector<std::string> Log;

using FullscreenStartTest = PatchedShellTest;

TEST_F(FullscreenStartTest, StartsInFullScreenAndGoesWindowedWhereAWindowedStartWould)
{
    DWORD startStyle = 0;
    RECT windowed = {0, 0, 0, 0}, again = {0, 0, 0, 0};
    DWORD windowedStyle = 0;
    int toWindowed = -1, toFull = -1;
    GLint windowedViewport[4] = {0, 0, 0, 0};
    doubles.onSceneInit = [&] { startStyle = (DWORD)GetWindowLongA(appState.window, GWL_STYLE); };
    doubles.quitOnFrame = 2;
    doubles.onSceneUpdate = [&](int frame) {
        if (frame != 1)
            return;
        toWindowed = SetFullscreen(0);
        GetWindowRect(appState.window, &windowed);
        windowedStyle = (DWORD)GetWindowLongA(appState.window, GWL_STYLE);
        glGetIntegerv(GL_VIEWPORT, windowedViewport);
        toFull = SetFullscreen(1);
        GetWindowRect(appState.window, &again);
    };
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(0, CountOf(rec.log, "DialogBoxIndirectParamA"));
    EXPECT_TRUE(rec.boxes.empty());
    // The start's switch, the two at run time, the tear-down's reset and the
    // one of the deactivation as the full-screen window is destroyed.
    EXPECT_EQ((Log{"CreateWindowExA visible #1", "ChangeDisplaySettingsA 800x600x32@60", "wglSwapIntervalEXT 1",
                   "ChangeDisplaySettingsA reset", "ChangeDisplaySettingsA 800x600x32@60",
                   "ChangeDisplaySettingsA reset", "ChangeDisplaySettingsA reset"}),
              Only(rec.log, {"ChangeDisplaySettingsA", "CreateWindowExA", "wglChoosePixelFormatARB",
                             "wglSwapIntervalEXT"}));
    EXPECT_EQ((DWORD)WS_POPUP, startStyle & (WS_POPUP | WS_CAPTION | WS_THICKFRAME));

    EXPECT_EQ(1, toWindowed) << GetFullscreenError();
    EXPECT_TRUE(IsCentredWindowedFrame(windowed));
    EXPECT_EQ((DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
              windowedStyle & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME));
    EXPECT_EQ(800, windowedViewport[2]);
    EXPECT_EQ(600, windowedViewport[3]);
    EXPECT_EQ(1, toFull) << GetFullscreenError();
    EXPECT_EQ(0, again.left);
    EXPECT_EQ(0, again.top);
    EXPECT_EQ(800, again.right - again.left);
    EXPECT_EQ(600, again.bottom - again.top);
    EXPECT_FALSE(rec.inProgramMode);
}

// Without FAILURE_EXIT_CODE the error box is followed by exit code 0, as
// walkdemo and the showcase always end.
TEST_F(FullscreenStartTest, FailedRunEndsWithZeroWithoutAFailureCode)
{
    doubles.sceneInitResult = 0;
    doubles.sceneInitErrorText = "Can't create font";
    EXPECT_EQ(0, AppMain());
    ASSERT_EQ(1u, rec.boxes.size());
    EXPECT_EQ("Can't create font", rec.boxes[0].text);
    EXPECT_EQ(0, AppExitCode());
}

}  // namespace
