// Drives the demo's own AppMain inside a benchmark or test program: the
// settings dialog is answered at once, the presented frames are counted
// through the program's SwapBuffers import, and the run is ended after the
// frames asked for by posting the program's own quit request. Optionally
// marks the moments of start-up, minimizes for an idle stretch, measures CPU
// with vsync on, and counts the heap allocations the program's code makes.
// Everything goes through import-table patches; the product is unchanged.
#pragma once

#include <windows.h>

enum DriverMode {
    kDriveStartup = 0,  // quit after the first presented frame
    kDriveFrames,       // warm up, then measure (and count allocations over) frames
    kDriveIdle,         // warm up, minimize, measure CPU while waiting, restore
    kDriveVsyncActive,  // warm up, then measure CPU and frame rate for a while
    kDriveProbe         // warm up, then call the probe inside the program's loop and quit
};

struct DriverOptions {
    int mode;
    int vsync;           // the VSync box as the dialog is answered
    int warmUpFrames;
    int measureFrames;   // kDriveFrames
    DWORD settleMs;      // kDriveIdle: wait before measuring
    DWORD measureMs;     // kDriveIdle, kDriveVsyncActive
    int countAllocations;
    void (*probe)();     // kDriveProbe: runs with the program's context current and input open
    void (*eachFrame)();  // optional: runs after every presented frame, inside the program's loop
};

enum AllocationKind {
    kAllocMalloc = 0,
    kAllocCalloc,
    kAllocRealloc,
    kAllocStrdup,
    kAllocHeapAlloc,
    kAllocHeapReAlloc,
    kAllocGlobalAlloc,
    kAllocGlobalReAlloc,
    kAllocLocalAlloc,
    kAllocLocalReAlloc,
    kAllocVirtualAlloc,
    kAllocKindCount
};

enum FreeKind { kFreeFree = 0, kFreeHeapFree, kFreeGlobalFree, kFreeLocalFree, kFreeVirtualFree, kFreeKindCount };

enum { kMaxRecordedCallers = 16, kMaxFrameTimes = 4000 };

struct AllocationCounts {
    long allocations[kAllocKindCount];
    long frees[kFreeKindCount];
    int patched[kAllocKindCount];  // 1 where this program imports the function
    long callerCount;
    unsigned long long callers[kMaxRecordedCallers];  // preferred-base addresses, for addr2line
    int callerKinds[kMaxRecordedCallers];
};

// Start-up moments in milliseconds since the process was created.
struct StartupMarks {
    double mainEntry;
    double dialogStart;
    double dialogAnswer;  // the dialog is up with its controls; Ok is sent now
    double dialogEnd;
    double fontStart;
    double fontListsEnd;  // wglUseFontBitmapsA returned; the rest is the program's own glyph work
    double fontEnd;
    double timerStart;
    double firstSwapStart;
    double firstSwapEnd;
    double firstSwapUnixMs;  // the same moment on the Unix/system clock
    double firstSwapCpuMs;   // CPU time of the process (all threads) by then
    double appMainReturn;    // the tear-down after the quit request is done
};

struct DriverResults {
    int appMainResult;
    int dialogAnswered;
    int framesPresented;
    int framesMeasured;
    double measuredSeconds;
    double fps;
    StartupMarks marks;
    int minimized;            // kDriveIdle: the program stopped rendering
    int framesWhileMeasuring;  // kDriveIdle: frames presented during the idle stretch
    double cpuMs;
    double wallMs;
    double cpuPercent;
    double measureStartUnixMs;  // kDriveIdle: the measured stretch on the Unix clock
    double measureEndUnixMs;
    int frameTimeCount;         // kDriveFrames: present-to-present times of the measured frames
    float frameTimesUs[kMaxFrameTimes];
    AllocationCounts allocations;
};

extern const char* const kAllocationKindNames[kAllocKindCount];
extern const char* const kFreeKindNames[kFreeKindCount];

// Call first thing in main, so the start-up marks begin at the entry.
void MarkDriverEntry();
// Runs AppMain once per process under the patches; 1 when every patch that
// the mode needs was installed, else 0 (and AppMain is not run).
int RunDriven(const DriverOptions& options, DriverResults& results);

// Allocation counting by itself, for checking the counter: while on, every
// allocating call made through this program's imports is counted.
int InstallAllocationCounters();
void RemoveAllocationCounters();
void SetAllocationCounting(int on);
const AllocationCounts& CountedAllocations();
void ResetAllocationCounts();
long TotalAllocations(const AllocationCounts& counts);
