// Frame pacing measured in the shell's own loop: an idle scene (a clear and
// the swap) at a target frame rate with vsync off, its frame starts taken
// from the performance counter, and the CPU time of the process and of its
// main thread over the measured stretch. The settings dialog is answered
// through the import table (vsync off); "system" makes the high-resolution
// timer refuse, so the loop paces on the system timer. Prints one JSON line.
//   pacing_bench.exe FPS FRAMES [timer|system]     FPS 0: unpaced
#include <windows.h>
#include <GL/gl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_clock.h"
#include "core/app_state.h"
#include "core/scene_entry.h"
#include "shell/app.h"
#include "shell/internal/dialog.h"
#include "shell/runtime.h"
#include "support/import_patch.h"

// Both the CPU baseline in SceneUpdate and the first interval in Report are placed by this count,
// so start-up costs stay out of the figures.
static const int kWarmUpFrames = 30;

struct PacingRun {
    double fps;
    int frames;
    std::vector<long long> starts;
    double cpuMsAtFirst;
    double threadCpuMsAtFirst;
    double cpuMs;
    double threadCpuMs;
};

// Shared because the scene callbacks take no context argument: main fills fps and frames before
// AppMain, SceneUpdate records into the rest, and Report reads it once the loop has ended.
static PacingRun run;

// Kernel plus user time of the calling thread, so two readings can be subtracted only if the same
// thread took both. FILETIME counts 100 ns units, hence 1.0e4 per millisecond.
static double ThreadCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (double)(k.QuadPart + u.QuadPart) / 1.0e4;
}

// Stands in for DialogBoxIndirectParamA: no window opens, and the choices are written straight to
// the state before IDOK is returned.
static INT_PTR WINAPI AnswerDialog(HINSTANCE, LPCDLGTEMPLATEA, HWND, DLGPROC, LPARAM)
{
    appState.vsync = 0;
    appState.fullScreen = 0;
    settingsDialog.dialogResult = 2;
    return IDOK;
}

// NULL with a last error set is how CreateWaitableTimerExW reports failure, so the caller sees an
// ordinary refusal.
static HANDLE WINAPI RefuseTimer(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD)
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return NULL;
}

int SceneInit()
{
    SetTargetFrameRate(run.fps);
    return 1;
}

void SceneUpdate(float)
{
    // The clock is read before any bookkeeping, so the CPU queries below don't delay this frame's
    // own timestamp.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    run.starts.push_back(now.QuadPart);
    // Negative during warm-up, when neither branch runs. With 600 frames the 30th call takes the
    // baselines and the 630th takes the differences and asks the loop to quit.
    int measured = (int)run.starts.size() - kWarmUpFrames;
    if (measured == 0) {
        run.cpuMsAtFirst = ProcessCpuMs();
        run.threadCpuMsAtFirst = ThreadCpuMs();
    } else if (measured == run.frames) {
        run.cpuMs = ProcessCpuMs() - run.cpuMsAtFirst;
        run.threadCpuMs = ThreadCpuMs() - run.threadCpuMsAtFirst;
        PostQuit();
    }
}

void SceneDraw()
{
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SceneCleanup() {}

static void Report(const char* waiting)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> frameMs;
    for (size_t i = kWarmUpFrames + 1; i < run.starts.size(); ++i)
        frameMs.push_back((double)(run.starts[i] - run.starts[i - 1]) * 1000.0 / (double)frequency.QuadPart);
    double sum = 0.0;
    for (double ms : frameMs)
        sum += ms;
    double mean = frameMs.empty() ? 0.0 : sum / (double)frameMs.size();
    // Unpaced runs have no target, so the distances are taken from the mean and show spread alone.
    double target = run.fps > 0.0 ? 1000.0 / run.fps : mean;
    std::vector<double> distance;
    for (double ms : frameMs)
        distance.push_back(std::fabs(ms - target));
    std::sort(distance.begin(), distance.end());
    // Nearest rank in the sorted distances: 150 samples give ceil(148.5) = 149, so index 148.
    double p99 = distance.empty() ? 0.0 : distance[(size_t)std::ceil(0.99 * (double)distance.size()) - 1];
    double wallMs = sum;
    printf("{\"waiting\":\"%s\",\"bits\":%d,\"fps\":%.3f,\"frames\":%d,\"targetMs\":%.4f,\"meanMs\":%.4f,"
           "\"meanErrorPercent\":%.3f,\"jitterP99Ms\":%.4f,\"maxDistanceMs\":%.4f,\"processCpuPercent\":%.2f,"
           "\"mainThreadCpuPercent\":%.2f}\n",
           waiting, (int)(sizeof(void*) * 8), run.fps, (int)frameMs.size(), target, mean,
           run.fps > 0.0 ? (mean - target) / target * 100.0 : 0.0, p99, distance.empty() ? 0.0 : distance.back(),
           wallMs > 0.0 ? run.cpuMs / wallMs * 100.0 : 0.0, wallMs > 0.0 ? run.threadCpuMs / wallMs * 100.0 : 0.0);
    fflush(stdout);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: pacing_bench FPS FRAMES [timer|system]\n");
        return 2;
    }
    run.fps = atof(argv[1]);
    run.frames = atoi(argv[2]);
    const char* waiting = argc > 3 ? argv[3] : "timer";
    // Reserved up front so that the vector doesn't reallocate inside the frames being timed.
    run.starts.reserve((size_t)(run.frames + kWarmUpFrames + 1));
    ImportPatch dialog("USER32.dll", "DialogBoxIndirectParamA", (void*)&AnswerDialog);
    std::unique_ptr<ImportPatch> timer;
    if (strcmp(waiting, "system") == 0)
        timer.reset(new ImportPatch("KERNEL32.dll", "CreateWaitableTimerExW", (void*)&RefuseTimer));
    // The patches must be in place before AppMain, and both objects live until main returns. A
    // missed import ends the run here, since the real dialog or timer would otherwise be used.
    if (!dialog.ok() || (timer && !timer->ok())) {
        fprintf(stderr, "pacing_bench: imports not found\n");
        return 1;
    }
    AppMain();
    if (run.fps == 0.0)
        waiting = "unpaced";
    Report(waiting);
    return 0;
}
