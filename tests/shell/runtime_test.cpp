// The scene's run-time calls made from inside a real AppMain run, from
// SceneInit and from frames: the title read back from the window, the swap
// interval from the driver, the client size from the window and the
// viewport, the clock, and the pacing of the loop on both of its ways of
// waiting (the high-resolution timer, and the system timer when the
// platform refuses to make or to arm that timer, made to refuse through the
// import table).
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app_state.h"
#include "shell/app.h"
#include "shell/runtime.h"
#include "shell_test_support.h"
#include "support/import_patch.h"

namespace {

// The title as the window holds it. GetWindowTextW would ask the window's
// ANSI procedure and so get it back through the ANSI code page.
std::wstring WindowTitle()
{
    wchar_t buffer[2048] = {0};
    InternalGetWindowText(appState.window, buffer, 2048);
    return buffer;
}

std::string Utf8(const std::wstring& text)
{
    std::string out(text.size() * 4 + 1, '\0');
    int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], (int)out.size(), NULL, NULL);
    out.resize(length > 0 ? length - 1 : 0);
    return out;
}

struct ClientSeen {
    int result;
    RECT client;
    RECT window;
    LONG style;
    int reportedWidth;
    int reportedHeight;
    GLint viewport[4];
};

ClientSeen AskClientSize(int width, int height)
{
    ClientSeen seen;
    ZeroMemory(&seen, sizeof(seen));
    seen.result = SetClientSize(width, height);
    GetClientRect(appState.window, &seen.client);
    GetWindowRect(appState.window, &seen.window);
    seen.style = GetWindowLongA(appState.window, GWL_STYLE);
    GetClientSize(seen.reportedWidth, seen.reportedHeight);
    glGetIntegerv(GL_VIEWPORT, seen.viewport);
    return seen;
}

HANDLE WINAPI RefuseWaitableTimer(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD)
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return NULL;
}

BOOL WINAPI RefuseToArm(HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE, LPVOID, BOOL)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

double ThreadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (double)(k.QuadPart + u.QuadPart) / 1.0e7;
}

using RunTimeTest = PatchedShellTest;

// Each title is set from SceneInit or a frame and read back as UTF-16 while
// the program runs: characters outside every ANSI code page and beyond the
// basic plane included, and one longer than a usual caption.
TEST_F(RunTimeTest, TitleKeepsEveryCharacterOfItsUtf8Text)
{
    const std::wstring kLong(1500, L'\x00e9');
    const std::vector<std::wstring> titles = {
        L"plain ASCII 123",
        L"Gr\x00f6\x00dfe \x00c9t\x00e9",                                  // Latin-1
        L"\x6771\x4eac \x2713 \x03a9\x03bc\x03ad\x03b3\x03b1 \x0416",        // CJK, symbols, Greek, Cyrillic
        L"smile \xd83d\xde42 end",                                          // a surrogate pair
        kLong,
        std::wstring(),
    };
    std::vector<std::string> utf8;
    for (const std::wstring& title : titles)
        utf8.push_back(Utf8(title));
    std::vector<int> results;
    std::vector<std::wstring> seen;
    doubles.onSceneInit = [&] {
        results.push_back(SetWindowTitle(utf8[0].c_str()));
        seen.push_back(WindowTitle());
    };
    doubles.onSceneUpdate = [&](int frame) {
        results.push_back(SetWindowTitle(utf8[frame].c_str()));
        seen.push_back(WindowTitle());
    };
    doubles.quitOnFrame = (int)titles.size() - 1;
    EXPECT_EQ(1, AppMain());
    ASSERT_EQ(titles.size(), seen.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(1, results[i]) << "title " << i;
        EXPECT_TRUE(titles[i] == seen[i]) << "title " << i << ": set " << utf8[i] << ", read back "
                                          << Utf8(seen[i]);
    }
}

// Text that is not UTF-8, or none, is refused and the title stays.
TEST_F(RunTimeTest, MalformedTitleIsRefusedAndTheTitleStays)
{
    const char* const malformed[] = {"\xC3\x28", "cut \xE6\x9D", "\xFF\xFE", "over \xF8\x88\x80\x80\x80",
                                     "surrogate \xED\xA0\x80", nullptr};
    std::vector<int> results;
    std::vector<std::wstring> seen;
    doubles.onSceneInit = [&] {
        SetWindowTitle("kept");
        for (const char* text : malformed) {
            results.push_back(SetWindowTitle(text));
            seen.push_back(WindowTitle());
        }
    };
    EXPECT_EQ(1, AppMain());
    ASSERT_EQ(6u, seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(0, results[i]) << "case " << i;
        EXPECT_TRUE(seen[i] == L"kept") << "case " << i << " left " << Utf8(seen[i]);
    }
}

// The driver's own reading after each change, from SceneInit (after the
// settings' interval) and from frames.
TEST_F(RunTimeTest, SwapIntervalIsSetAndReadBackFromTheDriver)
{
    struct Step {
        int asked;
        int result;
        int readBack;
    };
    std::vector<Step> steps;
    int atStart = -1;
    const int intervals[] = {0, 2, 1, 0};
    doubles.onSceneInit = [&] {
        atStart = GetSwapInterval();
        steps.push_back({intervals[0], SetSwapInterval(intervals[0]), GetSwapInterval()});
    };
    doubles.onSceneUpdate = [&](int frame) {
        steps.push_back({intervals[frame], SetSwapInterval(intervals[frame]), GetSwapInterval()});
    };
    doubles.quitOnFrame = 3;
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(1, atStart) << "the settings asked for vsync";
    ASSERT_EQ(4u, steps.size());
    for (const Step& step : steps) {
        EXPECT_EQ(1, step.result) << "interval " << step.asked;
        EXPECT_EQ(step.asked, step.readBack) << "interval " << step.asked;
    }
}

// A driver without WGL_EXT_swap_control, or one that refuses the value:
// the call says so and the interval in force stays.
TEST_F(RunTimeTest, SwapIntervalSaysWhenItCannotBeSet)
{
    int missingResult = -1;
    int missingReading = -1;
    rec.hideSwapIntervalEXT = true;
    doubles.onSceneInit = [&] {
        missingResult = SetSwapInterval(0);
        missingReading = GetSwapInterval();
    };
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(0, missingResult);
    EXPECT_EQ(0, missingReading);

    TearDown();
    SetUp();
    int refusedResult = -1;
    int refusedReading = -1;
    doubles.onSceneInit = [&] {
        SetSwapInterval(1);
        refusedResult = SetSwapInterval(-1);
        refusedReading = GetSwapInterval();
    };
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(0, refusedResult) << "a negative interval needs WGL_EXT_swap_control_tear";
    EXPECT_EQ(1, refusedReading);
}

// Fixed and resizable windows alike get the client area asked for, keep
// their corner and style, and the viewport and GetClientSize follow.
TEST_F(RunTimeTest, ClientSizeChangesTheWindowAndTheViewport)
{
    for (int resizable = 0; resizable <= 1; ++resizable) {
        SCOPED_TRACE(resizable ? "resizable" : "fixed");
        TearDown();
        SetUp();
        std::vector<ClientSeen> seen;
        RECT before = {0, 0, 0, 0};
        LONG styleBefore = 0;
        const int sizes[][2] = {{640, 480}, {1000, 700}, {320, 200}};
        doubles.onSceneInit = [&] {
            appState.resizable = resizable;
            GetWindowRect(appState.window, &before);
            styleBefore = GetWindowLongA(appState.window, GWL_STYLE);
            seen.push_back(AskClientSize(sizes[0][0], sizes[0][1]));
        };
        doubles.onSceneUpdate = [&](int frame) { seen.push_back(AskClientSize(sizes[frame][0], sizes[frame][1])); };
        doubles.quitOnFrame = 2;
        EXPECT_EQ(1, AppMain());
        ASSERT_EQ(3u, seen.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            const ClientSeen& s = seen[i];
            SCOPED_TRACE(testing::Message() << sizes[i][0] << "x" << sizes[i][1]);
            EXPECT_EQ(1, s.result);
            EXPECT_EQ(sizes[i][0], s.client.right);
            EXPECT_EQ(sizes[i][1], s.client.bottom);
            EXPECT_EQ(before.left, s.window.left);
            EXPECT_EQ(before.top, s.window.top);
            EXPECT_EQ(styleBefore, s.style);
            EXPECT_EQ(sizes[i][0], s.reportedWidth);
            EXPECT_EQ(sizes[i][1], s.reportedHeight);
            EXPECT_EQ(0, s.viewport[0]);
            EXPECT_EQ(0, s.viewport[1]);
            EXPECT_EQ(sizes[i][0], s.viewport[2]);
            EXPECT_EQ(sizes[i][1], s.viewport[3]);
        }
    }
}

// Sizes that cannot be given, and a window that has none to change: nothing
// moves, nothing is reported as done.
TEST_F(RunTimeTest, ClientSizeRefusedLeavesEverythingAsItWas)
{
    const struct {
        const char* name;
        int fullScreen;
        bool minimise;
        int width, height;
    } cases[] = {{"zero width", 0, false, 0, 600},  {"negative height", 0, false, 640, -1},
                 {"full screen", 1, false, 640, 480}, {"minimised", 0, true, 640, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        rec.questionAnswer = c.fullScreen ? IDYES : IDNO;
        RECT before = {0, 0, 0, 0};
        ClientSeen seen;
        doubles.onSceneInit = [&] {
            if (c.minimise)
                ShowWindow(appState.window, SW_MINIMIZE);
            GetWindowRect(appState.window, &before);
            seen = AskClientSize(c.width, c.height);
            if (c.minimise)
                ShowWindow(appState.window, SW_RESTORE);
        };
        EXPECT_EQ(1, AppMain());
        EXPECT_EQ(0, seen.result);
        EXPECT_TRUE(EqualRect(&before, &seen.window) != 0)
            << "window moved to " << seen.window.left << "," << seen.window.top << " " << seen.window.right << ","
            << seen.window.bottom;
        EXPECT_EQ(800, seen.reportedWidth);
        EXPECT_EQ(600, seen.reportedHeight);
    }
}

// The clock runs from before SceneInit, never goes back, and a wait of the
// scene's shows in it at least whole.
TEST_F(RunTimeTest, ElapsedSecondsCountFromStartAndNeverGoBack)
{
    std::vector<double> readings;
    double beforeSleep = 0.0;
    double afterSleep = 0.0;
    doubles.onSceneInit = [&] { readings.push_back(GetElapsedSeconds()); };
    doubles.onSceneUpdate = [&](int frame) {
        readings.push_back(GetElapsedSeconds());
        if (frame == 2) {
            beforeSleep = GetElapsedSeconds();
            Sleep(50);
            afterSleep = GetElapsedSeconds();
        }
    };
    doubles.quitOnFrame = 5;
    EXPECT_EQ(1, AppMain());
    ASSERT_EQ(6u, readings.size());
    EXPECT_GE(readings[0], 0.0);
    for (size_t i = 1; i < readings.size(); ++i)
        EXPECT_GE(readings[i], readings[i - 1]) << "reading " << i;
    EXPECT_GE(afterSleep - beforeSleep, 0.049);
    double frameSum = 0.0;
    for (size_t i = 1; i < rec.frameTimes.size(); ++i)
        frameSum += rec.frameTimes[i];
    // The frame times between the first and the last frame are the same
    // stretch on the same counter, read a few instructions apart.
    EXPECT_NEAR(readings.back() - readings[1], frameSum, 0.01);
}

enum class Waiting { Timer, SystemTimer, TimerThatCannotBeArmed };

const char* WaitingName(Waiting waiting)
{
    switch (waiting) {
    case Waiting::Timer:
        return "high-resolution timer";
    case Waiting::SystemTimer:
        return "system timer";
    default:
        return "timer that cannot be armed";
    }
}

struct PacedRun {
    std::vector<double> frameStarts;
    double cpuSeconds;
    double wallSeconds;
};

// Runs frames at fps and records when each began, with the thread's CPU time
// over the paced stretch.
PacedRun RunPaced(double fps, int frames)
{
    PacedRun run;
    run.cpuSeconds = 0.0;
    run.wallSeconds = 0.0;
    double cpuAtFirst = 0.0;
    doubles.onSceneInit = [&] { EXPECT_EQ(1, SetTargetFrameRate(fps)); };
    doubles.onSceneUpdate = [&](int frame) {
        run.frameStarts.push_back(GetElapsedSeconds());
        if (frame == 1)
            cpuAtFirst = ThreadCpuSeconds();
        if (frame == frames) {
            run.cpuSeconds = ThreadCpuSeconds() - cpuAtFirst;
            run.wallSeconds = run.frameStarts.back() - run.frameStarts.front();
        }
    };
    doubles.quitOnFrame = frames;
    EXPECT_EQ(1, AppMain());
    return run;
}

// Frames never start before they are due: the k-th is at least k periods
// after the first, however slow the machine (a slow frame only makes the
// next ones later). And the loop sleeps meanwhile: a loop that spins
// spends its whole wall time on the processor.
TEST_F(RunTimeTest, PacedLoopKeepsToThePeriodWithoutSpinning)
{
    const double kFps = 20.0;
    const int kFrames = 12;
    for (Waiting waiting : {Waiting::Timer, Waiting::SystemTimer, Waiting::TimerThatCannotBeArmed}) {
        SCOPED_TRACE(WaitingName(waiting));
        TearDown();
        SetUp();
        std::unique_ptr<ImportPatch> refuse;
        if (waiting == Waiting::SystemTimer)
            refuse.reset(new ImportPatch("KERNEL32.dll", "CreateWaitableTimerExW",
                                         reinterpret_cast<void*>(&RefuseWaitableTimer)));
        if (waiting == Waiting::TimerThatCannotBeArmed)
            refuse.reset(new ImportPatch("KERNEL32.dll", "SetWaitableTimer", reinterpret_cast<void*>(&RefuseToArm)));
        if (refuse) {
            ASSERT_TRUE(refuse->ok());
        }
        PacedRun run = RunPaced(kFps, kFrames);
        ASSERT_EQ((size_t)kFrames, run.frameStarts.size());
        for (int k = 1; k < kFrames; ++k)
            EXPECT_GE(run.frameStarts[k] - run.frameStarts[0], k / kFps - 0.0005)
                << "frame " << k << " began " << (run.frameStarts[k] - run.frameStarts[0]) * 1000.0
                << " ms after the first";
        EXPECT_LT(run.cpuSeconds, 0.25 * run.wallSeconds)
            << "CPU " << run.cpuSeconds * 1000.0 << " ms over " << run.wallSeconds * 1000.0 << " ms of frames";
    }
}

// 0 goes back to an unpaced loop; values that are no frame rate change
// nothing. Each step is seen in the frames that follow it: unpaced frames
// come without waiting for the paced period of one second.
TEST_F(RunTimeTest, TargetFrameRateTakesOnlyRatesAndZeroUnpaces)
{
    std::vector<int> refused;
    std::vector<double> starts;
    doubles.onSceneInit = [&] {
        EXPECT_EQ(1, SetTargetFrameRate(1.0));
        for (double bad : {-1.0, -0.001, HUGE_VAL, -HUGE_VAL, std::nan("")})
            refused.push_back(SetTargetFrameRate(bad));
    };
    doubles.onSceneUpdate = [&](int frame) {
        starts.push_back(GetElapsedSeconds());
        if (frame == 2) {
            EXPECT_EQ(1, SetTargetFrameRate(0.0));
        }
    };
    doubles.quitOnFrame = 6;
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(std::vector<int>(5, 0), refused);
    ASSERT_EQ(6u, starts.size());
    EXPECT_GE(starts[1] - starts[0], 0.9995) << "the refused values changed the rate of 1 fps";
}

double closeSeenAt = -1.0;

int NoteClose(HWND, UINT message, WPARAM, LPARAM, LRESULT*)
{
    if (message == WM_CLOSE && closeSeenAt < 0.0)
        closeSeenAt = GetElapsedSeconds();
    return 0;
}

// A message that comes while the loop waits for a paced frame is handled
// then, not when the frame is due: with one frame every 30 s, a close posted
// from another thread after the first frame is handled within 15 s of it.
TEST_F(RunTimeTest, PacedWaitHandlesMessagesAsTheyCome)
{
    std::atomic<bool> firstFrame(false);
    double firstFrameAt = 0.0;
    HWND window = NULL;
    closeSeenAt = -1.0;
    doubles.onSceneInit = [&] {
        SetTargetFrameRate(1.0 / 30.0);
        SetMessageHook(&NoteClose);
        window = appState.window;
    };
    doubles.onSceneUpdate = [&](int) {
        firstFrameAt = GetElapsedSeconds();
        firstFrame = true;
    };
    doubles.quitOnFrame = 0;
    std::thread closer([&] {
        for (int i = 0; i < 2000 && !firstFrame; ++i)
            Sleep(5);
        Sleep(100);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(1, AppMain());
    closer.join();
    EXPECT_EQ(1u, rec.frameTimes.size());
    ASSERT_GE(closeSeenAt, 0.0) << "the hook never saw the close";
    EXPECT_LT(closeSeenAt - firstFrameAt, 15.0) << "the close waited for the next paced frame";
}

}  // namespace
