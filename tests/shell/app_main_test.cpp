// AppMain run in-process from start to end: the order of start-up, the main
// loop and the tear-down, each failure made for real through the import
// table, and the text, caption and icon of the one box shown at the end.
// The scene and input are doubles that record their calls in the same log
// as the platform patches.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gl/entry_points.h"
#include "shell/app.h"
#include "shell/internal/context.h"
#include "shell/internal/window.h"
#include "shell_test_support.h"
#include "support/gl_window.h"
#include "support/import_patch.h"

namespace {

typedef std::vector<std::string> Log;

const Log kQuestionStart = {"RegisterClassExA", "DialogBoxIndirectParamA", "MessageBoxA Run in fullscreen ?"};
const Log kFirstWindow = {"CreateWindowExA visible #1", "SetForegroundWindow #1", "ShowCursor 0"};
const Log kPlainContext = {"GetDC #1", "ChoosePixelFormat depth=24", "SetPixelFormat", "wglCreateContext rc #1",
                           "wglMakeCurrent rc #1"};
const Log kRendering = {"wglGetProcAddress wglSwapIntervalEXT", "wglSwapIntervalEXT 1"};
const Log kFrame = {"PollMouse", "PollKeyboard", "PollPads", "SceneUpdate", "SceneDraw", "SwapBuffers"};
const Log kQuitFrame = {"PollMouse", "PollKeyboard", "PollPads", "SceneUpdate", "PostQuit #1", "SceneDraw",
                        "SwapBuffers"};
const Log kReleaseInput = {"ReleasePads", "ReleaseInput"};
const Log kTearDown = {"SceneCleanup",   "ChangeDisplaySettingsA reset", "wglMakeCurrent none",
                       "wglDeleteContext rc #1", "ReleaseDC #1", "DestroyWindow #1",
                       "ShowCursor 1",   "UnregisterClassA ZAVN"};

Log Renumbered(const Log& log, const std::string& from, const std::string& to)
{
    Log out;
    for (std::string entry : log) {
        size_t at = entry.find(from);
        if (at != std::string::npos)
            entry.replace(at, from.size(), to);
        out.push_back(entry);
    }
    return out;
}

bool QuitPending()
{
    MSG message;
    return PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

class AppMainTest : public PatchedShellTest {
protected:
    std::vector<MessageBoxCall> ErrorBoxes() const
    {
        std::vector<MessageBoxCall> boxes;
        for (const MessageBoxCall& box : rec.boxes)
            if (box.text != "Run in fullscreen ?")
                boxes.push_back(box);
        return boxes;
    }

    void ExpectOneErrorBox(const std::string& text)
    {
        std::vector<MessageBoxCall> boxes = ErrorBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(text, boxes[0].text);
        EXPECT_EQ("Written by Quorvin.", boxes[0].caption);
        EXPECT_EQ((UINT)MB_ICONERROR, boxes[0].style);
        EXPECT_EQ(NULL, boxes[0].owner);
    }
};

// ---- Failures and quiet exits.

struct FailureCase {
    const char* name;
    std::function<void()> arrange;
    Log expected;
    const char* boxText;  // null: no box
};

void SelectOk(int sampleIndex)
{
    rec.dialogMode = DialogMode::Ok;
    rec.dialogSampleIndex = sampleIndex;
}

const Log kMultisampleFirstPass = {"RegisterClassExA",
                                   "DialogBoxIndirectParamA",
                                   "CreateWindowExA hidden #1",
                                   "SetForegroundWindow #1",
                                   "ShowCursor 0",
                                   "wglGetProcAddress wglChoosePixelFormatARB",
                                   "GetDC #1",
                                   "ChoosePixelFormat depth=24",
                                   "SetPixelFormat",
                                   "wglCreateContext rc #1",
                                   "wglMakeCurrent rc #1",
                                   "wglGetProcAddress wglChoosePixelFormatARB",
                                   "wglMakeCurrent none",
                                   "wglDeleteContext rc #1",
                                   "ReleaseDC #1",
                                   "DestroyWindow #1"};

std::vector<FailureCase> FailureCases()
{
    const Log started = Concat({kQuestionStart, kFirstWindow, kPlainContext, kRendering});
    return {
        {"RegisterClassExA fails", [] { rec.failRegisterClass = true; },
         {"RegisterClassExA failed", "MessageBoxA Can't create window class"}, "Can't create window class"},
        {"settings dialog closed without Ok", [] { rec.dialogMode = DialogMode::Cancel; },
         {"RegisterClassExA", "DialogBoxIndirectParamA", "UnregisterClassA ZAVN"}, nullptr},
        {"question box answered Cancel", [] { rec.questionAnswer = IDCANCEL; },
         Concat({kQuestionStart, {"UnregisterClassA ZAVN"}}), nullptr},
        {"CreateWindowExA fails", [] { rec.failCreateWindowNumber = 1; },
         Concat({kQuestionStart, {"CreateWindowExA visible failed", "MessageBoxA Can't create window"}}),
         "Can't create window"},
        {"CreateWindowExA fails for the multisample window",
         [] {
             SelectOk(2);
             rec.failCreateWindowNumber = 2;
         },
         Concat({kMultisampleFirstPass,
                 {"CreateWindowExA visible failed", "ShowCursor 1", "MessageBoxA Can't create window"}}),
         "Can't create window"},
        {"full-screen switch refused",
         [] {
             rec.questionAnswer = IDYES;
             rec.changeDisplayResult = DISP_CHANGE_BADMODE;
         },
         Concat({kQuestionStart, kFirstWindow,
                 {"ChangeDisplaySettingsA 800x600x32@60", "DestroyWindow #1", "ShowCursor 1",
                  "MessageBoxA Can't change screen resolution"}}),
         "Can't change screen resolution"},
        {"GetDC fails", [] { rec.failGetDC = true; },
         Concat({kQuestionStart, kFirstWindow,
                 {"GetDC #1 failed", "DestroyWindow #1", "ShowCursor 1", "MessageBoxA Can't create opengl context"}}),
         "Can't create opengl context"},
        {"no pixel format at depths 24, 32 and 16", [] { rec.failChoosePixelFormatDepths = {24, 32, 16}; },
         Concat({kQuestionStart, kFirstWindow,
                 {"GetDC #1", "ChoosePixelFormat depth=24 failed", "ChoosePixelFormat depth=32 failed",
                  "ChoosePixelFormat depth=16 failed", "ReleaseDC #1", "DestroyWindow #1", "ShowCursor 1",
                  "MessageBoxA Can't create opengl context"}}),
         "Can't create opengl context"},
        {"SetPixelFormat fails", [] { rec.failSetPixelFormat = true; },
         Concat({kQuestionStart, kFirstWindow,
                 {"GetDC #1", "ChoosePixelFormat depth=24", "SetPixelFormat failed", "ReleaseDC #1",
                  "DestroyWindow #1", "ShowCursor 1", "MessageBoxA Can't create opengl context"}}),
         "Can't create opengl context"},
        {"wglCreateContext fails", [] { rec.failCreateContext = true; },
         Concat({kQuestionStart, kFirstWindow,
                 {"GetDC #1", "ChoosePixelFormat depth=24", "SetPixelFormat", "wglCreateContext failed",
                  "ReleaseDC #1", "DestroyWindow #1", "ShowCursor 1", "MessageBoxA Can't create opengl context"}}),
         "Can't create opengl context"},
        {"wglMakeCurrent fails", [] { rec.failMakeCurrent = true; },
         Concat({kQuestionStart, kFirstWindow,
                 {"GetDC #1", "ChoosePixelFormat depth=24", "SetPixelFormat", "wglCreateContext rc #1",
                  "wglMakeCurrent rc #1 failed", "wglDeleteContext rc #1", "ReleaseDC #1", "DestroyWindow #1",
                  "ShowCursor 1", "MessageBoxA Can't create opengl context"}}),
         "Can't create opengl context"},
        {"SceneInit fails with its own text",
         [] {
             doubles.sceneInitResult = 0;
             doubles.sceneInitErrorText = "Can't create font";
         },
         Concat({started, {"SceneInit", "PostQuit #1"}, kTearDown, {"MessageBoxA Can't create font"}}),
         "Can't create font"},
        {"SceneInit fails without a text", [] { doubles.sceneInitResult = 0; },
         Concat({started, {"SceneInit", "PostQuit #1"}, kTearDown}), nullptr},
        {"InitInput cannot have DirectInput", [] { doubles.initInputResult = 1; },
         Concat({started, {"SceneInit", "InitInput"}, kTearDown, {"MessageBoxA Can't open direct input"}}),
         "Can't open direct input"},
    };
}

// Each failure shows its one text once, releases exactly what it says before
// the box, and runs no further step. No main window is left to cover the box,
// and the cursor that start-up hid is shown again before it, so that the box
// can be seen and answered; nothing is left to release a second time.
TEST_F(AppMainTest, EveryFailureReleasesWhatItMustAndReportsOnce)
{
    for (const FailureCase& c : FailureCases()) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange();
        EXPECT_EQ(0, AppMain());
        EXPECT_EQ(c.expected, rec.log);
        if (c.boxText != nullptr)
            ExpectOneErrorBox(c.boxText);
        else
            EXPECT_TRUE(ErrorBoxes().empty());
        EXPECT_FALSE(QuitPending());
        for (HWND window : rec.mainWindows)
            EXPECT_FALSE(IsWindow(window)) << "a main window is left behind the box";
        EXPECT_EQ(0, rec.cursorNet) << "the cursor is shown again before the box";
        EXPECT_EQ(0, CountOf(rec.log, "ReleaseInput"));
        // Every handle was set back to null: a second tear-down releases nothing.
        EXPECT_EQ(nullptr, appState.renderContext);
        EXPECT_EQ(nullptr, appState.deviceContext);
        EXPECT_EQ(nullptr, appState.window);
        const Log released = rec.log;
        ReleaseWindowAndContext();
        EXPECT_EQ(released, rec.log) << "a second tear-down released something again";
    }
}

static HMODULE WINAPI RefuseLoadLibraryExW(LPCWSTR, HANDLE, DWORD)
{
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
}

// opengl32.dll cannot be had: AppMain ends in its one box before anything is
// made, and leaves glEntryPoints empty.
TEST_F(AppMainTest, NoOpenGlEndsInOneBoxBeforeAnythingIsMade)
{
    GlEntryPoints loaded = glEntryPoints;
    glEntryPoints = GlEntryPoints{};
    {
        ImportPatch refuse("KERNEL32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&RefuseLoadLibraryExW));
        ASSERT_TRUE(refuse.ok());
        EXPECT_EQ(0, AppMain());
    }
    EXPECT_EQ(nullptr, glEntryPoints.module);
    EXPECT_EQ(nullptr, glEntryPoints.glBegin);
    glEntryPoints = loaded;
    EXPECT_EQ((Log{"MessageBoxA Can't load OpenGL"}), rec.log);
    ExpectOneErrorBox("Can't load OpenGL");
    EXPECT_FALSE(QuitPending());
}

// The display refuses the mode (a remote session, a virtual machine, a
// monitor without 800 x 600 at 60 Hz): the topmost black window that would
// cover the box goes and the cursor is shown before the box, as after the
// failures that follow a switch. The display never switched, so no mode is
// given back; the class stays registered, as on every reporting exit.
TEST_F(AppMainTest, RefusedFullScreenSwitchTakesTheWindowDownBeforeTheBox)
{
    for (int sampleIndex : {0, 2}) {
        SCOPED_TRACE(sampleIndex);
        TearDown();
        SetUp();
        SelectOk(sampleIndex);
        rec.dialogFullScreen = 1;
        rec.changeDisplayResult = DISP_CHANGE_BADMODE;
        EXPECT_EQ(0, AppMain());
        ASSERT_GE(rec.log.size(), 4u);
        Log tail(rec.log.end() - 4, rec.log.end());
        EXPECT_EQ((Log{"ChangeDisplaySettingsA 800x600x32@60", "DestroyWindow #1", "ShowCursor 1",
                       "MessageBoxA Can't change screen resolution"}),
                  tail);
        EXPECT_EQ(1, CountOf(rec.log, "ChangeDisplaySettingsA 800x600x32@60"));
        EXPECT_EQ(0, CountOf(rec.log, "GetDC #1"));
        EXPECT_EQ(NULL, appState.window);
        EXPECT_FALSE(IsWindow(rec.mainWindows.back()));
        EXPECT_EQ(0, rec.cursorNet);
        EXPECT_EQ(1, appState.fullScreen);
        WNDCLASSEXA info;
        info.cbSize = sizeof(info);
        EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(NULL), "ZAVN", &info));
    }
}

// A failure after the display switched to full screen: the desktop's mode
// comes back, the cursor is shown and no window is left before the box, so
// the box is not hidden under the topmost window on a screen in the
// program's mode with no pointer. The stage's windows are destroyed while
// WindowProc ignores activation, so the reset comes from the stage itself.
TEST_F(AppMainTest, FailureAfterTheFullScreenSwitchGivesTheDesktopBackFirst)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* boxText;
    } cases[] = {
        {"no pixel format", [] { rec.failChoosePixelFormatDepths = {24, 32, 16}; }, "Can't create opengl context"},
        {"GetDC fails", [] { rec.failGetDC = true; }, "Can't create opengl context"},
        {"wglMakeCurrent fails", [] { rec.failMakeCurrent = true; }, "Can't create opengl context"},
        {"the multisample window cannot be made",
         [] {
             SelectOk(2);
             rec.dialogFullScreen = 1;
             rec.failCreateWindowNumber = 2;
         },
         "Can't create window"},
        {"InitInput cannot have DirectInput", [] { doubles.initInputResult = 1; }, "Can't open direct input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        rec.questionAnswer = IDYES;
        c.arrange();
        EXPECT_EQ(0, AppMain());
        EXPECT_EQ(1, appState.fullScreen);
        ExpectOneErrorBox(c.boxText);
        ASSERT_FALSE(rec.log.empty());
        EXPECT_EQ(std::string("MessageBoxA ") + c.boxText, rec.log.back());
        Log modes = Only(rec.log, {"ChangeDisplaySettingsA"});
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ("ChangeDisplaySettingsA 800x600x32@60", modes.front());
        EXPECT_EQ("ChangeDisplaySettingsA reset", modes.back());
        EXPECT_EQ(0, rec.cursorNet) << "the cursor is shown again before the box";
        for (HWND window : rec.mainWindows)
            EXPECT_FALSE(IsWindow(window)) << "a main window is left behind the box";
        EXPECT_EQ(rec.contexts.size(), rec.deletedContexts.size());
        EXPECT_EQ(0, CountOf(rec.log, "ReleaseInput"));
    }
}

// ---- Runs that reach the main loop.

TEST_F(AppMainTest, NormalRunStartsLoopsAndTearsDownInOrder)
{
    doubles.quitOnFrame = 3;
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(Concat({kQuestionStart, kFirstWindow, kPlainContext, kRendering, {"SceneInit", "InitInput"}, kFrame,
                      kFrame, kQuitFrame, kReleaseInput, kTearDown}),
              rec.log);
    EXPECT_TRUE(ErrorBoxes().empty());
    ASSERT_EQ(3u, rec.frameTimes.size());
    for (float seconds : rec.frameTimes) {
        EXPECT_GE(seconds, 0.0f);
        EXPECT_LT(seconds, 1.0f);
    }
    const MessageBoxCall& question = rec.boxes[0];
    EXPECT_EQ("Written by Quorvin.", question.caption);
    EXPECT_EQ((UINT)(MB_YESNOCANCEL | MB_ICONQUESTION), question.style);
    EXPECT_EQ(NULL, question.owner);
    EXPECT_EQ(NULL, appState.window);
    EXPECT_EQ(0, rec.cursorNet);
}

// Without the dialog the question alone decides: Yes is full screen, No and
// a box that could not be shown are windowed; vsync stays on and
// anti-aliasing off either way.
TEST_F(AppMainTest, QuestionBoxDecidesFullScreenWhenTheDialogCannotShow)
{
    const struct {
        int answer;
        int fullScreen;
    } cases[] = {{IDYES, 1}, {IDNO, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TearDown();
        SetUp();
        rec.questionAnswer = c.answer;
        std::vector<DWORD> styles;
        doubles.onSceneInit = [&] {
            styles.push_back((DWORD)GetWindowLongA(appState.window, GWL_STYLE));
            styles.push_back((DWORD)GetWindowLongA(appState.window, GWL_EXSTYLE));
        };
        EXPECT_EQ(1, AppMain());
        EXPECT_EQ(c.fullScreen, appState.fullScreen);
        EXPECT_EQ(1, appState.vsync);
        EXPECT_EQ(0, appState.multisample);
        ASSERT_EQ(2u, styles.size());
        if (c.fullScreen) {
            EXPECT_EQ((DWORD)(WS_POPUP | WS_VISIBLE), styles[0] & ~(DWORD)WS_CLIPSIBLINGS);
            EXPECT_NE(0u, styles[1] & WS_EX_TOPMOST);
            const Log modeSwitch = {"ShowCursor 0", "ChangeDisplaySettingsA 800x600x32@60",
                                    "MoveWindow #1 0,0 800x600 repaint", "GetDC #1"};
            EXPECT_NE(rec.log.end(), std::search(rec.log.begin(), rec.log.end(), modeSwitch.begin(), modeSwitch.end()));
            ASSERT_FALSE(rec.displayFlags.empty());
            EXPECT_EQ(148, rec.displayModes[0].dmSize);
            EXPECT_EQ((DWORD)CDS_FULLSCREEN, rec.displayFlags[0]);
        } else {
            EXPECT_EQ((DWORD)(0x80CA0000 | WS_VISIBLE), styles[0] & ~(DWORD)WS_CLIPSIBLINGS);
            EXPECT_NE(0u, styles[1] & WS_EX_APPWINDOW);
            EXPECT_TRUE(Only(rec.log, {"ChangeDisplaySettingsA 800", "MoveWindow"}).empty());
        }
        // In full screen, destroying the window deactivates it, which resets
        // the mode once more from WindowProc.
        Log::iterator cleanup = std::find(rec.log.begin(), rec.log.end(), "SceneCleanup");
        ASSERT_NE(rec.log.end(), cleanup);
        ASSERT_NE(rec.log.end(), cleanup + 1);
        EXPECT_EQ("ChangeDisplaySettingsA reset", *(cleanup + 1));
        Log end(cleanup, rec.log.end());
        EXPECT_EQ((Log{"SceneCleanup", "wglMakeCurrent none", "wglDeleteContext rc #1", "ReleaseDC #1",
                       "DestroyWindow #1", "ShowCursor 1", "UnregisterClassA ZAVN"}),
                  Without(end, {"ChangeDisplaySettingsA"}));
    }
}

// A text that the scene records while it succeeds is still shown, after a
// normal run and its whole tear-down.
TEST_F(AppMainTest, TextRecordedOnSuccessIsShownAtTheEnd)
{
    doubles.sceneInitErrorText = "Can't create font";
    EXPECT_EQ(1, AppMain());
    ASSERT_FALSE(rec.log.empty());
    EXPECT_EQ("MessageBoxA Can't create font", rec.log.back());
    EXPECT_EQ("UnregisterClassA ZAVN", rec.log[rec.log.size() - 2]);
    EXPECT_EQ(1, CountOf(rec.log, "SceneDraw"));
    ExpectOneErrorBox("Can't create font");
}

TEST_F(AppMainTest, MissingKeyboardOrMouseLetsTheProgramRun)
{
    for (int mask : {2, 4, 6, 7}) {
        SCOPED_TRACE(mask);
        TearDown();
        SetUp();
        doubles.initInputResult = mask;
        doubles.quitOnFrame = 2;
        EXPECT_EQ(1, AppMain());
        EXPECT_EQ(2, CountOf(rec.log, "SwapBuffers"));
        EXPECT_EQ(1, CountOf(rec.log, "ReleaseInput"));
        EXPECT_TRUE(ErrorBoxes().empty());
    }
}

TEST_F(AppMainTest, SceneThatPresentsItselfSkipsTheSwap)
{
    doubles.onSceneInit = [] { appState.skipSwap = 1; };
    doubles.quitOnFrame = 3;
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(3, CountOf(rec.log, "SceneDraw"));
    EXPECT_EQ(0, CountOf(rec.log, "SwapBuffers"));
}

// A quit asked for during a frame lets that frame be drawn and presented;
// the loop ends before another frame.
TEST_F(AppMainTest, QuitDuringAFrameLetsThatFrameFinish)
{
    doubles.quitOnFrame = 2;
    EXPECT_EQ(1, AppMain());
    Log loop = Only(rec.log, {"PollMouse", "PollKeyboard", "PollPads", "SceneUpdate", "SceneDraw", "SwapBuffers",
                              "PostQuit", "ReleaseInput"});
    EXPECT_EQ(Concat({kFrame, kQuitFrame, {"ReleaseInput"}}), loop);
}

// The close box posts the quit request; the waiting messages are handled
// before any further frame, and the window goes only in the tear-down.
TEST_F(AppMainTest, ClosingTheWindowEndsTheLoop)
{
    doubles.quitOnFrame = 0;
    bool aliveAfterClose = false;
    doubles.onSceneUpdate = [&](int frame) {
        if (frame == 2) {
            PostMessageA(appState.window, WM_CLOSE, 0, 0);
        }
        aliveAfterClose = IsWindow(appState.window) != 0;
    };
    EXPECT_EQ(1, AppMain());
    EXPECT_TRUE(aliveAfterClose);
    EXPECT_EQ(2, CountOf(rec.log, "SwapBuffers"));
    Log afterFrames = Only(rec.log, {"SwapBuffers", "PostQuit", "ReleaseInput", "DestroyWindow"});
    EXPECT_EQ((Log{"SwapBuffers", "SwapBuffers", "PostQuit #1", "ReleaseInput", "DestroyWindow #1"}), afterFrames);
}

// Minimized, the loop sleeps in WaitMessage instead of spinning, renders no
// frame, and the first frame after the restore gets the whole pause.
TEST_F(AppMainTest, InactiveLoopBlocksInsteadOfSpinning)
{
    doubles.quitOnFrame = 3;
    std::atomic<bool> stop(false);
    std::thread restorer;
    int peeksAtMinimize = 0, peeksAtRestore = 0;
    doubles.onSceneUpdate = [&](int frame) {
        if (frame == 2) {
            HWND window = appState.window;
            restorer = std::thread([window, &stop] {
                while (!stop && appState.active != 0)
                    Sleep(5);
                Sleep(400);
                PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
            });
            ShowWindow(window, SW_MINIMIZE);
            peeksAtMinimize = rec.peekCalls;
        } else if (frame == 3) {
            peeksAtRestore = rec.peekCalls;
        }
    };
    EXPECT_EQ(1, AppMain());
    stop = true;
    if (restorer.joinable())
        restorer.join();

    Log loop = Only(rec.log, {"SceneUpdate", "SwapBuffers", "WaitMessage"});
    ASSERT_GE(loop.size(), 7u);
    EXPECT_EQ((Log{"SceneUpdate", "SwapBuffers", "SceneUpdate", "SwapBuffers", "WaitMessage"}),
              Log(loop.begin(), loop.begin() + 5));
    EXPECT_EQ((Log{"SceneUpdate", "SwapBuffers"}), Log(loop.end() - 2, loop.end()));
    EXPECT_LE(rec.waitCalls, 50);
    EXPECT_LE(peeksAtRestore - peeksAtMinimize, 100) << "the loop spun while minimized";
    ASSERT_EQ(3u, rec.frameTimes.size());
    EXPECT_GE(rec.frameTimes[2], 0.39f);
    EXPECT_GE(rec.unacquireCalls, 1);
    EXPECT_GE(rec.acquireCalls, 1);
}

// ---- The window-and-context stage as the settings ask for it.

struct GlSeen {
    GLint samples = -1;
    GLint viewport[4] = {0, 0, 0, 0};
    bool visible = false;
    bool current = false;
    int multisampleFormat = -1;
    int windows = 0;
};

GlSeen SeeGl()
{
    GlSeen seen;
    glGetIntegerv(GL_SAMPLES_ARB, &seen.samples);
    glGetIntegerv(GL_VIEWPORT, seen.viewport);
    seen.visible = IsWindowVisible(appState.window) != 0;
    seen.current = wglGetCurrentContext() == appState.renderContext && appState.renderContext != NULL;
    seen.multisampleFormat = appState.multisampleFormat;
    for (HWND window : rec.mainWindows)
        seen.windows += IsWindow(window) ? 1 : 0;
    return seen;
}

TEST_F(AppMainTest, NoAntiAliasingMakesOneVisibleWindowWithAPlainFormat)
{
    SelectOk(0);
    GlSeen seen;
    doubles.onSceneInit = [&] { seen = SeeGl(); };
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(Concat({{"RegisterClassExA", "DialogBoxIndirectParamA"}, kFirstWindow, kPlainContext, kRendering,
                      {"SceneInit", "InitInput"}, kQuitFrame, kReleaseInput, kTearDown}),
              rec.log);
    EXPECT_EQ(0, CountOf(rec.log, "glEnable GL_MULTISAMPLE_ARB"));
    EXPECT_EQ(0, seen.multisampleFormat);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.current);
    EXPECT_EQ(800, seen.viewport[2]);
    EXPECT_EQ(600, seen.viewport[3]);
}

// llvmpipe offers 4 samples only: x8 asks for 8, 6 and 4 on a second window
// after the first one's plain context found the entry point.
TEST_F(AppMainTest, AntiAliasingRebuildsWindowAndContextWithMultisampleFormat)
{
    const struct {
        int sampleIndex;
        Log asked;
    } cases[] = {{4, {"wglChoosePixelFormatARB samples=8", "wglChoosePixelFormatARB samples=6",
                      "wglChoosePixelFormatARB samples=4"}},
                 {1, {"wglChoosePixelFormatARB samples=2"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sampleIndex);
        TearDown();
        SetUp();
        SelectOk(c.sampleIndex);
        GlSeen seen;
        doubles.onSceneInit = [&] { seen = SeeGl(); };
        EXPECT_EQ(1, AppMain());
        Log secondPass = Concat({{"CreateWindowExA visible #2", "SetForegroundWindow #2", "GetDC #2"},
                                 c.asked,
                                 {"SetPixelFormat", "wglCreateContext rc #2", "wglMakeCurrent rc #2",
                                  "wglGetProcAddress wglSwapIntervalEXT", "glEnable GL_MULTISAMPLE_ARB",
                                  "wglSwapIntervalEXT 1"},
                                 {"SceneInit", "InitInput"},
                                 Renumbered(kQuitFrame, "#1", "#2"),
                                 kReleaseInput,
                                 Renumbered(kTearDown, "#1", "#2")});
        EXPECT_EQ(Concat({kMultisampleFirstPass, secondPass}), rec.log);
        EXPECT_EQ(4, seen.samples);
        EXPECT_EQ(1, seen.multisampleFormat);
        EXPECT_TRUE(seen.visible);
        EXPECT_TRUE(seen.current);
        EXPECT_EQ(1, seen.windows);
        EXPECT_EQ(1, CountOf(rec.log, "ShowCursor 0"));
        EXPECT_EQ(rec.contexts.size(), rec.deletedContexts.size());
    }
}

// What a driver answers for a function it lacks: null, or on some Windows
// drivers 1, 2, 3 or -1; each must read as missing, never be called.
const INT_PTR kMissingProcValues[] = {0, 1, 2, 3, -1};

// A driver without wglChoosePixelFormatARB: the first window's plain
// context serves on, and the window, made hidden for a second pass that
// cannot come, is shown. One context is made, none leaks.
TEST_F(AppMainTest, AntiAliasingWithoutTheExtensionKeepsTheFirstContext)
{
    for (INT_PTR missing : kMissingProcValues) {
        SCOPED_TRACE(static_cast<long long>(missing));
        TearDown();
        SetUp();
        SelectOk(2);
        rec.hideChoosePixelFormatARB = true;
        rec.hiddenProcValue = missing;
        GlSeen seen;
        doubles.onSceneInit = [&] { seen = SeeGl(); };
        EXPECT_EQ(1, AppMain());
        Log expected = Concat({{"RegisterClassExA", "DialogBoxIndirectParamA", "CreateWindowExA hidden #1",
                                "SetForegroundWindow #1", "ShowCursor 0", "wglGetProcAddress wglChoosePixelFormatARB"},
                               kPlainContext,
                               {"wglGetProcAddress wglChoosePixelFormatARB", "SetForegroundWindow #1"},
                               kRendering,
                               {"SceneInit", "InitInput"},
                               kQuitFrame,
                               kReleaseInput,
                               kTearDown});
        EXPECT_EQ(expected, rec.log);
        EXPECT_TRUE(seen.visible);
        EXPECT_TRUE(seen.current);
        EXPECT_EQ(0, seen.multisampleFormat);
        EXPECT_EQ(0, seen.samples);
        EXPECT_EQ(1, seen.windows);
        EXPECT_EQ(1u, rec.contexts.size());
        EXPECT_EQ(1u, rec.deletedContexts.size());
    }
}

std::string Joined(const Log& log)
{
    std::string out;
    for (const std::string& entry : log)
        out += (out.empty() ? "" : ", ") + entry;
    return out;
}

// Full screen: the display goes to 800 x 600 once during start-up and back
// once at the end. With anti-aliasing the hidden first window is activated
// and destroyed before the second is made; were activation followed then,
// the display would go to 800 x 600, back to the desktop's mode and to
// 800 x 600 again before the first frame.
TEST_F(AppMainTest, FullScreenStartChangesTheDisplayModeOnce)
{
    for (int sampleIndex : {0, 1, 4}) {
        SCOPED_TRACE(sampleIndex);
        TearDown();
        SetUp();
        SelectOk(sampleIndex);
        rec.dialogFullScreen = 1;
        int changesAtSceneInit = -1;
        Log callsAtSceneInit;
        doubles.onSceneInit = [&] {
            changesAtSceneInit = rec.displayModeChanges;
            callsAtSceneInit = Only(rec.log, {"ChangeDisplaySettingsA", "CreateWindowExA", "DestroyWindow"});
        };
        EXPECT_EQ(1, AppMain());
        EXPECT_EQ(1, changesAtSceneInit) << "start-up: " << Joined(callsAtSceneInit);
        EXPECT_EQ(1, CountOf(callsAtSceneInit, "ChangeDisplaySettingsA 800x600x32@60"))
            << "start-up: " << Joined(callsAtSceneInit);
        EXPECT_EQ(2, rec.displayModeChanges) << "whole run: "
                                             << Joined(Only(rec.log, {"ChangeDisplaySettingsA"}));
        EXPECT_FALSE(rec.inProgramMode);
    }
}

TEST_F(AppMainTest, VsyncOffSetsSwapIntervalZero)
{
    SelectOk(0);
    rec.dialogVsync = 0;
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(1, CountOf(rec.log, "wglSwapIntervalEXT 0"));
    EXPECT_EQ(0, CountOf(rec.log, "wglSwapIntervalEXT 1"));
}

// A driver without wglSwapIntervalEXT: the interval stays as the driver has
// it, and nothing is reported.
TEST_F(AppMainTest, MissingSwapIntervalIsNoFailure)
{
    for (INT_PTR missing : kMissingProcValues) {
        SCOPED_TRACE(static_cast<long long>(missing));
        TearDown();
        SetUp();
        rec.hideSwapIntervalEXT = true;
        rec.hiddenProcValue = missing;
        doubles.quitOnFrame = 2;
        EXPECT_EQ(1, AppMain());
        EXPECT_EQ(1, CountOf(rec.log, "wglGetProcAddress wglSwapIntervalEXT"));
        EXPECT_TRUE(Only(rec.log, {"wglSwapIntervalEXT"}).empty());
        EXPECT_EQ(2, CountOf(rec.log, "SwapBuffers"));
        EXPECT_TRUE(ErrorBoxes().empty());
    }
}

// No format with 24 depth bits: 32 is asked next, and the depth that worked
// stays in the descriptor.
TEST_F(AppMainTest, DepthFallbackKeepsTheDepthThatWorked)
{
    rec.failChoosePixelFormatDepths = {24};
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ((Log{"ChoosePixelFormat depth=24 failed", "ChoosePixelFormat depth=32", "SetPixelFormat"}),
              Only(rec.log, {"ChoosePixelFormat", "SetPixelFormat"}));
    EXPECT_EQ(32, contextState.pixelFormatDescriptor.cDepthBits);
    EXPECT_EQ(32, contextState.pixelFormatDescriptor.cColorBits);
}

// With a context already current on the thread the entry point is there at
// the first look: the second window is made at once and no third context,
// second cursor hide or second mode switch follows.
TEST_F(AppMainTest, EntryPointFoundBeforeTheFirstContext)
{
    TestGlWindow other;
    ASSERT_EQ(1, CreateTestGlWindow(other, 32, 32, 0));
    appState.instance = GetModuleHandleA(NULL);
    appState.screenWidth = 800;
    appState.screenHeight = 600;
    appState.screenDepth = 32;
    appState.multisample = 1;
    contextState.sampleCount = 4;
    ASSERT_EQ(1, RegisterWindowClass());
    ComputeWindowGeometry();
    contextState.pixelFormatDescriptor.cColorBits = 32;

    ASSERT_EQ(1, CreateWindowAndContext());
    EXPECT_EQ((Log{"RegisterClassExA", "CreateWindowExA hidden #1", "SetForegroundWindow #1", "ShowCursor 0",
                   "wglGetProcAddress wglChoosePixelFormatARB", "DestroyWindow #1", "CreateWindowExA visible #2",
                   "SetForegroundWindow #2", "GetDC #2", "wglChoosePixelFormatARB samples=4", "SetPixelFormat", "wglCreateContext rc #1",
                   "wglMakeCurrent rc #1"}),
              rec.log);
    EXPECT_EQ(1, appState.multisampleFormat);
    EXPECT_TRUE(IsWindowVisible(appState.window));
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES_ARB, &samples);
    EXPECT_EQ(4, samples);
    DestroyTestGlWindow(other);
}

// The error box shown for real stays up until it is answered: no quit
// request is left in the queue to close it at once.
TEST_F(AppMainTest, ErrorBoxStaysUpUntilAnswered)
{
    doubles.sceneInitResult = 0;
    doubles.sceneInitErrorText = "Can't create font";
    rec.realMessageBoxes = true;
    rec.questionAnswer = IDNO;
    DWORD mainThread = GetCurrentThreadId();
    std::string shownText;
    bool stayedUp = false;
    std::thread answerer([&] {
        // The question box comes first and is answered No for real too.
        for (int box = 0; box < 2; ++box) {
            HWND found = WaitForThreadWindow(mainThread, "#32770", 10000);
            if (found == NULL)
                return;
            char buffer[64] = "";
            for (HWND text = FindWindowExA(found, NULL, "Static", NULL); text != NULL && buffer[0] == 0;
                 text = FindWindowExA(found, text, "Static", NULL))
                GetWindowTextA(text, buffer, sizeof(buffer));
            if (box == 1) {
                shownText = buffer;
                Sleep(300);
                stayedUp = IsWindowVisible(found) != 0;
            }
            HWND button = GetDlgItem(found, box == 0 ? IDNO : IDOK);
            SendMessageA(button, BM_CLICK, 0, 0);
            for (int i = 0; i < 500 && IsWindow(found); ++i)
                Sleep(10);
        }
    });
    EXPECT_EQ(0, AppMain());
    answerer.join();
    EXPECT_EQ("Can't create font", shownText);
    EXPECT_TRUE(stayedUp);
}

}  // namespace
