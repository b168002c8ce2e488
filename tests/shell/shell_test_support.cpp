// Doubles of the scene and input operations, the recording patches on the
// shell's platform imports and its entries of glEntryPoints, the reset of
// the shell's records, and the fixtures of a patched run and a main window.
#include "shell_test_support.h"

#include <GL/gl.h>

#include "gl/gl_headers.h"
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>

#include "gl/entry_points.h"
#include "input/input.h"
#include "input/internal/devices.h"
#include "input/pads.h"
#include "core/scene_entry.h"
#include "core/app_state.h"
#include "core/system_library.h"
#include "shell/internal/context.h"
#include "shell/internal/dialog.h"
#include "shell/internal/window.h"
#include "support/entry_patch.h"
#include "support/import_patch.h"

// Holds both what the fakes record and the switches that make them fail. StartPatched replaces it,
// so a test sets its switches after SetUp.
Recorder rec;
DoubleConfig doubles;

// These four copies are made during static initialisation, before a test body runs, and
// ResetShellState copies them back.
static const AppState kInitialAppState = appState;
static const MainWindow kInitialMainWindow = mainWindow;
static const ContextState kInitialContextState = contextState;
static const SettingsDialog kInitialSettingsDialog = settingsDialog;

// Works by plain assignment and releases nothing: windows and contexts must be destroyed first,
// while rec still lists them. Replacing doubles also drops its callbacks, which capture locals of
// a test body by reference.
void ResetShellState()
{
    appState = kInitialAppState;
    mainWindow = kInitialMainWindow;
    contextState = kInitialContextState;
    settingsDialog = kInitialSettingsDialog;
    rec = Recorder();
    doubles = DoubleConfig();
}

// The fakes and the doubles share this one list, so a test can compare the order of calls across
// the scene, input, window and OpenGL.
static void Log(const std::string& entry)
{
    rec.log.push_back(entry);
}

// ---- Doubles of the scene and input operations the shell calls.

int SceneInit()
{
    // The callback runs before the other two settings are read, so it can still change the error
    // text and the result of this same call.
    Log("SceneInit");
    if (doubles.onSceneInit)
        doubles.onSceneInit();
    if (doubles.sceneInitErrorText != nullptr)
        SetErrorText(doubles.sceneInitErrorText);
    return doubles.sceneInitResult;
}

void SceneCleanup()
{
    Log("SceneCleanup");
}

// The number of recorded frame times serves as the frame counter, so rec.frameTimes must not be
// cleared during a run.
void SceneUpdate(float frameSeconds)
{
    Log("SceneUpdate");
    rec.frameTimes.push_back(frameSeconds);
    // Taken after the push, so the first frame is 1. With quitOnFrame at 3 the third update posts
    // the quit; with 0 no frame matches and something else must end the run.
    int frame = (int)rec.frameTimes.size();
    if (doubles.onSceneUpdate)
        doubles.onSceneUpdate(frame);
    if (frame == doubles.quitOnFrame)
        PostQuit();
}

void SceneDraw()
{
    Log("SceneDraw");
}

// The entry tells whether the shell handed over its own main window; NULL counts as another
// window.
int InitInput(HWND window)
{
    Log(window == appState.window && window != NULL ? "InitInput" : "InitInput with another window");
    return doubles.initInputResult;
}

void ReleaseInput()
{
    Log("ReleaseInput");
}

int PollMouse()
{
    Log("PollMouse");
    return 1;
}

int PollKeyboard()
{
    Log("PollKeyboard");
    return 1;
}

void PollPads()
{
    Log("PollPads");
}

void ReleasePads()
{
    Log("ReleasePads");
}

// Counted without a log entry, as in UnacquireInput, so changes of activation do not disturb the
// sequences that tests compare.
void AcquireInput()
{
    ++rec.acquireCalls;
}

void UnacquireInput()
{
    ++rec.unacquireCalls;
}

// The window procedure hands its key messages on for the keys' repeats.
void TakeKeyMessage(UINT, LPARAM, LONG) {}

// ---- Recording patches.

struct RealCalls {
    // The members down to enable receive the functions that the patches replaced, from Install and
    // InstallEntry. A fake passes its call on through them, because calling the patched name could
    // lead back into the fake.
    decltype(&RegisterClassExA) registerClassEx;
    decltype(&UnregisterClassA) unregisterClass;
    decltype(&CreateWindowExA) createWindowEx;
    decltype(&DestroyWindow) destroyWindow;
    decltype(&GetDC) getDC;
    decltype(&ReleaseDC) releaseDC;
    decltype(&ShowCursor) showCursor;
    decltype(&MessageBoxA) messageBox;
    decltype(&ChangeDisplaySettingsA) changeDisplaySettings;
    decltype(&WaitMessage) waitMessage;
    decltype(&PeekMessageA) peekMessage;
    decltype(&MoveWindow) moveWindow;
    decltype(&SetForegroundWindow) setForegroundWindow;
    decltype(&PostMessageA) postMessage;
    decltype(&ChoosePixelFormat) choosePixelFormat;
    decltype(&SetPixelFormat) setPixelFormat;
    decltype(&SwapBuffers) swapBuffers;
    decltype(&wglCreateContext) createContext;
    decltype(&wglMakeCurrent) makeCurrent;
    decltype(&wglDeleteContext) deleteContext;
    decltype(&wglGetProcAddress) getProcAddress;
    decltype(&glEnable) enable;
    // This and swapInterval come from the driver, not from a patch: FakeWglGetProcAddress stores
    // them when the shell looks the names up.
    PFNWGLCHOOSEPIXELFORMATARBPROC choosePixelFormatARB;
    PFNWGLSWAPINTERVALEXTPROC swapInterval;
};
static RealCalls real;
// Maps a DC to the number of the main window it was got for. Entries outlive ReleaseDC; a handle
// that comes back from GetDC gets the new number, and a new PlatformPatches empties the map.
static std::map<HDC, int> mainDCs;

// A class may be given as an atom instead of a name: the pointer then holds a small number such as
// 0xC001, whose high word is 0, and strcmp would read from that address.
static bool IsMainClass(LPCSTR className)
{
    return className != NULL && HIWORD((ULONG_PTR)className) != 0 && strcmp(className, "ZAVN") == 0;
}

// Numbers count from 1 in order of creation, and 0 means the window is not a main one. The search
// runs from the newest back, since Windows may reuse the handle value of a destroyed window. The
// index stays one above the element so that the unsigned counter can stop at 0.
static int MainWindowNumber(HWND window)
{
    for (size_t i = rec.mainWindows.size(); i > 0; --i)
        if (rec.mainWindows[i - 1] == window)
            return (int)i;
    return 0;
}

// 0 stands for a DC that was not got from a main window through FakeGetDC. The pixel format and
// swap fakes pass such calls on without a log entry.
static int DCNumber(HDC dc)
{
    std::map<HDC, int>::const_iterator it = mainDCs.find(dc);
    return it == mainDCs.end() ? 0 : it->second;
}

// Counts from 1 in order of creation; 0 stands for a context that FakeWglCreateContext did not
// record.
static int ContextNumber(HGLRC context)
{
    for (size_t i = 0; i < rec.contexts.size(); ++i)
        if (rec.contexts[i] == context)
            return (int)i + 1;
    return 0;
}

static std::string Numbered(const char* what, int n)
{
    return std::string(what) + " #" + std::to_string(n);
}

// Classes other than the main window's pass straight through, so those that the system or the
// driver registers stay out of the log. A failure asked for by the test returns 0 without calling
// Windows, and so sets no error code.
static ATOM WINAPI FakeRegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (!IsMainClass(windowClass->lpszClassName))
        return real.registerClassEx(windowClass);
    Log(rec.failRegisterClass ? "RegisterClassExA failed" : "RegisterClassExA");
    return rec.failRegisterClass ? 0 : real.registerClassEx(windowClass);
}

// The real call is made in either case; the entry shows whether the class was named together with
// the program's own instance.
static BOOL WINAPI FakeUnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    if (IsMainClass(className))
        Log(instance == GetModuleHandleA(NULL) ? "UnregisterClassA ZAVN" : "UnregisterClassA ZAVN other instance");
    return real.unregisterClass(className, instance);
}

// The window joins rec.mainWindows when the real call returns. Messages sent during creation are
// handled before that, so calls the window procedure makes on the window then find number 0.
static HWND WINAPI FakeCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                                       int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                       LPVOID param)
{
    if (!IsMainClass(className))
        return real.createWindowEx(exStyle, className, title, style, x, y, width, height, parent, menu, instance,
                                   param);
    std::string entry = std::string("CreateWindowExA ") + ((style & WS_VISIBLE) ? "visible" : "hidden");
    // The size plus one is the number of the window now being made: 1 refuses the first, 2 the
    // second.
    if (rec.failCreateWindowNumber == (int)rec.mainWindows.size() + 1) {
        // The refused attempt takes a number too. With failCreateWindowNumber at 1, a second
        // attempt is number 2 and succeeds; without this entry it would be number 1 again and be
        // refused as well.
        rec.mainWindows.push_back(NULL);
        Log(entry + " failed");
        return NULL;
    }
    HWND window =
        real.createWindowEx(exStyle, className, title, style, x, y, width, height, parent, menu, instance, param);
    rec.mainWindows.push_back(window);
    Log(Numbered(entry.c_str(), (int)rec.mainWindows.size()));
    return window;
}

// Logged before the real call, so what the window procedure does while the window is destroyed
// comes later in the log. The handle stays in rec.mainWindows, which keeps the numbers of later
// windows unchanged.
static BOOL WINAPI FakeDestroyWindow(HWND window)
{
    int n = MainWindowNumber(window);
    if (n != 0)
        Log(Numbered("DestroyWindow", n));
    return real.destroyWindow(window);
}

static HDC WINAPI FakeGetDC(HWND window)
{
    int n = MainWindowNumber(window);
    if (n == 0)
        return real.getDC(window);
    if (rec.failGetDC) {
        Log(Numbered("GetDC", n) + " failed");
        return NULL;
    }
    HDC dc = real.getDC(window);
    // The pixel format, swap and context fakes recognise the shell's DC by this entry; without it
    // they would let its calls through unlogged.
    mainDCs[dc] = n;
    Log(Numbered("GetDC", n));
    return dc;
}

// The suffix marks a NULL DC as well as one that was got for a different window.
static int WINAPI FakeReleaseDC(HWND window, HDC dc)
{
    int n = MainWindowNumber(window);
    if (n != 0)
        Log(Numbered("ReleaseDC", n) + (dc != NULL && DCNumber(dc) == n ? "" : " with another DC"));
    return real.releaseDC(window, dc);
}

// cursorNet sums the calls so that CleanUpAfterRun can undo them: one hide without a show leaves
// -1 and is made good by one show. cursorCounts keeps the display counter that Windows returned.
static int WINAPI FakeShowCursor(BOOL show)
{
    Log(show ? "ShowCursor 1" : "ShowCursor 0");
    rec.cursorNet += show ? 1 : -1;
    int count = real.showCursor(show);
    rec.cursorCounts.push_back(count);
    return count;
}

// Unless realMessageBoxes is set, no box appears and the answer comes at once. The question is
// recognised by its exact text, the space before the question mark included; other boxes get IDOK,
// whatever buttons their style asks for.
static int WINAPI FakeMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    MessageBoxCall call = {owner, text ? text : "(null)", caption ? caption : "(null)", style};
    rec.boxes.push_back(call);
    Log(std::string("MessageBoxA ") + call.text);
    if (rec.realMessageBoxes)
        return real.messageBox(owner, text, caption, style);
    return call.text == "Run in fullscreen ?" ? rec.questionAnswer : IDOK;
}

// A mode switch is never made for real here: outside a virtual desktop it
// would fail, inside one it would disturb the other tests.
static LONG WINAPI FakeChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags)
{
    if (mode == NULL) {
        Log(flags == 0 ? "ChangeDisplaySettingsA reset" : "ChangeDisplaySettingsA reset with flags");
        // displayModeChanges counts passages between the desktop's mode and the program's, not
        // calls. Two successful switches followed by a reset make 2, and a further reset adds
        // nothing.
        if (rec.inProgramMode)
            ++rec.displayModeChanges;
        rec.inProgramMode = false;
        return real.changeDisplaySettings(NULL, 0);
    }
    // The longest entry fits: 23 characters of name and space, four numbers of up to 10 digits and
    // 3 separators make 66.
    char entry[96];
    snprintf(entry, sizeof(entry), "ChangeDisplaySettingsA %lux%lux%lu@%lu", mode->dmPelsWidth, mode->dmPelsHeight,
             mode->dmBitsPerPel, mode->dmDisplayFrequency);
    Log(entry);
    rec.displayModes.push_back(*mode);
    rec.displayFlags.push_back(flags);
    // A refused switch leaves inProgramMode as it was, so a later reset does not count as a change
    // back.
    if (rec.changeDisplayResult == DISP_CHANGE_SUCCESSFUL) {
        if (!rec.inProgramMode)
            ++rec.displayModeChanges;
        rec.inProgramMode = true;
    }
    return rec.changeDisplayResult;
}

// Runs the shell's own procedure on its own template, as a modeless dialog,
// and presses a button of it for real.
static INT_PTR WINAPI FakeDialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                                  DLGPROC dialogProc, LPARAM param)
{
    // -1 is what the real function returns when it cannot show a dialog, so both early returns
    // look like that failure to the shell.
    Log("DialogBoxIndirectParamA");
    if (rec.dialogMode == DialogMode::NotShown)
        return -1;
    HWND dialog = CreateDialogIndirectParamA(instance, dialogTemplate, owner, dialogProc, param);
    if (dialog == NULL)
        return -1;
    char title[256] = "";
    GetWindowTextA(dialog, title, sizeof(title));
    rec.dialogTitle = title;
    // The shell's procedure has handled WM_INITDIALOG by now, inside the create call, and must
    // have stored the control handles there. These three messages send the dialog no notification,
    // so a choice takes effect when the procedure reads the controls.
    SendMessageA(settingsDialog.samplesCombo, CB_SETCURSEL, (WPARAM)rec.dialogSampleIndex, 0);
    SendMessageA(settingsDialog.fullScreenCheck, BM_SETCHECK, (WPARAM)rec.dialogFullScreen, 0);
    SendMessageA(settingsDialog.vsyncCheck, BM_SETCHECK, (WPARAM)rec.dialogVsync, 0);
    HWND button = rec.dialogMode == DialogMode::Ok ? settingsDialog.okButton : settingsDialog.cancelButton;
    // Sent, not posted: the shell's handling of the button has finished when this returns.
    SendMessageA(button, BM_CLICK, 0, 0);
    // No modal loop runs here to take the dialog down. The real function is called directly, past
    // FakeDestroyWindow.
    real.destroyWindow(dialog);
    // The same value for OK and Cancel: the user's choice reaches the shell through what its
    // dialog procedure stored, not through this result.
    return 0;
}

// Counted and logged before it blocks, so the entry stands in the log even while the wait lasts.
static BOOL WINAPI FakeWaitMessage()
{
    ++rec.waitCalls;
    Log("WaitMessage");
    return real.waitMessage();
}

// Counted without a log entry, so that polling does not fill the log between the calls whose order
// matters.
static BOOL WINAPI FakePeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    ++rec.peekCalls;
    return real.peekMessage(message, window, first, last, remove);
}

// The entry carries the name of the shell's own call, PostQuit. A quit sent to another window, or
// with parameters other than zero, is logged as "PostQuit elsewhere" and is still posted.
static BOOL WINAPI FakePostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUIT) {
        int n = MainWindowNumber(window);
        Log(n != 0 && wParam == 0 && lParam == 0 ? Numbered("PostQuit", n) : std::string("PostQuit elsewhere"));
    }
    return real.postMessage(window, message, wParam, lParam);
}

// Logged before the real call, which sends the size and move messages at once; whatever their
// handling logs therefore follows this entry.
static BOOL WINAPI FakeMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    int n = MainWindowNumber(window);
    if (n != 0) {
        char entry[96];
        snprintf(entry, sizeof(entry), "MoveWindow #%d %d,%d %dx%d%s", n, x, y, width, height,
                 repaint ? " repaint" : "");
        Log(entry);
    }
    return real.moveWindow(window, x, y, width, height, repaint);
}

// Records the request, whether or not Windows grants it; the real result goes back to the caller.
static BOOL WINAPI FakeSetForegroundWindow(HWND window)
{
    int n = MainWindowNumber(window);
    if (n != 0)
        Log(Numbered("SetForegroundWindow", n));
    return real.setForegroundWindow(window);
}

// Refuses by depth, so a test can drive the shell through its fallbacks: with 32 and 24 in the
// list, requests for those depths get 0, the failure value, and one for 16 reaches Windows.
static int WINAPI FakeChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor)
{
    if (DCNumber(dc) == 0)
        return real.choosePixelFormat(dc, descriptor);
    int depth = descriptor->cDepthBits;
    std::string entry = "ChoosePixelFormat depth=" + std::to_string(depth);
    const std::vector<int>& fails = rec.failChoosePixelFormatDepths;
    if (std::find(fails.begin(), fails.end(), depth) != fails.end()) {
        Log(entry + " failed");
        return 0;
    }
    Log(entry);
    return real.choosePixelFormat(dc, descriptor);
}

// For the plain entry the shell must have stored the chosen format in appState.pixelFormat before
// this call.
static BOOL WINAPI FakeSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor)
{
    if (DCNumber(dc) == 0)
        return real.setPixelFormat(dc, format, descriptor);
    if (rec.failSetPixelFormat) {
        Log("SetPixelFormat failed");
        return FALSE;
    }
    Log(format == appState.pixelFormat ? "SetPixelFormat" : "SetPixelFormat with another format");
    return real.setPixelFormat(dc, format, descriptor);
}

static BOOL WINAPI FakeSwapBuffers(HDC dc)
{
    if (DCNumber(dc) != 0)
        Log("SwapBuffers");
    return real.swapBuffers(dc);
}

// A refused context takes no number, unlike a refused window: nothing is added to rec.contexts.
static HGLRC WINAPI FakeWglCreateContext(HDC dc)
{
    if (DCNumber(dc) == 0)
        return real.createContext(dc);
    if (rec.failCreateContext) {
        Log("wglCreateContext failed");
        return NULL;
    }
    HGLRC context = real.createContext(dc);
    rec.contexts.push_back(context);
    Log(Numbered("wglCreateContext rc", (int)rec.contexts.size()));
    return context;
}

// A recorded context is logged by number, whichever DC comes with it. Releasing the current
// context is logged when the DC belongs to a main window; a release with a NULL DC passes
// silently.
static BOOL WINAPI FakeWglMakeCurrent(HDC dc, HGLRC context)
{
    int n = ContextNumber(context);
    if (n != 0) {
        if (rec.failMakeCurrent) {
            Log(Numbered("wglMakeCurrent rc", n) + " failed");
            return FALSE;
        }
        Log(Numbered("wglMakeCurrent rc", n));
    } else if (context == NULL && DCNumber(dc) != 0) {
        Log("wglMakeCurrent none");
    }
    return real.makeCurrent(dc, context);
}

// Noted in deletedContexts so that CleanUpAfterRun does not delete the context a second time.
static BOOL WINAPI FakeWglDeleteContext(HGLRC context)
{
    int n = ContextNumber(context);
    if (n != 0) {
        Log(Numbered("wglDeleteContext rc", n));
        rec.deletedContexts.push_back(context);
    }
    return real.deleteContext(context);
}

// Multisampling is on by default in OpenGL, so only the call itself shows
// whether the shell asked for it.
static void WINAPI FakeGlEnable(GLenum capability)
{
    if (capability == 0x809D)
        Log("glEnable GL_MULTISAMPLE_ARB");
    real.enable(capability);
}

// Walks a list of name and value pairs that ends with a name of 0; the list must not be NULL.
// Steps of two keep values from being taken for names: in {10, 20, 20, 4, 0}, asking for 20 gives
// 4. The first match wins, and -1 means the name is absent.
int WglAttribute(const int* attributes, int name)
{
    for (const int* pair = attributes; pair[0] != 0; pair += 2)
        if (pair[0] == name)
            return pair[1];
    return -1;
}

// Handed to the shell in place of the driver's function. It logs the samples asked for, or -1 when
// the list does not name them, and leaves the choice to the driver.
static BOOL WINAPI RecordingChoosePixelFormatARB(HDC dc, const int* attributes, const FLOAT* floatAttributes,
                                                 UINT maxFormats, int* formats, UINT* count)
{
    Log("wglChoosePixelFormatARB samples=" + std::to_string(WglAttribute(attributes, WGL_SAMPLES_ARB)));
    return real.choosePixelFormatARB(dc, attributes, floatAttributes, maxFormats, formats, count);
}

// Passes the driver's answer back unchanged, so a refused interval is seen by the shell as
// refused.
static BOOL WINAPI RecordingSwapIntervalEXT(int interval)
{
    Log("wglSwapIntervalEXT " + std::to_string(interval));
    return real.swapInterval(interval);
}


static PROC WINAPI FakeWglGetProcAddress(LPCSTR name)
{
    Log(std::string("wglGetProcAddress ") + name);
    PROC found = real.getProcAddress(name);
    if (strcmp(name, "wglChoosePixelFormatARB") == 0) {
        // The value is the test's choice because drivers do not all report a missing function with
        // NULL; some return small numbers such as 1, 2 or 3, or -1.
        if (rec.hideChoosePixelFormatARB)
            return reinterpret_cast<PROC>(rec.hiddenProcValue);
        if (found == NULL)
            return NULL;
        // Stored before the recording function is handed out, since that one calls through it.
        // Each successful lookup stores the pointer anew, as it may differ from one context to
        // another.
        real.choosePixelFormatARB = ProcCast<PFNWGLCHOOSEPIXELFORMATARBPROC>(found);
        return ProcCast<PROC>(&RecordingChoosePixelFormatARB);
    }
    if (strcmp(name, "wglSwapIntervalEXT") == 0 && rec.hideSwapIntervalEXT)
        return reinterpret_cast<PROC>(rec.hiddenProcValue);
    if (strcmp(name, "wglSwapIntervalEXT") == 0 && found != NULL) {
        real.swapInterval = ProcCast<PFNWGLSWAPINTERVALEXTPROC>(found);
        return ProcCast<PROC>(&RecordingSwapIntervalEXT);
    }
    // Other names get the driver's own function, so a swap interval read back through
    // wglGetSwapIntervalEXT is the driver's reading.
    return found;
}

// F is deduced from the fake and from the member that receives the original, so a fake whose
// signature differs does not compile. A failed patch adds its name to missing and leaves original
// untouched; installation goes on, so one run names all the imports not found.
template <typename F>
static void Install(std::vector<std::unique_ptr<ImportPatch>>& patches, std::string& missing, const char* dll,
                    const char* name, F fake, F& original)
{
    patches.emplace_back(new ImportPatch(dll, name, reinterpret_cast<void*>(fake)));
    if (patches.back()->ok())
        original = patches.back()->original<F>();
    else
        missing += std::string(" ") + name;
}

// An entry of glEntryPoints, swapped in the record that the product calls
// through.
template <typename F>
static void InstallEntry(std::vector<std::shared_ptr<void>>& patches, std::string& missing, const char* name,
                         F& entry, F fake, F& original)
{
    // Patches for different function types share one list as shared_ptr<void>; the pointer
    // remembers how to destroy the EntryPatch<F> it was made with.
    std::shared_ptr<EntryPatch<F>> patch = std::make_shared<EntryPatch<F>>(entry, fake);
    if (patch->ok())
        original = patch->original();
    else
        missing += std::string(" ") + name;
    patches.push_back(patch);
}

PlatformPatches::PlatformPatches()
{
    // Windows may hand out the same DC values again, and entries from an earlier run would give
    // them wrong window numbers.
    mainDCs.clear();
    // Loaded before its entries are swapped: AppMain then finds it loaded and
    // leaves the record as it is.
    if (!LoadOpenGl())
        missing_ += " opengl32.dll";
    Install(patches_, missing_, "USER32.dll", "RegisterClassExA", &FakeRegisterClassExA, real.registerClassEx);
    Install(patches_, missing_, "USER32.dll", "UnregisterClassA", &FakeUnregisterClassA, real.unregisterClass);
    Install(patches_, missing_, "USER32.dll", "CreateWindowExA", &FakeCreateWindowExA, real.createWindowEx);
    Install(patches_, missing_, "USER32.dll", "DestroyWindow", &FakeDestroyWindow, real.destroyWindow);
    Install(patches_, missing_, "USER32.dll", "GetDC", &FakeGetDC, real.getDC);
    Install(patches_, missing_, "USER32.dll", "ReleaseDC", &FakeReleaseDC, real.releaseDC);
    Install(patches_, missing_, "USER32.dll", "ShowCursor", &FakeShowCursor, real.showCursor);
    Install(patches_, missing_, "USER32.dll", "MessageBoxA", &FakeMessageBoxA, real.messageBox);
    Install(patches_, missing_, "USER32.dll", "ChangeDisplaySettingsA", &FakeChangeDisplaySettingsA,
            real.changeDisplaySettings);
    Install(patches_, missing_, "USER32.dll", "WaitMessage", &FakeWaitMessage, real.waitMessage);
    Install(patches_, missing_, "USER32.dll", "PeekMessageA", &FakePeekMessageA, real.peekMessage);
    Install(patches_, missing_, "USER32.dll", "MoveWindow", &FakeMoveWindow, real.moveWindow);
    Install(patches_, missing_, "USER32.dll", "SetForegroundWindow", &FakeSetForegroundWindow,
            real.setForegroundWindow);
    Install(patches_, missing_, "USER32.dll", "PostMessageA", &FakePostMessageA, real.postMessage);
    Install(patches_, missing_, "GDI32.dll", "ChoosePixelFormat", &FakeChoosePixelFormat, real.choosePixelFormat);
    Install(patches_, missing_, "GDI32.dll", "SetPixelFormat", &FakeSetPixelFormat, real.setPixelFormat);
    Install(patches_, missing_, "GDI32.dll", "SwapBuffers", &FakeSwapBuffers, real.swapBuffers);
    InstallEntry(entryPatches_, missing_, "wglCreateContext", glEntryPoints.wglCreateContext, &FakeWglCreateContext,
                 real.createContext);
    InstallEntry(entryPatches_, missing_, "wglMakeCurrent", glEntryPoints.wglMakeCurrent, &FakeWglMakeCurrent,
                 real.makeCurrent);
    InstallEntry(entryPatches_, missing_, "wglDeleteContext", glEntryPoints.wglDeleteContext, &FakeWglDeleteContext,
                 real.deleteContext);
    InstallEntry(entryPatches_, missing_, "wglGetProcAddress", glEntryPoints.wglGetProcAddress,
                 &FakeWglGetProcAddress, real.getProcAddress);
    InstallEntry(entryPatches_, missing_, "glEnable", glEntryPoints.glEnable, &FakeGlEnable, real.enable);
    // The dialog fake is installed last, so that real.destroyWindow is known.
    decltype(&DialogBoxIndirectParamA) unusedDialogBox = nullptr;
    // The original is received into a local and dropped: the fake builds a modeless dialog itself
    // and does not call the modal function.
    Install(patches_, missing_, "USER32.dll", "DialogBoxIndirectParamA", &FakeDialogBoxIndirectParamA,
            unusedDialogBox);
}

// Takes the patches off one by one from the last installed; the order in which a vector destroys
// its own elements is not specified.
PlatformPatches::~PlatformPatches()
{
    while (!patches_.empty())
        patches_.pop_back();
    while (!entryPatches_.empty())
        entryPatches_.pop_back();
}

// Releases what a run left behind, going by rec, so it must come before ResetShellState. It must
// also come after the patches are removed: with FakeShowCursor still in place, each call below
// would change cursorNet as well as the loop, and a net of -2 would get one show instead of two.
void CleanUpAfterRun()
{
    wglMakeCurrent(NULL, NULL);
    for (HGLRC context : rec.contexts)
        if (std::find(rec.deletedContexts.begin(), rec.deletedContexts.end(), context) == rec.deletedContexts.end())
            wglDeleteContext(context);
    // Skips the NULL entries of refused creations and the windows that the shell destroyed itself.
    for (HWND window : rec.mainWindows)
        if (window != NULL && IsWindow(window))
            DestroyWindow(window);
    // Comes after the windows are gone, because Windows refuses to unregister a class that still
    // has one.
    UnregisterClassA("ZAVN", GetModuleHandleA(NULL));
    for (; rec.cursorNet < 0; ++rec.cursorNet)
        ShowCursor(TRUE);
    for (; rec.cursorNet > 0; --rec.cursorNet)
        ShowCursor(FALSE);
    // Removes leftover messages without dispatching them, a WM_QUIT among them, which would
    // otherwise end the next run's loop early.
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
    }
}

// An entry shorter than the prefix does not match. "ShowCursor" matches both "ShowCursor 1" and
// "ShowCursor 0", and "GetDC #1" also matches "GetDC #1 failed".
static bool StartsWithAny(const std::string& entry, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// Keeps order and repeats, so the result can be compared with an expected sequence. Without
// returns exactly the entries that this leaves out for the same prefixes.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> out;
    for (const std::string& entry : log)
        if (StartsWithAny(entry, prefixes))
            out.push_back(entry);
    return out;
}

std::vector<std::string> Without(const std::vector<std::string>& log, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> out;
    for (const std::string& entry : log)
        if (!StartsWithAny(entry, prefixes))
            out.push_back(entry);
    return out;
}

// Compares whole entries, not prefixes: "ShowCursor" alone counts 0 where the log holds
// "ShowCursor 1".
int CountOf(const std::vector<std::string>& log, const std::string& entry)
{
    return (int)std::count(log.begin(), log.end(), entry);
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const std::vector<std::string>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

::testing::AssertionResult IsCentredWindowedFrame(const RECT& frame)
{
    // In this RECT, right and bottom hold the outer width and height, not edges. The corner is
    // worked out from the 800 x 600 client size: on a 1920 x 1080 screen it is (560, 240), and a
    // dialog frame 3 wide gives an outer width of 806.
    const RECT expected = {(GetSystemMetrics(SM_CXSCREEN) - 800) / 2, (GetSystemMetrics(SM_CYSCREEN) - 600) / 2,
                           800 + 2 * GetSystemMetrics(SM_CXDLGFRAME),
                           600 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION)};
    if (frame.left == expected.left && frame.top == expected.top && frame.right - frame.left == expected.right &&
        frame.bottom - frame.top == expected.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window lies at (" << frame.left << ", " << frame.top << "), "
                                         << frame.right - frame.left << " x " << frame.bottom - frame.top
                                         << ", not at (" << expected.left << ", " << expected.top << "), "
                                         << expected.right << " x " << expected.bottom;
}

// Carries the wanted class into MatchWindow and the window found back out, through the LPARAM of
// the enumeration.
struct WindowSearch {
    const char* className;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match; a NULL className accepts the first
// window met.
static BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    if (search->className == NULL || strcmp(name, search->className) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Looks every 10 ms, at both ends of the time: a timeout of 50 gives six looks, at 0 to 50, and 0
// gives one. A match that is still hidden counts as not found yet. Sleep may last longer than
// asked, so the real wait can exceed timeoutMs.
HWND WaitForThreadWindow(DWORD threadId, const char* className, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        WindowSearch search = {className, NULL};
        EnumThreadWindows(threadId, MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != NULL && IsWindowVisible(search.found))
            return search.found;
        Sleep(10);
    }
    return NULL;
}

// ---- The fixtures.

void PatchedShellTest::StartPatched()
{
    ResetShellState();
    // Moves the pointer to the bottom right corner, away from a centred window, which would
    // otherwise receive mouse messages that no test sent.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    patches_.reset(new PlatformPatches());
}

void PatchedShellTest::SetUp()
{
    // The check stands here and not in StartPatched because a failed ASSERT leaves just the
    // function it is in.
    StartPatched();
    ASSERT_TRUE(patches_->ok()) << "imports not found:" << patches_->missing();
}

// The order matters: the patches go first so that the cleanup calls the platform directly, and rec
// is emptied last because the cleanup reads it. Tests also call this and SetUp in mid-test to
// begin a fresh run.
void PatchedShellTest::TearDown()
{
    patches_.reset();
    CleanUpAfterRun();
    ResetShellState();
}

// The messages that the window procedure passed on to DefWindowProcA, in order, between SetUp and
// TearDown of a MainWindowTest.
std::vector<DefCall> defCalls;
static decltype(&DefWindowProcA) realDefWindowProc;

// Notes the message and still lets Windows handle it, so the window behaves as usual while being
// watched.
static LRESULT WINAPI RecordDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    defCalls.push_back({message, wParam});
    return realDefWindowProc(window, message, wParam, lParam);
}

void MainWindowTest::SetUp()
{
    StartPatched();
    defCalls.clear();
    defPatch_.reset(new ImportPatch("USER32.dll", "DefWindowProcA", reinterpret_cast<void*>(&RecordDefWindowProc)));
    ASSERT_TRUE(defPatch_->ok());
    realDefWindowProc = defPatch_->original<decltype(&DefWindowProcA)>();
}

void MainWindowTest::TearDown()
{
    // Removed before the base class destroys the window, so the messages of that destruction are
    // not recorded, and the patches come off in the reverse of the order they went on.
    defPatch_.reset();
    PatchedShellTest::TearDown();
    defCalls.clear();
}

// Makes the 800 x 600 main window without an OpenGL context. Returns NULL when the class cannot be
// registered; otherwise returns what CreateMainWindow gives, which the caller must check.
HWND MainWindowTest::OpenMainWindow(int fullScreen)
{
    appState.instance = GetModuleHandleA(NULL);
    appState.screenWidth = 800;
    appState.screenHeight = 600;
    appState.screenDepth = 32;
    appState.fullScreen = fullScreen;
    if (RegisterWindowClass() != 1)
        return NULL;
    ComputeWindowGeometry();
    // Added after ComputeWindowGeometry, which sets the style and would overwrite it.
    mainWindow.style |= WS_VISIBLE;
    HWND window = CreateMainWindow();
    // Handles the messages that creation left in the queue, so a test starts from a settled
    // window.
    Pump();
    return window;
}

// Both values must match exactly; lParam is not recorded and cannot be asked about.
bool MainWindowTest::DefSaw(UINT message, WPARAM wParam)
{
    for (const DefCall& call : defCalls)
        if (call.message == message && call.wParam == wParam)
            return true;
    return false;
}

// A WM_QUIT is taken off the queue and dropped, so one posted to the window does not reach its
// procedure. Key messages are not translated, so no character messages arise from them.
void MainWindowTest::Pump()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT)
            DispatchMessageA(&message);
}
