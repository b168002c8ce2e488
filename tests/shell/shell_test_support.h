// Test-only support for the shell's tests: doubles of the scene and input
// operations that the shell calls (they record each call), platform patches
// that record the shell's calls in order and make chosen ones fail for real,
// a reset of the shell's module records between tests, and the two fixtures
// built on them (a run of the patched shell, and a real main window).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/import_patch.h"

// What the scene and input doubles do when the shell calls them.
struct DoubleConfig {
    int sceneInitResult = 1;
    const char* sceneInitErrorText = nullptr;
    int initInputResult = 0;
    int quitOnFrame = 1;  // SceneUpdate calls PostQuit in this frame; 0 never
    std::function<void()> onSceneInit;
    std::function<void(int frame)> onSceneUpdate;
};

// The settings the fake DialogBoxIndirectParamA gives through the real
// dialog procedure, run on a modeless dialog made from the shell's template.
enum class DialogMode { NotShown, Ok, Cancel };

struct MessageBoxCall {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};

struct Recorder {
    std::vector<std::string> log;

    // Failures to make for real.
    bool failRegisterClass = false;
    int failCreateWindowNumber = 0;  // the n-th main window fails; 0 none
    bool failGetDC = false;
    std::vector<int> failChoosePixelFormatDepths;
    bool failSetPixelFormat = false;
    bool failCreateContext = false;
    bool failMakeCurrent = false;
    LONG changeDisplayResult = DISP_CHANGE_SUCCESSFUL;
    bool hideChoosePixelFormatARB = false;
    bool hideSwapIntervalEXT = false;
    // What wglGetProcAddress answers for a hidden name: null, or the 1, 2, 3
    // or -1 that some Windows drivers give for a function they lack.
    INT_PTR hiddenProcValue = 0;
    int questionAnswer = IDNO;
    bool realMessageBoxes = false;  // show the boxes for real after recording them

    DialogMode dialogMode = DialogMode::NotShown;
    int dialogSampleIndex = 0;
    int dialogFullScreen = 0;
    int dialogVsync = 1;

    // What was seen.
    std::string dialogTitle;  // the dialog's caption once it was made
    std::vector<HWND> mainWindows;
    std::vector<HGLRC> contexts;
    std::vector<HGLRC> deletedContexts;
    std::vector<MessageBoxCall> boxes;
    std::vector<DEVMODEA> displayModes;
    std::vector<DWORD> displayFlags;
    // The mode the display would be in, had the switches been made, and how
    // often it would have changed: a switch to another mode than the one it
    // is in, or the reset while it is in the program's mode. A switch to the
    // mode it is already in changes nothing (without CDS_RESET).
    bool inProgramMode = false;
    int displayModeChanges = 0;
    int cursorNet = 0;
    std::vector<int> cursorCounts;  // the show count each ShowCursor returned
    int peekCalls = 0;
    int waitCalls = 0;
    int acquireCalls = 0;
    int unacquireCalls = 0;
    std::vector<float> frameTimes;
};

extern Recorder rec;
extern DoubleConfig doubles;

// Copies of the shell's records as the process started, so that every test
// begins from the state AppMain meets at start-up.
void ResetShellState();

// The value of attribute name in a zero-ended wglChoosePixelFormatARB list
// of pairs, looked up as a driver does; -1 when the list lacks it.
int WglAttribute(const int* attributes, int name);

// Installs every recording patch; each forwards to the real call unless rec
// says it must fail. ok() is false when an import was not found.
class PlatformPatches {
public:
    PlatformPatches();
    ~PlatformPatches();
    bool ok() const { return missing_.empty(); }
    const std::string& missing() const { return missing_; }

private:
    std::vector<std::unique_ptr<class ImportPatch>> patches_;
    std::vector<std::shared_ptr<void>> entryPatches_;  // EntryPatch of glEntryPoints, each of its own type
    std::string missing_;
};

// Releases what a run left behind (windows, contexts, the class, the cursor
// hide, queued messages), with the patches already removed.
void CleanUpAfterRun();

// Entries of rec.log that start with any of the prefixes.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::vector<std::string>& prefixes);
// Entries of rec.log that start with none of the prefixes.
std::vector<std::string> Without(const std::vector<std::string>& log, const std::vector<std::string>& prefixes);
int CountOf(const std::vector<std::string>& log, const std::string& entry);
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts);

// Success when frame (a window rectangle, screen pixels) is the windowed
// main window around an 800 x 600 client area: centred on the screen, the
// dialog frame on every side and the caption above; else says what it was.
::testing::AssertionResult IsCentredWindowedFrame(const RECT& frame);

// Finds a top-level window of the given thread with the given class, waiting
// up to timeoutMs; null when none came.
HWND WaitForThreadWindow(DWORD threadId, const char* className, int timeoutMs);

// The fixture of a test that runs the shell against the recording patches:
// it starts from the shell's records as at start-up, with the pointer parked
// in the screen's far corner (off every window the shell makes, so that no
// real pointer moves a view), and every import found; it ends with the
// patches removed and what the run left released.
class PatchedShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The start of SetUp, for a program that does not link every call the
    // patches look for.
    void StartPatched();

    std::unique_ptr<PlatformPatches> patches_;
};

// One message that WindowProc handed on to DefWindowProcA.
struct DefCall {
    UINT message;
    WPARAM wParam;
};
// What reached DefWindowProcA while a MainWindowTest ran, oldest first.
extern std::vector<DefCall> defCalls;

// The fixture of a test that sends messages to a real main window: the
// patched shell (only what window.cpp imports is linked into such a program,
// so a missing import is no failure here) with DefWindowProcA recorded.
class MainWindowTest : public PatchedShellTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A visible main window on an 800 x 600 x 32 screen, made as start-up
    // makes it, with what it sent while it was made dispatched; null when
    // it cannot be made.
    HWND OpenMainWindow(int fullScreen);
    // Whether DefWindowProcA was handed message with wParam.
    static bool DefSaw(UINT message, WPARAM wParam);
    // Dispatches what is queued, as the main loop does: a WM_QUIT is taken
    // off the queue but never dispatched.
    static void Pump();

    std::unique_ptr<ImportPatch> defPatch_;
};
