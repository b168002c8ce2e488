// The patches that drive the demo in-process. Each hook does its bookkeeping
// and calls the platform's own function; counting and marks are plain
// module-level values of this file because the hooks take no context.
#include "frame_driver.h"

#include <stdlib.h>
#include <string.h>

#include "bare_window.h"
#include "gl/entry_points.h"
#include "idle_probe.h"
#include "shell/app.h"
#include "support/entry_patch.h"
#include "support/import_patch.h"

#if defined(_MSC_VER)
#include <intrin.h>
// Has to be expanded in the hook's own body: there the return address lies in the code that called
// the allocator, whereas in CountAllocation it would lie in the hook.
#define DRIVER_CALLER() _ReturnAddress()
#else
#define DRIVER_CALLER() __builtin_return_address(0)
#endif

// Runs AppMain with hooks between the program and the system functions it calls. RunDriven stores
// the options, installs the hooks, saves the originals in the real... pointers and enters AppMain;
// from then on control returns here only through hooks. The dialog hook answers the settings, the
// font and timer hooks take start-up marks, and HookSwapBuffers counts frames and hands each to
// the step for the chosen mode, which at last posts the quit request. The hooks share run, marks
// and counts, and the last two are copied into the results once AppMain has returned.
const char* const kAllocationKindNames[kAllocKindCount] = {
    "malloc",       "calloc",      "realloc",      "_strdup",      "HeapAlloc",   "HeapReAlloc",
    "GlobalAlloc",  "GlobalReAlloc", "LocalAlloc", "LocalReAlloc", "VirtualAlloc",
};
const char* const kFreeKindNames[kFreeKindCount] = {"free", "HeapFree", "GlobalFree", "LocalFree", "VirtualFree"};

// Tried in this order by InstallAllocationCounters, which stops at the first DLL through which the
// function could be patched.
static const char* const kCrtDlls[] = {"msvcrt.dll", "ucrtbase.dll", "api-ms-win-crt-heap-l1-1-0.dll",
                                       "api-ms-win-crt-string-l1-1-0.dll"};
// Lies in the WM_APP range, which Windows leaves to applications, so it does not collide with a
// system dialog message.
static const int kAnswerMessage = WM_APP + 0x51;

struct DriverRun {
    DriverOptions options;
    // Points at the caller's record, which the hooks write to while AppMain runs; it is not owned
    // here.
    DriverResults* results;
    // The program's own dialog procedure, saved by HookDialogBox so that AnsweringDialogProc can
    // forward to it.
    DLGPROC productDialogProc;
    int quitPosted;
    int probeStarted;
    LARGE_INTEGER frequency;
    LARGE_INTEGER measureStart;
    // Taken at the end of the frame step, so the next frame's time runs from present to present.
    LARGE_INTEGER lastPresent;
    CpuStretch stretch;
};

static DriverRun run;
// A value of 0.0 means not reached yet, and several hooks use that to take a mark once. Nothing
// clears the record, so mainEntry survives into RunDriven, and a second run in the same process
// would find old marks.
static StartupMarks marks;
// Switch read by the counting hooks, which may run on any thread that allocates. The hooks can be
// installed while this is 0 and then just forward.
static volatile LONG allocationCounting;
static AllocationCounts counts;

// The platform's functions as they were before the patches.
typedef INT_PTR(WINAPI* DialogBoxIndirectParamAProc)(HINSTANCE, LPCDLGTEMPLATEA, HWND, DLGPROC, LPARAM);
typedef BOOL(WINAPI* SwapBuffersProc)(HDC);
typedef HFONT(WINAPI* CreateFontAProc)(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                       DWORD, LPCSTR);
typedef BOOL(WINAPI* UseFontBitmapsProc)(HDC, DWORD, DWORD, DWORD);
typedef BOOL(WINAPI* DeleteObjectProc)(HGDIOBJ);
typedef BOOL(WINAPI* QueryFrequencyProc)(LARGE_INTEGER*);
static DialogBoxIndirectParamAProc realDialogBox;
static SwapBuffersProc realSwapBuffers;
static CreateFontAProc realCreateFont;
static UseFontBitmapsProc realUseFontBitmaps;
static DeleteObjectProc realDeleteObject;
static QueryFrequencyProc realQueryFrequency;

// The C runtime's functions are __cdecl and the system's are WINAPI. Hook, pointer and original
// must agree, since on 32-bit x86 the two conventions differ in who clears the stack.
typedef void*(__cdecl* MallocProc)(size_t);
typedef void*(__cdecl* CallocProc)(size_t, size_t);
typedef void*(__cdecl* ReallocProc)(void*, size_t);
typedef char*(__cdecl* StrdupProc)(const char*);
typedef void(__cdecl* FreeProc)(void*);
typedef LPVOID(WINAPI* HeapAllocProc)(HANDLE, DWORD, SIZE_T);
typedef LPVOID(WINAPI* HeapReAllocProc)(HANDLE, DWORD, LPVOID, SIZE_T);
typedef BOOL(WINAPI* HeapFreeProc)(HANDLE, DWORD, LPVOID);
typedef HGLOBAL(WINAPI* GlobalAllocProc)(UINT, SIZE_T);
typedef HGLOBAL(WINAPI* GlobalReAllocProc)(HGLOBAL, SIZE_T, UINT);
typedef HGLOBAL(WINAPI* GlobalFreeProc)(HGLOBAL);
typedef LPVOID(WINAPI* VirtualAllocProc)(LPVOID, SIZE_T, DWORD, DWORD);
typedef BOOL(WINAPI* VirtualFreeProc)(LPVOID, SIZE_T, DWORD);
static MallocProc realMalloc;
static CallocProc realCalloc;
static ReallocProc realRealloc;
static StrdupProc realStrdup;
static FreeProc realFree;
static HeapAllocProc realHeapAlloc;
static HeapReAllocProc realHeapReAlloc;
static HeapFreeProc realHeapFree;
static GlobalAllocProc realGlobalAlloc;
static GlobalReAllocProc realGlobalReAlloc;
static GlobalFreeProc realGlobalFree;
// The Local functions share the Global signatures, as HLOCAL and HGLOBAL are both plain handles,
// so the same pointer types serve.
static GlobalAllocProc realLocalAlloc;
static GlobalReAllocProc realLocalReAlloc;
static GlobalFreeProc realLocalFree;
static VirtualAllocProc realVirtualAlloc;
static VirtualFreeProc realVirtualFree;

// An address inside this program as the unstripped file places it, so that
// addr2line names the function whatever base the loader chose.
static unsigned long long PreferredAddress(void* address)
{
    unsigned char* base = (unsigned char*)GetModuleHandleA(NULL);
    IMAGE_DOS_HEADER* dos = (IMAGE_DOS_HEADER*)base;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    return (unsigned long long)((unsigned char*)address - base) + nt->OptionalHeader.ImageBase;
}

// Counts one call and, while there is room, records where it came from. It must not allocate
// through the patched imports itself, or it would re-enter the hooks while counting is on.
static void CountAllocation(int kind, void* caller)
{
    if (!allocationCounting)
        return;
    InterlockedIncrement(&counts.allocations[kind]);
    // The atomic increment reserves a slot of its own for each call, even when threads allocate
    // together. callerCount goes on past the array: the 17th call gets slot 16, which is counted
    // but not recorded, so readers must cap the count at kMaxRecordedCallers.
    LONG slot = InterlockedIncrement(&counts.callerCount) - 1;
    if (slot < kMaxRecordedCallers) {
        counts.callers[slot] = PreferredAddress(caller);
        counts.callerKinds[slot] = kind;
    }
}

static void CountFree(int kind)
{
    if (allocationCounting)
        InterlockedIncrement(&counts.frees[kind]);
}

static void* __cdecl HookMalloc(size_t size)
{
    CountAllocation(kAllocMalloc, DRIVER_CALLER());
    return realMalloc(size);
}
static void* __cdecl HookCalloc(size_t count, size_t size)
{
    CountAllocation(kAllocCalloc, DRIVER_CALLER());
    return realCalloc(count, size);
}
static void* __cdecl HookRealloc(void* block, size_t size)
{
    CountAllocation(kAllocRealloc, DRIVER_CALLER());
    return realRealloc(block, size);
}
static char* __cdecl HookStrdup(const char* text)
{
    CountAllocation(kAllocStrdup, DRIVER_CALLER());
    return realStrdup(text);
}
static void __cdecl HookFree(void* block)
{
    CountFree(kFreeFree);
    realFree(block);
}
static LPVOID WINAPI HookHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    CountAllocation(kAllocHeapAlloc, DRIVER_CALLER());
    return realHeapAlloc(heap, flags, size);
}
static LPVOID WINAPI HookHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size)
{
    CountAllocation(kAllocHeapReAlloc, DRIVER_CALLER());
    return realHeapReAlloc(heap, flags, block, size);
}
static BOOL WINAPI HookHeapFree(HANDLE heap, DWORD flags, LPVOID block)
{
    CountFree(kFreeHeapFree);
    return realHeapFree(heap, flags, block);
}
static HGLOBAL WINAPI HookGlobalAlloc(UINT flags, SIZE_T size)
{
    CountAllocation(kAllocGlobalAlloc, DRIVER_CALLER());
    return realGlobalAlloc(flags, size);
}
static HGLOBAL WINAPI HookGlobalReAlloc(HGLOBAL block, SIZE_T size, UINT flags)
{
    CountAllocation(kAllocGlobalReAlloc, DRIVER_CALLER());
    return realGlobalReAlloc(block, size, flags);
}
static HGLOBAL WINAPI HookGlobalFree(HGLOBAL block)
{
    CountFree(kFreeGlobalFree);
    return realGlobalFree(block);
}
static HLOCAL WINAPI HookLocalAlloc(UINT flags, SIZE_T size)
{
    CountAllocation(kAllocLocalAlloc, DRIVER_CALLER());
    return realLocalAlloc(flags, size);
}
static HLOCAL WINAPI HookLocalReAlloc(HLOCAL block, SIZE_T size, UINT flags)
{
    CountAllocation(kAllocLocalReAlloc, DRIVER_CALLER());
    return realLocalReAlloc(block, size, flags);
}
static HLOCAL WINAPI HookLocalFree(HLOCAL block)
{
    CountFree(kFreeLocalFree);
    return realLocalFree(block);
}
static LPVOID WINAPI HookVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect)
{
    CountAllocation(kAllocVirtualAlloc, DRIVER_CALLER());
    return realVirtualAlloc(address, size, type, protect);
}
static BOOL WINAPI HookVirtualFree(LPVOID address, SIZE_T size, DWORD type)
{
    CountFree(kFreeVirtualFree);
    return realVirtualFree(address, size, type);
}

// One row per function to patch; installing and removing both walk the same table, so a new hook
// needs a row here and, if it allocates, its own AllocationKind.
struct HookEntry {
    int crt;  // 1: one of the C runtime's DLLs, 0: KERNEL32
    const char* function;
    void* hook;
    void** original;
    int allocationKind;  // -1 for the freeing functions
};

static HookEntry allocationHooks[] = {
    {1, "malloc", (void*)&HookMalloc, (void**)&realMalloc, kAllocMalloc},
    {1, "calloc", (void*)&HookCalloc, (void**)&realCalloc, kAllocCalloc},
    {1, "realloc", (void*)&HookRealloc, (void**)&realRealloc, kAllocRealloc},
    {1, "_strdup", (void*)&HookStrdup, (void**)&realStrdup, kAllocStrdup},
    {1, "free", (void*)&HookFree, (void**)&realFree, -1},
    {0, "HeapAlloc", (void*)&HookHeapAlloc, (void**)&realHeapAlloc, kAllocHeapAlloc},
    {0, "HeapReAlloc", (void*)&HookHeapReAlloc, (void**)&realHeapReAlloc, kAllocHeapReAlloc},
    {0, "HeapFree", (void*)&HookHeapFree, (void**)&realHeapFree, -1},
    {0, "GlobalAlloc", (void*)&HookGlobalAlloc, (void**)&realGlobalAlloc, kAllocGlobalAlloc},
    {0, "GlobalReAlloc", (void*)&HookGlobalReAlloc, (void**)&realGlobalReAlloc, kAllocGlobalReAlloc},
    {0, "GlobalFree", (void*)&HookGlobalFree, (void**)&realGlobalFree, -1},
    {0, "LocalAlloc", (void*)&HookLocalAlloc, (void**)&realLocalAlloc, kAllocLocalAlloc},
    {0, "LocalReAlloc", (void*)&HookLocalReAlloc, (void**)&realLocalReAlloc, kAllocLocalReAlloc},
    {0, "LocalFree", (void*)&HookLocalFree, (void**)&realLocalFree, -1},
    {0, "VirtualAlloc", (void*)&HookVirtualAlloc, (void**)&realVirtualAlloc, kAllocVirtualAlloc},
    {0, "VirtualFree", (void*)&HookVirtualFree, (void**)&realVirtualFree, -1},
};
static const int kAllocationHookCount = (int)(sizeof(allocationHooks) / sizeof(allocationHooks[0]));
// Parallel to allocationHooks: the DLL through which row i was patched, or NULL when it is not
// patched. Removal needs it to address the same import again.
static const char* patchedDll[sizeof(allocationHooks) / sizeof(allocationHooks[0])];

static double MarkNow()
{
    return MsSinceProcessStart();
}

static double SecondsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)(now.QuadPart - start.QuadPart) / (double)run.frequency.QuadPart;
}

// Frames can still be presented after the quit request, and the idle step calls this on every
// later frame, so the flag keeps it to one request per run.
static void PostQuitOnce()
{
    if (!run.quitPosted) {
        run.quitPosted = 1;
        PostQuit();
    }
}

// The dialog's own procedure runs first; once it has made its controls the
// answer is posted, so the dialog is shown and then confirmed straight away.
static INT_PTR CALLBACK AnsweringDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = run.productDialogProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        // Posted rather than sent, so it is handled by the dialog's message loop after
        // WM_INITDIALOG has returned.
        PostMessageA(dialog, kAnswerMessage, 0, 0);
    } else if (message == (UINT)kAnswerMessage) {
        HWND ok = FindWindowExA(dialog, NULL, "BUTTON", "Ok");
        HWND vsync = FindWindowExA(dialog, NULL, "BUTTON", "VSync");
        // Set before Ok is clicked, so the box already has the wanted state when the program
        // handles the click.
        if (vsync != NULL)
            SendMessageA(vsync, BM_SETCHECK, run.options.vsync ? BST_CHECKED : BST_UNCHECKED, 0);
        // Without a button titled Ok nothing is confirmed: dialogAnswered stays 0 and the dialog
        // stays open.
        if (ok != NULL) {
            run.results->dialogAnswered = 1;
            // Marked before the click because SendMessageA returns only after the program has
            // handled it.
            marks.dialogAnswer = MarkNow();
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ok), BN_CLICKED), (LPARAM)ok);
        }
    }
    return result;
}

static INT_PTR WINAPI HookDialogBox(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                    LPARAM param)
{
    marks.dialogStart = MarkNow();
    run.productDialogProc = proc;
    // The modal call returns when the dialog has closed, so the two marks around it enclose the
    // dialog's whole life, including the program's handling of Ok.
    INT_PTR result = realDialogBox(instance, dialogTemplate, owner, AnsweringDialogProc, param);
    marks.dialogEnd = MarkNow();
    return result;
}

static HFONT WINAPI HookCreateFont(int height, int width, int escapement, int orientation, int weight,
                                   DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet, DWORD precision,
                                   DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    // Fonts created before the dialog has ended are passed over; the first one after it starts the
    // font stretch, and later ones leave the mark alone.
    if (marks.dialogEnd != 0.0 && marks.fontStart == 0.0)
        marks.fontStart = MarkNow();
    return realCreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                          precision, clipPrecision, quality, pitchAndFamily, face);
}

static BOOL WINAPI HookUseFontBitmaps(HDC dc, DWORD first, DWORD count, DWORD listBase)
{
    BOOL result = realUseFontBitmaps(dc, first, count, listBase);
    // Marked after the real call, so the time spent building the lists falls between fontStart and
    // fontListsEnd.
    if (marks.fontStart != 0.0 && marks.fontListsEnd == 0.0)
        marks.fontListsEnd = MarkNow();
    return result;
}

// The font is made when its GDI object is dropped again.
static BOOL WINAPI HookDeleteObject(HGDIOBJ object)
{
    BOOL result = realDeleteObject(object);
    // Takes the first object deleted after fontStart, whatever kind it is; the handle is not
    // compared with the font's.
    if (marks.fontStart != 0.0 && marks.fontEnd == 0.0)
        marks.fontEnd = MarkNow();
    return result;
}

static BOOL WINAPI HookQueryFrequency(LARGE_INTEGER* frequency)
{
    // The last link of the chain: dialogEnd allows fontStart, that allows fontEnd, and that allows
    // this mark. A frequency query made earlier is forwarded without a mark.
    if (marks.fontEnd != 0.0 && marks.timerStart == 0.0)
        marks.timerStart = MarkNow();
    return realQueryFrequency(frequency);
}

// Times the frames after the warm-up. With warmUpFrames 60 and measureFrames 100, frame 60 starts
// the clock, frames 61 to 160 each add a time, and frame 160 closes the stretch, giving 100
// intervals. Since presented starts at 1, warmUpFrames must be at least 1 for the stretch to
// begin.
static void OnFramesFrame(int presented)
{
    DriverResults& r = *run.results;
    // Past kMaxFrameTimes the single times are dropped, while fps still covers all the measured
    // frames.
    if (presented > run.options.warmUpFrames && r.frameTimeCount < kMaxFrameTimes &&
        presented <= run.options.warmUpFrames + run.options.measureFrames) {
        r.frameTimesUs[r.frameTimeCount++] = (float)(SecondsSince(run.lastPresent) * 1e6);
    }
    // Read after the frame's time was stored, as that time is measured from the previous value.
    QueryPerformanceCounter(&run.lastPresent);
    if (presented == run.options.warmUpFrames) {
        QueryPerformanceCounter(&run.measureStart);
        if (run.options.countAllocations)
            SetAllocationCounting(1);
    } else if (presented == run.options.warmUpFrames + run.options.measureFrames) {
        // Switched off before the figures are worked out and the quit is posted, so the
        // tear-down's allocations are not counted.
        SetAllocationCounting(0);
        r.measuredSeconds = SecondsSince(run.measureStart);
        r.framesMeasured = run.options.measureFrames;
        r.fps = r.measuredSeconds > 0.0 ? r.framesMeasured / r.measuredSeconds : 0.0;
        PostQuitOnce();
    }
}

// Minimizes after the warm-up and starts the probe thread, which later restores the window.
// Quitting depends on that restore, because this step runs only when a frame is presented.
static void OnIdleFrame(int presented)
{
    DriverResults& r = *run.results;
    if (presented == run.options.warmUpFrames) {
        ShowWindow(appState.window, SW_MINIMIZE);
        // Read straight after ShowWindow, which delivers the size change before it returns, so
        // this records whether the program had already gone inactive.
        r.minimized = appState.active == 0;
        StartIdleProbe(appState.window, run.options.settleMs, run.options.measureMs);
        run.probeStarted = 1;
    } else if (run.probeStarted) {
        // Counts frames that were presented although the window is minimized; the frame that
        // started the probe takes the other branch and is not among them.
        if (idleProbe.measuring)
            ++r.framesWhileMeasuring;
        if (idleProbe.done)
            PostQuitOnce();
    }
}

// Measures for a length of time, not a number of frames: the first frame at or past measureMs ends
// it. With 120 frames in 2000 ms, fps is 120 * 1000 / 2000 = 60.
static void OnVsyncFrame(int presented)
{
    DriverResults& r = *run.results;
    if (presented == run.options.warmUpFrames) {
        QueryPerformanceCounter(&run.measureStart);
        BeginCpuStretch(run.stretch);
    } else if (presented > run.options.warmUpFrames && !run.quitPosted &&
               SecondsSince(run.measureStart) * 1000.0 >= run.options.measureMs) {
        r.cpuPercent = EndCpuStretch(run.stretch);
        r.cpuMs = run.stretch.cpuMs;
        r.wallMs = run.stretch.wallMs;
        r.framesMeasured = presented - run.options.warmUpFrames;
        r.fps = r.wallMs > 0.0 ? r.framesMeasured * 1000.0 / r.wallMs : 0.0;
        PostQuitOnce();
    }
}

// The driver's heartbeat: it forwards the present, counts it and runs the mode's step inside the
// program's own loop. The count goes up whether or not the real call succeeded, and its result is
// passed back unchanged.
static BOOL WINAPI HookSwapBuffers(HDC dc)
{
    DriverResults& r = *run.results;
    // framesPresented is still 0 only before the first present, so the first swap is bracketed by
    // one mark on each side of the real call.
    if (r.framesPresented == 0)
        marks.firstSwapStart = MarkNow();
    BOOL result = realSwapBuffers(dc);
    int presented = ++r.framesPresented;
    if (presented == 1) {
        marks.firstSwapEnd = MarkNow();
        marks.firstSwapUnixMs = UnixNowMs();
        marks.firstSwapCpuMs = ProcessCpuMs();
    }
    // Runs before the mode's step, so in the frames mode its cost is part of the measured frame
    // time.
    if (run.options.eachFrame != NULL)
        run.options.eachFrame();
    switch (run.options.mode) {
    case kDriveStartup:
        PostQuitOnce();
        break;
    case kDriveFrames:
        OnFramesFrame(presented);
        break;
    case kDriveIdle:
        OnIdleFrame(presented);
        break;
    case kDriveVsyncActive:
        OnVsyncFrame(presented);
        break;
    case kDriveProbe:
        // The equality makes the probe run once, on the last warm-up frame, even if more frames
        // follow the quit request.
        if (presented == run.options.warmUpFrames) {
            if (run.options.probe != NULL)
                run.options.probe();
            PostQuitOnce();
        }
        break;
    }
    return result;
}

void MarkDriverEntry()
{
    marks.mainEntry = MarkNow();
}

// Patches what the program imports and returns 1 only if malloc was among it. Other functions may
// be missing without failing the call; patched[] then holds 0, which tells a count of zero from a
// function that was not watched.
int InstallAllocationCounters()
{
    int mallocPatched = 0;
    for (int i = 0; i < kAllocationHookCount; ++i) {
        HookEntry& e = allocationHooks[i];
        void* previous = NULL;
        if (e.crt) {
            // The loop ends at the first success, so patchedDll[i] keeps the DLL that matched;
            // after a miss in all of them it is NULL.
            for (size_t d = 0; d < sizeof(kCrtDlls) / sizeof(kCrtDlls[0]) && previous == NULL; ++d) {
                previous = PatchImport(kCrtDlls[d], e.function, e.hook);
                patchedDll[i] = previous != NULL ? kCrtDlls[d] : NULL;
            }
        } else {
            previous = PatchImport("KERNEL32.dll", e.function, e.hook);
            patchedDll[i] = previous != NULL ? "KERNEL32.dll" : NULL;
        }
        // A failed patch leaves the original pointer as it was, and its hook is then not reached
        // through the import table.
        if (previous != NULL)
            *e.original = previous;
        if (e.allocationKind >= 0)
            counts.patched[e.allocationKind] = previous != NULL;
        if (previous != NULL && e.allocationKind == kAllocMalloc)
            mallocPatched = 1;
    }
    return mallocPatched;
}

// Counting stops first, then the saved originals are written back as if they were hooks. The
// real... pointers keep their values, and clearing patchedDll makes a second call do nothing.
void RemoveAllocationCounters()
{
    allocationCounting = 0;
    for (int i = 0; i < kAllocationHookCount; ++i) {
        if (patchedDll[i] != NULL) {
            PatchImport(patchedDll[i], allocationHooks[i].function, *allocationHooks[i].original);
            patchedDll[i] = NULL;
        }
    }
}

void SetAllocationCounting(int on)
{
    InterlockedExchange(&allocationCounting, on ? 1 : 0);
}

const AllocationCounts& CountedAllocations()
{
    return counts;
}

void ResetAllocationCounts()
{
    // patched[] describes which hooks are installed, not what was counted, so it is carried across
    // the clearing.
    int patched[kAllocKindCount];
    memcpy(patched, counts.patched, sizeof(patched));
    memset(&counts, 0, sizeof(counts));
    memcpy(counts.patched, patched, sizeof(patched));
}

// Adds up allocating calls, not live blocks: frees are not subtracted, and a realloc counts as one
// call.
long TotalAllocations(const AllocationCounts& c)
{
    long total = 0;
    for (int i = 0; i < kAllocKindCount; ++i)
        total += c.allocations[i];
    return total;
}

int RunDriven(const DriverOptions& options, DriverResults& results)
{
    memset(&results, 0, sizeof(results));
    run.options = options;
    run.results = &results;
    run.quitPosted = 0;
    run.probeStarted = 0;
    // SecondsSince divides by this, so it is read before the first frame can be timed.
    QueryPerformanceFrequency(&run.frequency);

    // Loaded before its entry is swapped; AppMain then leaves the record as it is.
    if (!LoadOpenGl())
        return 0;
    ImportPatch dialog("USER32.dll", "DialogBoxIndirectParamA", (void*)&HookDialogBox);
    ImportPatch swap("GDI32.dll", "SwapBuffers", (void*)&HookSwapBuffers);
    ImportPatch font("GDI32.dll", "CreateFontA", (void*)&HookCreateFont);
    // wglUseFontBitmapsA is reached through the glEntryPoints record and not through an import, so
    // the entry itself is swapped.
    EntryPatch bitmaps(glEntryPoints.wglUseFontBitmapsA, &HookUseFontBitmaps);
    ImportPatch deleteObject("GDI32.dll", "DeleteObject", (void*)&HookDeleteObject);
    ImportPatch frequency("KERNEL32.dll", "QueryPerformanceFrequency", (void*)&HookQueryFrequency);
    // The hooks forward through these pointers, so they are all filled before AppMain can call a
    // hook.
    realDialogBox = dialog.original<DialogBoxIndirectParamAProc>();
    realSwapBuffers = swap.original<SwapBuffersProc>();
    realCreateFont = font.original<CreateFontAProc>();
    realUseFontBitmaps = bitmaps.original();
    realDeleteObject = deleteObject.original<DeleteObjectProc>();
    realQueryFrequency = frequency.original<QueryFrequencyProc>();
    if (!dialog.ok() || !swap.ok() || !font.ok() || !bitmaps.ok() || !deleteObject.ok() ||
        !frequency.ok())
        return 0;

    // Only installs the hooks; counting is still off. The frames mode switches it on after the
    // warm-up, while in the other modes the counts stay at zero unless a callback calls
    // SetAllocationCounting.
    if (options.countAllocations) {
        ResetAllocationCounts();
        if (!InstallAllocationCounters()) {
            RemoveAllocationCounters();
            return 0;
        }
    }
    results.appMainResult = AppMain();
    marks.appMainReturn = MarkNow();
    if (options.countAllocations)
        RemoveAllocationCounters();
    // Waits for the probe thread, so its figures are complete before they are copied below. In
    // modes that started no probe it returns at once.
    FinishIdleProbe();
    if (options.mode == kDriveIdle) {
        results.measureStartUnixMs = idleProbe.measureStartUnixMs;
        results.measureEndUnixMs = idleProbe.measureEndUnixMs;
        results.cpuMs = idleProbe.cpuMs;
        results.wallMs = idleProbe.wallMs;
        results.cpuPercent = idleProbe.wallMs > 0.0 ? 100.0 * idleProbe.cpuMs / idleProbe.wallMs : 0.0;
    }
    results.marks = marks;
    results.allocations = counts;
    return 1;
}
