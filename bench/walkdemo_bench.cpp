// The demo's own program, driven in-process for the benchmarks: the same
// shell, scene, input and toolkit libraries as walkdemo.exe, entered through
// AppMain with the dialog answered at once.
//
//   walkdemo_bench startup
//   walkdemo_bench frames <warm-up> <count>        vsync off, frames per second
//   walkdemo_bench idle <warm-up> <settle ms> <measure ms>
//   walkdemo_bench vsync <warm-up> <measure ms>    vsync on
//   walkdemo_bench allocs <warm-up> <count>        heap allocations over <count> frames
//   walkdemo_bench parts <warm-up> <count>         each step of the frame path timed
//                                                  alone, <count> calls, in the running program
//   walkdemo_bench paired <warm-up> <blocks>       the frame path, the input reference's
//                                                  frame and the bare frame in rotating
//                                                  blocks, in one process
//   walkdemo_bench pads <warm-up> <blocks>         the frame path with the pads never asked
//                                                  for and with them open and none present,
//                                                  in alternating blocks, in one process
//
// Prints one JSON object on stdout.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>
#include <GL/gl.h>

#include "frame_driver.h"
#include "input/input.h"
#include "input/internal/devices.h"
#include "input/pads.h"
#include "ref_input.h"
#include "ref_scene.h"
#include "scene/scene.h"
#include "core/app_state.h"

static int partCalls;
static int pairedBlocks;
static int padBlocks;

static double NowUs()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1e6 / (double)frequency.QuadPart;
}

static void PeekOnce()
{
    MSG message;
    if (PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE))
        return;
}

static void PollMouseOnce()
{
    PollMouse();
}

static void PollKeyboardOnce()
{
    PollKeyboard();
}

static void PollPadsOnce()
{
    PollPads();
}

static void AskEmptySlotOnce()
{
    XINPUT_STATE state;
    padState.XInputGetState(3, &state);
}

static void CountDevicesOnce()
{
    UINT count = 0;
    GetRawInputDeviceList(NULL, &count, sizeof(RAWINPUTDEVICELIST));
}

static BOOL CALLBACK SkipController(LPCDIDEVICEINSTANCEA, LPVOID)
{
    return DIENUM_CONTINUE;
}

static void FindControllersOnce()
{
    padState.directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, SkipController, NULL, DIEDFL_ATTACHEDONLY);
}

static void TimerDeltaOnce()
{
    TimerDelta();
}

static void SceneUpdateOnce()
{
    SceneUpdate(0.004f);
}

static void SceneDrawFinished()
{
    SceneDraw();
    glFinish();
}

static void ReferenceDrawFinished()
{
    DrawReferenceScene();
    glFinish();
}

static double Median(double* values, int count)
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && values[j] < values[j - 1]; --j) {
            double t = values[j];
            values[j] = values[j - 1];
            values[j - 1] = t;
        }
    return values[count / 2];
}

static double TimeBlock(void (*part)(), int calls)
{
    double start = NowUs();
    for (int i = 0; i < calls; ++i)
        part();
    return (NowUs() - start) / calls;
}

enum { kBlocks = 9 };

// Microseconds per call, the median of the blocks.
static double TimePart(void (*part)(), int calls)
{
    double blocks[kBlocks];
    for (int b = 0; b < kBlocks; ++b)
        blocks[b] = TimeBlock(part, calls);
    return Median(blocks, kBlocks);
}

// Two parts timed in alternating blocks, so that a change in the machine's
// load falls on both.
static void TimePair(void (*a)(), void (*b)(), int calls, double& aUs, double& bUs)
{
    double aBlocks[kBlocks];
    double bBlocks[kBlocks];
    for (int i = 0; i < kBlocks; ++i) {
        aBlocks[i] = TimeBlock(a, calls);
        bBlocks[i] = TimeBlock(b, calls);
    }
    aUs = Median(aBlocks, kBlocks);
    bUs = Median(bBlocks, kBlocks);
}

// One pass of the program's loop as it renders: the empty-queue check, then
// the frame path exactly as the loop runs it.
static void ProgramFrame()
{
    MSG message;
    if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
        return;
    }
    PollMouse();
    PollKeyboard();
    PollPads();
    float seconds = TimerDelta();
    SceneUpdate(seconds);
    SceneDraw();
    SwapBuffers(appState.deviceContext);
}

// The bare frame with the same message check, in the program's own window.
static void ReferenceFrame()
{
    MSG message;
    if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
        return;
    }
    DrawReferenceFrame();
}

// The input reference's frame: the bare frame after the same DirectInput
// reads the program makes, through devices of the reference's own on the
// program's window.
static void InputReferenceFrame()
{
    MSG message;
    if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
        return;
    }
    ReadReferenceInput();
    DrawReferenceFrame();
}

// Frames per second of the program's frame path, the input reference's frame
// and the bare frame, run in rotating blocks of 25 frames in the same window
// and context, so that the machine's changing load falls on all three alike;
// each ratio is the median of the per-block-triple ratios.
static void ProbePaired()
{
    enum { kFramesPerBlock = 25, kMaxBlocks = 200 };
    int blocks = pairedBlocks < kMaxBlocks ? pairedBlocks : kMaxBlocks;
    static double programFps[kMaxBlocks];
    static double inputFps[kMaxBlocks];
    static double referenceFps[kMaxBlocks];
    static double toInput[kMaxBlocks];
    static double toBare[kMaxBlocks];
    if (!InitReferenceScene(appState.deviceContext, appState.screenWidth, appState.screenHeight))
        return;
    if (!OpenReferenceInput(appState.instance, appState.window)) {
        CloseReferenceInput();
        CleanupReferenceScene();
        return;
    }
    // The reference's set-up repeats the scene's GL state; one frame of each first.
    ProgramFrame();
    InputReferenceFrame();
    ReferenceFrame();
    for (int b = 0; b < blocks; ++b) {
        programFps[b] = 1e6 / TimeBlock(ProgramFrame, kFramesPerBlock);
        inputFps[b] = 1e6 / TimeBlock(InputReferenceFrame, kFramesPerBlock);
        referenceFps[b] = 1e6 / TimeBlock(ReferenceFrame, kFramesPerBlock);
        toInput[b] = programFps[b] / inputFps[b];
        toBare[b] = programFps[b] / referenceFps[b];
    }
    CloseReferenceInput();
    CleanupReferenceScene();
    printf("{\"mode\":\"paired\",\"blocks\":%d,\"framesPerBlock\":%d,\"programFps\":%.3f,\"inputFps\":%.3f,"
           "\"referenceFps\":%.3f,\"ratio\":%.4f,\"ratioToBare\":%.4f}\n",
           blocks, (int)kFramesPerBlock, Median(programFps, blocks), Median(inputFps, blocks),
           Median(referenceFps, blocks), Median(toInput, blocks), Median(toBare, blocks));
}

// Frames per second of the program's frame path with the pads never asked
// for (as walkdemo.exe runs) and with them open and no pad present (as
// under Wine), in alternating blocks of 25 frames; the ratio is the median
// of the per-block-pair ratios, open over closed. Besides, the cost of one
// PollPads in each state, of one ask of an empty XInput slot, of one count
// of the raw input devices and of one look for DirectInput controllers:
// what the schedule keeps out of most frames.
static void ProbePads()
{
    enum { kFramesPerBlock = 25, kMaxBlocks = 200 };
    int blocks = padBlocks < kMaxBlocks ? padBlocks : kMaxBlocks;
    static double closedFps[kMaxBlocks];
    static double openFps[kMaxBlocks];
    static double ratios[kMaxBlocks];
    ReleasePads();
    double closedPollUs = TimePart(PollPadsOnce, 2000);
    OpenPads();
    double openPollUs = TimePart(PollPadsOnce, 2000);
    double emptySlotUs = padState.XInputGetState != NULL ? TimePart(AskEmptySlotOnce, 200) : -1.0;
    double findUs = padState.directInput != NULL ? TimePart(FindControllersOnce, 20) : -1.0;
    double countUs = TimePart(CountDevicesOnce, 200);
    int anyPad = 0;
    for (int i = 0; i < kMaxPads; ++i)
        anyPad |= PadConnected(i);
    // The open pads' schedule runs on in real time through the closed
    // blocks, where the poll finds the record marked closed and returns at
    // once. The pair's order turns each time, so that whatever the first
    // block of a pair pays (or saves) falls on both alike.
    for (int b = 0; b < blocks; ++b) {
        for (int half = 0; half < 2; ++half) {
            int open = (half + b) % 2;
            padState.opened = open;
            double fps = 1e6 / TimeBlock(ProgramFrame, kFramesPerBlock);
            (open ? openFps : closedFps)[b] = fps;
        }
        ratios[b] = openFps[b] / closedFps[b];
    }
    padState.opened = 1;
    ReleasePads();
    printf("{\"mode\":\"pads\",\"blocks\":%d,\"framesPerBlock\":%d,\"padPresent\":%d,\"closedFps\":%.3f,"
           "\"openFps\":%.3f,\"ratio\":%.4f,\"pollPadsClosedUs\":%.3f,\"pollPadsOpenUs\":%.3f,"
           "\"emptySlotAskUs\":%.3f,\"deviceCountUs\":%.3f,\"findControllersUs\":%.3f}\n",
           blocks, (int)kFramesPerBlock, anyPad, Median(closedFps, blocks), Median(openFps, blocks),
           Median(ratios, blocks), closedPollUs, openPollUs, emptySlotUs, countUs, findUs);
}

// Runs inside the program's loop, after a presented frame, with its context
// current and its input open: each step of the frame path alone, and the
// scene's drawing beside the bare calls of the reference in this same context.
static void ProbeParts()
{
    int calls = partCalls;
    double peek = TimePart(PeekOnce, calls);
    double mouse = TimePart(PollMouseOnce, calls);
    double keyboard = TimePart(PollKeyboardOnce, calls);
    double pads = TimePart(PollPadsOnce, calls);
    double timer = TimePart(TimerDeltaOnce, calls);
    double update = TimePart(SceneUpdateOnce, calls);
    int drawCalls = calls / 20 > 0 ? calls / 20 : 1;
    double draw = 0.0;
    double referenceDraw = 0.0;
    if (InitReferenceScene(appState.deviceContext, appState.screenWidth, appState.screenHeight)) {
        TimePair(SceneDrawFinished, ReferenceDrawFinished, drawCalls, draw, referenceDraw);
        CleanupReferenceScene();
    }
    printf("{\"mode\":\"parts\",\"calls\":%d,\"peekMessageUs\":%.3f,\"pollMouseUs\":%.3f,"
           "\"pollKeyboardUs\":%.3f,\"pollPadsUs\":%.3f,\"timerDeltaUs\":%.3f,\"sceneUpdateUs\":%.3f,"
           "\"sceneDrawFinishedUs\":%.3f,\"referenceDrawFinishedUs\":%.3f}\n",
           calls, peek, mouse, keyboard, pads, timer, update, draw, referenceDraw);
}

static void PrintStartup(const DriverResults& r)
{
    const StartupMarks& m = r.marks;
    printf("{\"mode\":\"startup\",\"mainEntryMs\":%.3f,\"beforeDialogMs\":%.3f,\"dialogMs\":%.3f,"
           "\"dialogUpMs\":%.3f,\"dialogCloseMs\":%.3f,"
           "\"windowAndContextMs\":%.3f,\"fontMs\":%.3f,\"fontGlyphMendingMs\":%.3f,\"inputMs\":%.3f,"
           "\"firstFrameMs\":%.3f,\"totalMs\":%.3f,\"firstFrameUnixMs\":%.3f,\"framesPresented\":%d,"
           "\"dialogAnswered\":%d,\"tearDownMs\":%.3f,\"cpuMs\":%.3f}\n",
           m.mainEntry, m.dialogStart - m.mainEntry, m.dialogEnd - m.dialogStart, m.dialogAnswer - m.dialogStart,
           m.dialogEnd - m.dialogAnswer, m.fontStart - m.dialogEnd,
           m.fontEnd - m.fontStart, m.fontEnd - m.fontListsEnd, m.timerStart - m.fontEnd,
           m.firstSwapEnd - m.timerStart, m.firstSwapEnd, m.firstSwapUnixMs, r.framesPresented, r.dialogAnswered,
           m.appMainReturn - m.firstSwapEnd, m.firstSwapCpuMs);
}

static void PrintAllocations(const DriverResults& r)
{
    const AllocationCounts& a = r.allocations;
    printf("{\"mode\":\"allocs\",\"frames\":%d,\"allocations\":%ld,\"byFunction\":{", r.framesMeasured,
           TotalAllocations(a));
    for (int i = 0; i < kAllocKindCount; ++i)
        printf("%s\"%s\":%ld", i ? "," : "", kAllocationKindNames[i], a.allocations[i]);
    printf("},\"frees\":{");
    for (int i = 0; i < kFreeKindCount; ++i)
        printf("%s\"%s\":%ld", i ? "," : "", kFreeKindNames[i], a.frees[i]);
    printf("},\"patched\":[");
    int first = 1;
    for (int i = 0; i < kAllocKindCount; ++i) {
        if (a.patched[i]) {
            printf("%s\"%s\"", first ? "" : ",", kAllocationKindNames[i]);
            first = 0;
        }
    }
    printf("],\"callers\":[");
    int shown = a.callerCount < kMaxRecordedCallers ? (int)a.callerCount : kMaxRecordedCallers;
    for (int i = 0; i < shown; ++i)
        printf("%s{\"function\":\"%s\",\"address\":\"0x%llx\"}", i ? "," : "", kAllocationKindNames[a.callerKinds[i]],
               a.callers[i]);
    printf("]}\n");
}

int main(int argc, char** argv)
{
    MarkDriverEntry();
    if (argc < 2) {
        fprintf(stderr, "usage: walkdemo_bench startup|frames|idle|vsync|allocs|parts|paired|pads ...\n");
        return 2;
    }
    const char* mode = argv[1];
    DriverOptions o;
    memset(&o, 0, sizeof(o));
    o.vsync = 0;
    o.warmUpFrames = argc > 2 ? atoi(argv[2]) : 0;
    if (strcmp(mode, "startup") == 0) {
        o.mode = kDriveStartup;
        o.vsync = 1;
    } else if ((strcmp(mode, "frames") == 0 || strcmp(mode, "allocs") == 0) && argc >= 4) {
        o.mode = kDriveFrames;
        o.measureFrames = atoi(argv[3]);
        o.countAllocations = strcmp(mode, "allocs") == 0;
    } else if (strcmp(mode, "idle") == 0 && argc >= 5) {
        o.mode = kDriveIdle;
        o.settleMs = (DWORD)atoi(argv[3]);
        o.measureMs = (DWORD)atoi(argv[4]);
    } else if (strcmp(mode, "parts") == 0 && argc >= 4) {
        o.mode = kDriveProbe;
        partCalls = atoi(argv[3]);
        o.probe = ProbeParts;
    } else if (strcmp(mode, "paired") == 0 && argc >= 4) {
        o.mode = kDriveProbe;
        pairedBlocks = atoi(argv[3]);
        o.probe = ProbePaired;
    } else if (strcmp(mode, "pads") == 0 && argc >= 4) {
        o.mode = kDriveProbe;
        padBlocks = atoi(argv[3]);
        o.probe = ProbePads;
    } else if (strcmp(mode, "vsync") == 0 && argc >= 4) {
        o.mode = kDriveVsyncActive;
        o.vsync = 1;
        o.measureMs = (DWORD)atoi(argv[3]);
    } else {
        fprintf(stderr, "walkdemo_bench: unknown mode or missing arguments\n");
        return 2;
    }
    if (o.mode != kDriveStartup && (o.warmUpFrames < 1 || (o.mode == kDriveFrames && o.measureFrames < 1) ||
                                    (o.mode == kDriveProbe && partCalls < 1 && pairedBlocks < 1 &&
                                     padBlocks < 1))) {
        fprintf(stderr, "walkdemo_bench: warm-up and count must be at least 1\n");
        return 2;
    }

    DriverResults r;
    if (!RunDriven(o, r)) {
        fprintf(stderr, "walkdemo_bench: a platform import to patch was not found\n");
        return 1;
    }
    if (o.mode == kDriveProbe) {
        // The probe printed its figures from inside the loop.
    } else if (o.mode == kDriveStartup) {
        PrintStartup(r);
    } else if (o.countAllocations) {
        PrintAllocations(r);
    } else if (o.mode == kDriveFrames) {
        printf("{\"mode\":\"frames\",\"frames\":%d,\"seconds\":%.6f,\"fps\":%.3f,\"frameTimesUs\":[",
               r.framesMeasured, r.measuredSeconds, r.fps);
        for (int i = 0; i < r.frameTimeCount; ++i)
            printf("%s%.1f", i ? "," : "", r.frameTimesUs[i]);
        printf("]}\n");
    } else if (o.mode == kDriveIdle) {
        printf("{\"mode\":\"idle\",\"minimized\":%d,\"cpuMs\":%.3f,\"wallMs\":%.3f,\"cpuPercent\":%.4f,"
               "\"framesWhileMeasuring\":%d,\"measureStartUnixMs\":%.3f,\"measureEndUnixMs\":%.3f}\n",
               r.minimized, r.cpuMs, r.wallMs, r.cpuPercent, r.framesWhileMeasuring, r.measureStartUnixMs,
               r.measureEndUnixMs);
    } else {
        printf("{\"mode\":\"vsync\",\"frames\":%d,\"cpuMs\":%.3f,\"wallMs\":%.3f,\"cpuPercent\":%.4f,\"fps\":%.3f}\n",
               r.framesMeasured, r.cpuMs, r.wallMs, r.cpuPercent, r.fps);
    }
    fflush(stdout);
    return 0;
}
