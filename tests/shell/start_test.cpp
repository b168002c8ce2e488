// AppMain in a program that starts without the dialog (NO_DIALOG, windowed,
// SAMPLES 4, VSYNC OFF), with ALT_ENTER and FAILURE_EXIT_CODE 3, as its
// generated settings record gives them: no dialog or question box, the
// multisample format and the swap interval read back from the real context,
// the exit code after the error box, and the switch between windowed and
// full-screen mode at run time, by SetFullscreen and by Alt+Enter, with the
// context and a texture in it alive after every switch. Display modes are
// recorded, not switched (shell_test_support.cpp).
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "gl/gl_headers.h"
#include "shell/app.h"
#include "shell/fullscreen.h"
#include "shell_test_support.h"

const ProgramSettings programSettings = {"Start under test", 800, 600, 0, 1, 0, 0, 4, 1, 3, {}};

namespace {

typedef std::vector<std::string> Log;

const int kFailureCode = 3;

// What a switch leaves behind, read from the window and the context.
struct WindowSeen {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect = {0, 0, 0, 0};
    HGLRC context = NULL;
    int pixelFormat = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    int fullScreen = -1;
};

WindowSeen LookAtWindow()
{
    WindowSeen seen;
    seen.style = (DWORD)GetWindowLongA(appState.window, GWL_STYLE);
    seen.exStyle = (DWORD)GetWindowLongA(appState.window, GWL_EXSTYLE);
    GetWindowRect(appState.window, &seen.rect);
    seen.context = wglGetCurrentContext();
    seen.pixelFormat = GetPixelFormat(appState.deviceContext);
    glGetIntegerv(GL_VIEWPORT, seen.viewport);
    seen.fullScreen = appState.fullScreen;
    return seen;
}

// A 2 x 2 texture of one colour, drawn over the whole viewport by a display
// list and read back in the middle: what a lost or replaced context could not
// show.
GLuint MakeTexture(unsigned char red, unsigned char green, unsigned char blue)
{
    unsigned char texels[2 * 2 * 4];
    for (int i = 0; i < 4; ++i) {
        texels[i * 4 + 0] = red;
        texels[i * 4 + 1] = green;
        texels[i * 4 + 2] = blue;
        texels[i * 4 + 3] = 255;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return name;
}

// A display list (what a font is made of) that draws the texture over the
// whole viewport.
GLuint MakeQuadList(GLuint texture)
{
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glEndList();
    return list;
}

unsigned int DrawListAndReadMiddle(GLuint list)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glCallList(list);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(viewport[2] / 2, viewport[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return (unsigned int)pixel[0] << 16 | (unsigned int)pixel[1] << 8 | (unsigned int)pixel[2];
}

using StartTest = PatchedShellTest;

// ---- The start without the dialog.

TEST_F(StartTest, StartsStraightIntoItsWindowWithItsOwnSettings)
{
    GLint samples = 0, sampleBuffers = 0;
    int interval = -1;
    int visible = 0;
    doubles.onSceneInit = [&] {
        glGetIntegerv(GL_SAMPLES_ARB, &samples);
        glGetIntegerv(GL_SAMPLE_BUFFERS_ARB, &sampleBuffers);
        typedef int(WINAPI * GetSwapInterval)(void);
        GetSwapInterval get = (GetSwapInterval)(void (*)(void))wglGetProcAddress("wglGetSwapIntervalEXT");
        if (get != NULL)
            interval = get();
        visible = IsWindowVisible(appState.window) ? 1 : 0;
    };
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(0, CountOf(rec.log, "DialogBoxIndirectParamA"));
    EXPECT_TRUE(rec.boxes.empty()) << "first box: " << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    // The multisample path as after "x4" in the dialog: a hidden first window
    // with a plain context, then the visible one with the 4-sample format.
    EXPECT_EQ((Log{"CreateWindowExA hidden #1", "CreateWindowExA visible #2", "wglChoosePixelFormatARB samples=4",
                   "glEnable GL_MULTISAMPLE_ARB", "wglSwapIntervalEXT 0"}),
              Only(rec.log, {"CreateWindowExA", "wglChoosePixelFormatARB", "glEnable", "wglSwapIntervalEXT"}));
    EXPECT_EQ(0, CountOf(rec.log, "ChangeDisplaySettingsA 800x600x32@60"));
    EXPECT_EQ(4, samples);
    EXPECT_EQ(1, sampleBuffers);
    EXPECT_EQ(0, interval) << "wglGetSwapIntervalEXT after the start (-1: the driver lacks it)";
    EXPECT_EQ(1, visible);
    EXPECT_EQ(0, AppExitCode());
}

// ---- The exit code.

struct ExitCase {
    const char* name;
    int sceneInitResult;
    const char* sceneText;
    int expectedCode;
};

TEST_F(StartTest, ExitCodeIsTheFailureCodeAfterAFailedRun)
{
    const ExitCase cases[] = {
        {"SceneInit fails with a text", 0, "Can't create font", kFailureCode},
        {"SceneInit fails without a text", 0, nullptr, kFailureCode},
        {"a text recorded on a run that went on", 1, "Can't create font", kFailureCode},
        {"a run without a failure", 1, nullptr, 0},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        doubles.sceneInitResult = c.sceneInitResult;
        doubles.sceneInitErrorText = c.sceneText;
        AppMain();
        EXPECT_EQ(c.expectedCode, AppExitCode());
        EXPECT_EQ(c.sceneText != nullptr ? 1u : 0u, rec.boxes.size());
    }
}

// ---- Full screen at run time.

// Twenty switches, every second one to full screen: each leaves the same
// context and pixel format current, the texture and the display list made in
// SceneInit drawing, and
// the window in the style, place and size of its mode; the windowed window
// comes back where it was. The display is in the program's mode exactly
// while the window is full-screen, and back in the desktop's at the end.
TEST_F(StartTest, SwitchesKeepTheContextAndWhatIsInIt)
{
    const int kSwitches = 20;
    GLuint list = 0;
    WindowSeen start;
    std::vector<WindowSeen> seen;
    std::vector<int> results;
    std::vector<unsigned int> drawn;
    std::vector<int> inProgramMode;
    doubles.onSceneInit = [&] {
        list = MakeQuadList(MakeTexture(0, 255, 0));
        start = LookAtWindow();
    };
    doubles.quitOnFrame = kSwitches + 1;
    doubles.onSceneUpdate = [&](int frame) {
        if (frame > kSwitches)
            return;
        results.push_back(SetFullscreen(frame % 2));
        seen.push_back(LookAtWindow());
        drawn.push_back(DrawListAndReadMiddle(list));
        inProgramMode.push_back(rec.inProgramMode ? 1 : 0);
    };
    EXPECT_EQ(1, AppMain());
    ASSERT_EQ((size_t)kSwitches, seen.size());
    for (int i = 0; i < kSwitches; ++i) {
        SCOPED_TRACE("switch " + std::to_string(i + 1));
        int full = (i + 1) % 2;
        const WindowSeen& s = seen[i];
        EXPECT_EQ(1, results[i]) << GetFullscreenError();
        EXPECT_EQ(full, s.fullScreen);
        EXPECT_EQ(full, inProgramMode[i]);
        EXPECT_EQ(start.context, s.context);
        EXPECT_EQ(start.pixelFormat, s.pixelFormat);
        EXPECT_EQ(0x00FF00u, drawn[i]);
        EXPECT_EQ(800, s.viewport[2]);
        EXPECT_EQ(600, s.viewport[3]);
        if (full == 1) {
            EXPECT_EQ((DWORD)(WS_POPUP | WS_VISIBLE), s.style & ~(DWORD)(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
            EXPECT_NE(0u, s.exStyle & WS_EX_TOPMOST);
            EXPECT_EQ(0, s.rect.left);
            EXPECT_EQ(0, s.rect.top);
            EXPECT_EQ(800, s.rect.right - s.rect.left);
            EXPECT_EQ(600, s.rect.bottom - s.rect.top);
        } else {
            EXPECT_EQ(start.style & ~(DWORD)WS_CLIPSIBLINGS, s.style & ~(DWORD)WS_CLIPSIBLINGS);
            EXPECT_EQ(0u, s.exStyle & WS_EX_TOPMOST);
            EXPECT_TRUE(EqualRect(&start.rect, &s.rect))
                << s.rect.left << "," << s.rect.top << " " << s.rect.right - s.rect.left << "x"
                << s.rect.bottom - s.rect.top;
        }
    }
    EXPECT_EQ(kSwitches, rec.displayModeChanges);
    EXPECT_FALSE(rec.inProgramMode);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(1, CountOf(rec.log, "wglCreateContext rc #2"));
    EXPECT_EQ(0, CountOf(rec.log, "wglCreateContext rc #3"));
}

struct RefusalCase {
    const char* name;
    std::function<void()> arrange;  // in the first frame, before the call
    const char* reason;
};

// A refused switch changes nothing: the window stays windowed where it was,
// no error text is recorded and no box shown, and the program runs on to its
// normal end.
TEST_F(StartTest, RefusedSwitchLeavesTheProgramWindowedAndRunning)
{
    const RefusalCase cases[] = {
        {"the display refuses the mode", [] { rec.changeDisplayResult = DISP_CHANGE_BADMODE; },
         "Can't change screen resolution"},
        {"the window is minimized", [] { ShowWindow(appState.window, SW_MINIMIZE); }, "The window is minimized"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WindowSeen before, after;
        int result = -1;
        std::string reason;
        doubles.quitOnFrame = 3;
        doubles.onSceneUpdate = [&](int frame) {
            if (frame != 1)
                return;
            c.arrange();
            before = LookAtWindow();
            result = SetFullscreen(1);
            reason = GetFullscreenError() != nullptr ? GetFullscreenError() : "(null)";
            after = LookAtWindow();
            ShowWindow(appState.window, SW_RESTORE);
        };
        EXPECT_EQ(1, AppMain());
        EXPECT_EQ(0, result);
        EXPECT_EQ(c.reason, reason);
        EXPECT_EQ(0, after.fullScreen);
        EXPECT_EQ(before.style, after.style);
        EXPECT_EQ(before.exStyle, after.exStyle);
        EXPECT_TRUE(EqualRect(&before.rect, &after.rect));
        EXPECT_FALSE(rec.inProgramMode);
        EXPECT_EQ(3u, rec.frameTimes.size());
        EXPECT_TRUE(rec.boxes.empty());
        EXPECT_EQ(NULL, appState.errorText);
        EXPECT_EQ(0, AppExitCode());
    }
}

TEST_F(StartTest, SwitchBeforeTheWindowExistsIsRefused)
{
    EXPECT_EQ(0, SetFullscreen(1));
    EXPECT_STREQ("There is no main window", GetFullscreenError());
    EXPECT_EQ(0, appState.fullScreen);
    EXPECT_TRUE(rec.log.empty());
}

// Alt+Enter as the platform delivers it: WM_SYSKEYDOWN with the Alt bit (29)
// of lParam; an auto-repeat (bit 30) and Enter without Alt switch nothing,
// and the character of a translated Alt+Enter is taken, not passed on.
TEST_F(StartTest, AltEnterSwitchesBackAndForth)
{
    const LPARAM kAlt = 1 << 29, kRepeat = 1 << 30, kOnce = 1;
    struct Press {
        UINT message;
        WPARAM key;
        LPARAM bits;
        int fullScreenAfter;
        LRESULT result;
    };
    const Press presses[] = {
        {WM_KEYDOWN, VK_RETURN, kOnce, 0, 0},
        {WM_SYSKEYDOWN, VK_RETURN, kOnce | kAlt, 1, 0},
        {WM_SYSCHAR, '\r', kOnce | kAlt, 1, 0},
        {WM_SYSKEYDOWN, VK_RETURN, kOnce | kAlt | kRepeat, 1, 0},
        {WM_SYSKEYDOWN, VK_RETURN, kOnce | kAlt, 0, 0},
    };
    std::vector<int> fullScreen;
    std::vector<LRESULT> results;
    doubles.quitOnFrame = 2;
    doubles.onSceneUpdate = [&](int frame) {
        if (frame != 1)
            return;
        for (const Press& press : presses) {
            results.push_back(SendMessageA(appState.window, press.message, press.key, press.bits));
            fullScreen.push_back(appState.fullScreen);
        }
    };
    EXPECT_EQ(1, AppMain());
    ASSERT_EQ(sizeof(presses) / sizeof(presses[0]), fullScreen.size());
    for (size_t i = 0; i < fullScreen.size(); ++i) {
        SCOPED_TRACE("press " + std::to_string(i + 1));
        EXPECT_EQ(presses[i].fullScreenAfter, fullScreen[i]);
        if (presses[i].message != WM_KEYDOWN) {
            EXPECT_EQ(presses[i].result, results[i]);
        }
    }
    EXPECT_EQ(2, rec.displayModeChanges);
}

}  // namespace
