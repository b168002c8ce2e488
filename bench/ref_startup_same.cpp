// The start-up reference that does the program's platform work: opengl32.dll
// and dinput8.dll loaded from System32, a window class, the settings dialog
// from an in-memory template with the same six controls and font, answered
// the way the benchmark answers the program's (Ok sent once the controls are
// up), the window, pixel format, context and swap interval, a "Courier New"
// 12 bitmap display-list font, the DirectInput keyboard and mouse, and one
// frame cleared to the floor's dark red with the readout's eleven lines,
// each device read once before it, presented. Written with direct platform
// calls and none of the program's code, so that the program's start-up beside
// it shows what is the program's own. Prints the same parts as the demo
// driver, on the same clock (milliseconds since process creation).
//
//   ref_startup_same          the dialog answered from inside, exit after the frame
//   ref_startup_same hold     the dialog waits for Enter (or a click on Ok); the
//                             window stays after the frame until Escape, a close
//                             request or 15 s, for a timer outside
//   ref_startup_same scene    the frame also draws the demo's floor and two cubes
//                             (with or after "hold"), to tell the driver's first
//                             draw of that geometry from the rest of the frame
#define DIRECTINPUT_VERSION 0x0800
#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <GL/gl.h>
#include <dinput.h>

#include "bench_clock.h"
#include "ref_window.h"

// Registration, window creation and unregistration all go by this name, so they must keep sharing
// it.
static const char* const kClassName = "WalkdemoSameWorkReference";
static const char* const kCaption = "Written by Quorvin.";
// Posted by the dialog procedure to its own dialog. Values from WM_APP up are left to
// applications, so no system control message collides with it.
static const UINT kAnswerMessage = WM_APP + 0x51;
// 1 and 2 equal the system's IDOK and IDCANCEL, which is how Enter reaches the Ok button. Both
// check boxes share kCheckId, so they are told apart by window handle and not by id.
enum { kOkId = 1, kCancelId = 2, kSamplesId = 3, kCheckId = 4, kGlyphCount = 255, kListCount = 256 };

// The OpenGL and WGL functions this reference calls, looked up by name.
struct GlFunctions {
    // The calling conventions must match the DLL's exports; on 32-bit Windows a mismatch would
    // corrupt the stack. LoadOpenGl32 fills the whole table before anything else runs.
    void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
    void(APIENTRY* MatrixMode)(GLenum);
    void(APIENTRY* LoadIdentity)();
    void(APIENTRY* Frustum)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void(APIENTRY* Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void(APIENTRY* PushMatrix)();
    void(APIENTRY* PopMatrix)();
    void(APIENTRY* Translatef)(GLfloat, GLfloat, GLfloat);
    void(APIENTRY* ClearDepth)(GLclampd);
    void(APIENTRY* Hint)(GLenum, GLenum);
    void(APIENTRY* ClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
    void(APIENTRY* Enable)(GLenum);
    void(APIENTRY* DepthFunc)(GLenum);
    void(APIENTRY* Clear)(GLbitfield);
    void(APIENTRY* Color3f)(GLfloat, GLfloat, GLfloat);
    void(APIENTRY* Begin)(GLenum);
    void(APIENTRY* End)();
    void(APIENTRY* Vertex3f)(GLfloat, GLfloat, GLfloat);
    void(APIENTRY* RasterPos2f)(GLfloat, GLfloat);
    void(APIENTRY* ListBase)(GLuint);
    void(APIENTRY* CallLists)(GLsizei, GLenum, const GLvoid*);
    GLuint(APIENTRY* GenLists)(GLsizei);
    void(APIENTRY* DeleteLists)(GLuint, GLsizei);
    HGLRC(WINAPI* CreateContext)(HDC);
    BOOL(WINAPI* DeleteContext)(HGLRC);
    BOOL(WINAPI* MakeCurrent)(HDC, HGLRC);
    // This is wglGetProcAddress, which finds extension functions and needs a current context,
    // unlike the Win32 function of the same name that Find calls.
    PROC(WINAPI* GetProcAddress)(LPCSTR);
    BOOL(WINAPI* UseFontBitmapsA)(HDC, DWORD, DWORD, DWORD);
};

// Everything the steps hand on to each other: handles, dialog answers and time stamps. Each step
// stores what it created here at once, so that TearDown can release it even when a later part of
// the same step fails.
struct Reference {
    int hold;
    int scene;
    HINSTANCE instance;
    HMODULE opengl32;
    GlFunctions gl;
    HFONT dialogFont;
    HWND okButton;
    HWND samplesCombo;
    HWND fullScreenCheck;
    HWND vsyncCheck;
    int dialogOk;
    int fullScreen;
    int vsync;
    int samples;
    HWND window;
    HDC dc;
    HGLRC context;
    GLuint listBase;
    IDirectInput8A* directInput;
    IDirectInputDevice8A* keyboard;
    IDirectInputDevice8A* mouse;
    unsigned char* keyState;
    unsigned char* keyLatch;
    DIMOUSESTATE mouseState;
    // Moments in milliseconds since process creation.
    double mainEntry, dialogStart, dialogAnswer, dialogEnd, fontStart, fontListsEnd, fontEnd, inputEnd;
    double firstSwapEnd, firstSwapUnixMs, firstSwapCpuMs;
};

// Zeroed as a static; TearDown's NULL checks depend on it.
static Reference ref;

// The header followed by the three variable parts in the order Windows expects. Left at zero, they
// mean no menu, the standard dialog class and an empty title. The item count stays zero as well,
// since the controls are created in WM_INITDIALOG.
struct DialogTemplate {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WORD title;
};

static DialogTemplate dialogTemplate;

// Looked up at run time because kernel32 does not export this function on every Windows system.
typedef BOOL(WINAPI* SetDefaultDllDirectoriesProc)(DWORD);
typedef HRESULT(WINAPI* DirectInput8CreateProc)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);

template <typename T>
static int Find(HMODULE module, const char* name, T& entry)
{
    // The step through void (*)() keeps GCC from warning about a cast between unlike function
    // types. A missing export gives NULL and a return of 0.
    entry = reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return entry != NULL;
}

// As a program that must not take these DLLs from beside itself loads them.
static HMODULE LoadFromSystem32(const wchar_t* name)
{
    // -1 means not yet tried. The first call settles it as 0 or 1, and later calls reuse the
    // answer, because the setting holds for the whole process.
    static int limited = -1;
    if (limited < 0) {
        SetDefaultDllDirectoriesProc limit = NULL;
        limited = Find(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories", limit) &&
                  limit(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    if (limited)
        return LoadLibraryExW(name, NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
    wchar_t path[MAX_PATH];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    // The 2 covers the backslash and the terminator: a directory of 19 characters and
    // "opengl32.dll" with 12 need 33. A buffer that is too short makes GetSystemDirectoryW return
    // the size it needs, which this test also rejects.
    if (length == 0 || length + 2 + lstrlenW(name) > MAX_PATH)
        return NULL;
    path[length] = L'\\';
    lstrcpyW(path + length + 1, name);
    // With a full path, this flag makes the search for the DLL's own dependencies start in the
    // DLL's directory instead of the program's.
    return LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

static int LoadOpenGl32()
{
    HMODULE m = LoadFromSystem32(L"opengl32.dll");
    if (m == NULL)
        return 0;
    ref.opengl32 = m;
    GlFunctions& g = ref.gl;
    // Stops at the first missing export. The rest of the table then stays NULL, which TearDown
    // tolerates because it calls through the table only once a context exists.
    return Find(m, "glViewport", g.Viewport) && Find(m, "glMatrixMode", g.MatrixMode) &&
           Find(m, "glLoadIdentity", g.LoadIdentity) && Find(m, "glFrustum", g.Frustum) &&
           Find(m, "glOrtho", g.Ortho) && Find(m, "glPushMatrix", g.PushMatrix) &&
           Find(m, "glPopMatrix", g.PopMatrix) && Find(m, "glTranslatef", g.Translatef) &&
           Find(m, "glClearDepth", g.ClearDepth) && Find(m, "glHint", g.Hint) &&
           Find(m, "glClearColor", g.ClearColor) && Find(m, "glEnable", g.Enable) &&
           Find(m, "glDepthFunc", g.DepthFunc) && Find(m, "glClear", g.Clear) && Find(m, "glColor3f", g.Color3f) &&
           Find(m, "glBegin", g.Begin) && Find(m, "glEnd", g.End) && Find(m, "glVertex3f", g.Vertex3f) &&
           Find(m, "glRasterPos2f", g.RasterPos2f) && Find(m, "glListBase", g.ListBase) &&
           Find(m, "glCallLists", g.CallLists) && Find(m, "glGenLists", g.GenLists) &&
           Find(m, "glDeleteLists", g.DeleteLists) && Find(m, "wglCreateContext", g.CreateContext) &&
           Find(m, "wglDeleteContext", g.DeleteContext) && Find(m, "wglMakeCurrent", g.MakeCurrent) &&
           Find(m, "wglGetProcAddress", g.GetProcAddress) && Find(m, "wglUseFontBitmapsA", g.UseFontBitmapsA);
}

// Close and Escape only post WM_QUIT. Returning 0 for WM_CLOSE keeps DefWindowProcA from
// destroying the window, so the window and its context live until TearDown.
static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE || (message == WM_KEYDOWN && wParam == VK_ESCAPE)) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static int RegisterClassOnce()
{
    WNDCLASSEXA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    // CS_OWNDC gives the window one private device context for its whole life, so the pixel
    // format, the GL context and the swap all use the same one.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ref.instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
}

// Creates one child control, placed in pixels rather than dialog units. For a child window the
// menu argument carries the control id. ref.dialogFont must exist already, since a new control
// would otherwise keep the system font.
static HWND Control(DWORD exStyle, const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                    HWND dialog, int id)
{
    HWND c = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                             (HMENU)(INT_PTR)id, ref.instance, NULL);
    SendMessageA(c, WM_SETFONT, (WPARAM)ref.dialogFont, 0);
    return c;
}

static void MakeDialogControls(HWND dialog)
{
    SendMessageA(dialog, WM_SETTEXT, 0, (LPARAM)kCaption);
    ref.okButton = Control(WS_EX_NOPARENTNOTIFY, "BUTTON", "Ok", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 41, 76,
                           77, 23, dialog, kOkId);
    Control(WS_EX_NOPARENTNOTIFY, "BUTTON", "Cancel", WS_TABSTOP | WS_GROUP, 120, 76, 77, 23, dialog, kCancelId);
    Control(0, "STATIC", "Anti-Aliasing :", 0, 10, 13, 100, 15, dialog, 0);
    // For a drop-down combo box the height of 150 includes the opened list, not just the closed
    // field.
    ref.samplesCombo = Control(0, "COMBOBOX", NULL,
                               WS_VSCROLL | WS_TABSTOP | CBS_NOINTEGRALHEIGHT | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST,
                               90, 10, 100, 150, dialog, kSamplesId);
    SendMessageA(ref.samplesCombo, WM_SETTEXT, 0, 0);
    static const char* const entries[] = {"(None)", "x2", "x4", "x6", "x8"};
    // Index -1 appends, so list positions follow the array; the sample count is later worked out
    // from the position.
    for (int i = 0; i < 5; ++i)
        SendMessageA(ref.samplesCombo, CB_INSERTSTRING, (WPARAM)-1, (LPARAM)entries[i]);
    SendMessageA(ref.samplesCombo, CB_SETCURSEL, 0, 0);
    DWORD check = WS_TABSTOP | WS_GROUP | BS_VCENTER | BS_LEFT | BS_AUTOCHECKBOX;
    ref.fullScreenCheck = Control(WS_EX_TRANSPARENT, "BUTTON", "Full Screen", check, 90, 37, 100, 15, dialog, kCheckId);
    ref.vsyncCheck = Control(WS_EX_TRANSPARENT, "BUTTON", "VSync", check, 90, 54, 100, 15, dialog, kCheckId);
    SendMessageA(ref.vsyncCheck, BM_SETCHECK, BST_CHECKED, 0);
}

// Without "hold" the dialog answers itself: WM_INITDIALOG posts kAnswerMessage, that sends the Ok
// command, and Ok sends WM_CLOSE, which ends the dialog. Both sends re-enter this procedure and
// finish before the sender goes on. Closing the dialog any other way leaves dialogOk at 0, and the
// start-up stops there.
static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    if (message == WM_INITDIALOG) {
        MakeDialogControls(dialog);
        // Posted, not sent, so that it is handled by the dialog's message loop after WM_INITDIALOG
        // has returned with all controls in place.
        if (!ref.hold)
            PostMessageA(dialog, kAnswerMessage, 0, 0);
    } else if (message == kAnswerMessage) {
        SendMessageA(ref.vsyncCheck, BM_SETCHECK, BST_CHECKED, 0);
        // Splits the dialog's time in two: creation up to this moment, and closing from here on.
        ref.dialogAnswer = MsSinceProcessStart();
        // The button's handle has to go along as lParam, because the WM_COMMAND branch recognises
        // Ok by the handle alone.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kOkId, BN_CLICKED), (LPARAM)ref.okButton);
    } else if (message == WM_COMMAND && (HWND)lParam == ref.okButton) {
        // EndDialog only marks the dialog as finished; it is destroyed after this procedure
        // returns. The controls can therefore still be queried below.
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        ref.dialogOk = 1;
        ref.fullScreen = (int)SendMessageA(ref.fullScreenCheck, BM_GETCHECK, 0, 0);
        ref.vsync = (int)SendMessageA(ref.vsyncCheck, BM_GETCHECK, 0, 0);
        // Turns the list position into the number in its label: position 0, "(None)", gives 0 and
        // position 3, "x6", gives 6.
        ref.samples = (int)SendMessageA(ref.samplesCombo, CB_GETCURSEL, 0, 0) * 2;
    } else if (message == WM_CLOSE) {
        EndDialog(dialog, 0);
    }
    // 0 leaves the message to the default dialog handling. For WM_INITDIALOG it also tells Windows
    // not to set the keyboard focus itself.
    return 0;
}

// 200 x 103 pixels, centred, in dialog units of the system font; no owner.
static int RunDialog()
{
    // A negative height asks for a character height of 8 pixels, leaving out the internal leading.
    ref.dialogFont = CreateFontA(-8, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    int x = (GetSystemMetrics(SM_CXSCREEN) - 200) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - 103) / 2;
    LONG base = GetDialogBaseUnits();
    // Guards the divisions below against a base unit of 0.
    int bx = LOWORD(base) ? LOWORD(base) : 1;
    int by = HIWORD(base) ? HIWORD(base) : 1;
    DLGTEMPLATE& h = dialogTemplate.header;
    h.style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFOREGROUND | DS_NOIDLEMSG | DS_MODALFRAME | DS_3DLOOK |
              DS_CENTER;
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. With base units of 8 x 16, 200 pixels become 100 units and 103 become 51, the half
    // being cut off.
    h.x = (short)(x * 4 / bx);
    h.y = (short)(y * 8 / by);
    h.cx = (short)(200 * 4 / bx);
    h.cy = (short)(103 * 8 / by);
    ref.dialogStart = MsSinceProcessStart();
    // Blocks in its own message loop until EndDialog, so the two stamps around it span the whole
    // life of the dialog. If the dialog cannot be created, dialogOk simply stays 0.
    DialogBoxIndirectParamA(ref.instance, &h, NULL, DialogProc, 0);
    ref.dialogEnd = MsSinceProcessStart();
    // Only now are the controls that used the font gone.
    DeleteObject(ref.dialogFont);
    return ref.dialogOk;
}

// The windowed 800 x 600 client area centred, frame and caption added; the
// perspective, swap interval and display-mode query of the program's set-up.
static int OpenWindowAndContext()
{
    int sw = GetSystemMetrics(SM_CXSCREEN);
    int sh = GetSystemMetrics(SM_CYSCREEN);
    // On a 1920 x 1080 screen this gives 560 and 240. A screen no larger than the client area
    // gives 0, never a negative position.
    int x = 800 < sw ? (sw - 800) / 2 : 0;
    int y = 600 < sh ? (sh - 600) / 2 : 0;
    // The window size includes its borders: with a frame metric of 3 and a caption of 23, the 800
    // x 600 client area needs 806 x 629.
    int w = 800 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    int h = 600 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    ref.window = CreateWindowExA(WS_EX_APPWINDOW, kClassName, kCaption,
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, x, y, w, h, NULL,
                                 NULL, ref.instance, NULL);
    if (ref.window == NULL)
        return 0;
    MSG msg;
    if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    SetForegroundWindow(ref.window);
    // Lowers the cursor's display counter, which TearDown raises again.
    ShowCursor(FALSE);
    ref.dc = GetDC(ref.window);
    // The pixel format has to be set before the context is created, as the context takes its
    // format from the device context.
    if (ref.dc == NULL || !RefChooseAndSetPixelFormat(ref.dc))
        return 0;
    GlFunctions& gl = ref.gl;
    ref.context = gl.CreateContext(ref.dc);
    if (ref.context == NULL || !gl.MakeCurrent(ref.dc, ref.context))
        return 0;
    gl.Viewport(0, 0, 800, 600);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // The same view as the demo's: 0.005 at distance 0.01 is a slope of 0.5, about 53 degrees from
    // bottom to top, widened by 4:3 sideways.
    gl.Frustum(-0.005 * 800.0 / 600.0, 0.005 * 800.0 / 600.0, -0.005, 0.005, 0.01, 500.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    typedef BOOL(WINAPI * SwapIntervalProc)(int);
    // Can only be looked up now that a context is current. A driver without the extension returns
    // NULL, and its default interval then stays.
    SwapIntervalProc swapInterval = reinterpret_cast<SwapIntervalProc>(
        reinterpret_cast<void (*)()>(gl.GetProcAddress("wglSwapIntervalEXT")));
    if (swapInterval != NULL)
        swapInterval(ref.vsync == 1 ? 1 : 0);
    // Nothing reads the answer; the query is here so that its cost counts in windowAndContextMs.
    DEVMODEA mode;
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    EnumDisplaySettingsA(NULL, ENUM_CURRENT_SETTINGS, &mode);
    gl.ClearDepth(1.0);
    gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl.ClearColor(0.5333f, 0.0f, 0.0f, 1.0f);
    gl.Enable(GL_NORMALIZE);
    gl.Enable(GL_CULL_FACE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    return 1;
}

static int MakeFont()
{
    // Comes before the fontStart stamp, so reserving the lists is counted with the window and
    // context, not with the font.
    ref.listBase = ref.gl.GenLists(kListCount);
    if (ref.listBase == 0)
        return 0;
    ref.fontStart = MsSinceProcessStart();
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Courier New");
    if (font == NULL)
        return 0;
    HGDIOBJ previous = SelectObject(ref.dc, font);
    // Needs the context current and the font selected in the device context. It fills 255 of the
    // 256 lists, for codes 0 to 254.
    BOOL built = ref.gl.UseFontBitmapsA(ref.dc, 0, kGlyphCount, ref.listBase);
    ref.fontListsEnd = MsSinceProcessStart();
    // Puts the old font back first, because a font still selected in a device context must not be
    // deleted. The lists hold their own bitmaps and outlive it.
    if (previous != NULL && previous != HGDI_ERROR)
        SelectObject(ref.dc, previous);
    DeleteObject(font);
    ref.fontEnd = MsSinceProcessStart();
    return built;
}

static int OpenInput()
{
    HMODULE dinput8 = LoadFromSystem32(L"dinput8.dll");
    DirectInput8CreateProc create = NULL;
    if (dinput8 == NULL || !Find(dinput8, "DirectInput8Create", create) ||
        FAILED(create(ref.instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, (void**)&ref.directInput, NULL)))
        return 0;
    const DWORD level = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
    // A failure at any step returns with the objects made so far left in ref for TearDown. The
    // devices are not acquired here; their first read in FirstFrame does that.
    if (FAILED(ref.directInput->CreateDevice(GUID_SysKeyboard, &ref.keyboard, NULL)) ||
        FAILED(ref.keyboard->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(ref.keyboard->SetCooperativeLevel(ref.window, level)))
        return 0;
    // Fixed memory, so the returned handle is itself the pointer. The 256 bytes match the keyboard
    // format, one byte per key.
    ref.keyState = (unsigned char*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 256);
    ref.keyLatch = (unsigned char*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 256);
    if (FAILED(ref.directInput->CreateDevice(GUID_SysMouse, &ref.mouse, NULL)) ||
        FAILED(ref.mouse->SetDataFormat(&c_dfDIMouse)) || FAILED(ref.mouse->SetCooperativeLevel(ref.window, level)))
        return 0;
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    ref.inputEnd = MsSinceProcessStart();
    return 1;
}

// The demo's floor 1.01 below the eye and its two cubes of edge 2 at
// (-2, 0, -4) and (2, 0, -4), seen from the start position.
static void DrawScene()
{
    // Adds each cube's position to its vertices instead of moving the matrix, so it relies on the
    // identity modelview that FirstFrame restores beforehand.
    GlFunctions& gl = ref.gl;
    gl.Begin(GL_QUADS);
    gl.Color3f(0.5333f, 0.0f, 0.0f);
    gl.Vertex3f(-100.0f, -1.01f, -100.0f);
    gl.Vertex3f(-100.0f, -1.01f, 100.0f);
    gl.Vertex3f(100.0f, -1.01f, 100.0f);
    gl.Vertex3f(100.0f, -1.01f, -100.0f);
    gl.End();
    // In the order top, bottom, front, back, left, right, each wound counter-clockwise from
    // outside so that culling keeps the outer side.
    static const float faces[6][4][3] = {
        {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},     {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}},
        {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},     {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
        {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}};
    for (int cube = 0; cube < 2; ++cube) {
        float x = cube == 0 ? -2.0f : 2.0f;
        gl.Begin(GL_QUADS);
        for (int f = 0; f < 6; ++f) {
            // Green rises by 0.1 per face, from 0.2 on the top to 0.7 on the right, so that
            // neighbouring faces can be told apart.
            gl.Color3f(0.0f, 0.2f + 0.1f * (float)f, 0.3f);
            for (int v = 0; v < 4; ++v)
                gl.Vertex3f(faces[f][v][0] + x, faces[f][v][1], faces[f][v][2] - 4.0f);
        }
        gl.End();
    }
}

// One immediate-state read; a device not yet acquired is acquired and read again.
static void ReadDevice(IDirectInputDevice8A* device, DWORD size, void* target)
{
    // The result is not checked: for a device that needs no polling, Poll does nothing and the
    // read below decides.
    device->Poll();
    if (SUCCEEDED(device->GetDeviceState(size, target)))
        return;
    if (SUCCEEDED(device->Acquire())) {
        device->Poll();
        device->GetDeviceState(size, target);
    }
}

// The queue emptied as the program's loop does before its first frame, both
// devices read, then the readout's lines in the 800 x 600 overlay (y down,
// depth 1 in front of the eye) over the cleared frame.
static void FirstFrame()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ReadDevice(ref.mouse, sizeof(ref.mouseState), &ref.mouseState);
    // Size given as a number because keyState is a pointer, whose sizeof would be the pointer's
    // own size.
    ReadDevice(ref.keyboard, 256, ref.keyState);
    static const char* const lines[11] = {"Pos X: 0",        "Pos Y: 0",         "Pos Z: 0",
                                          "Mouse X: 0",      "Mouse Y: 0",       "Mouse Z: 0",
                                          "Left Button: 0",  "Right Button: 0",  "Middle Button: 0",
                                          "Cam_Heading: 0",  "Cam_Pitch: 0"};
    GlFunctions& gl = ref.gl;
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.MatrixMode(GL_PROJECTION);
    gl.PushMatrix();
    gl.LoadIdentity();
    // Bottom 600 and top 0 make y grow downwards in pixels. The text plane at depth 1 lies between
    // the planes at 0.1 and 100.
    gl.Ortho(0.0, 800.0, 600.0, 0.0, 0.1, 100.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.Translatef(0.0f, 0.0f, -1.0f);
    // Must precede RasterPos2f, which captures the colour the bitmaps are drawn in.
    gl.Color3f(0.4f, 0.8f, 0.3f);
    for (int i = 0; i < 11; ++i) {
        // Baselines lie 12 pixels apart, from 10 for the first line to 130 for the eleventh.
        gl.RasterPos2f(0.0f, 10.0f + 12.0f * (float)i);
        gl.ListBase(ref.listBase);
        gl.CallLists((GLsizei)strlen(lines[i]), GL_BYTE, lines[i]);
    }
    gl.PopMatrix();
    gl.MatrixMode(GL_PROJECTION);
    gl.PopMatrix();
    gl.MatrixMode(GL_MODELVIEW);
    gl.PopMatrix();
    // Comes after the pops, so the perspective projection is back. The text was drawn at almost
    // the nearest depth, and the depth test keeps the floor and cubes behind it.
    if (ref.scene)
        DrawScene();
    SwapBuffers(ref.dc);
    // Taken straight after the swap, before the other two clocks are read, so their cost stays out
    // of the total.
    ref.firstSwapEnd = MsSinceProcessStart();
    ref.firstSwapUnixMs = UnixNowMs();
    ref.firstSwapCpuMs = ProcessCpuMs();
}

// Also runs after a failed start, so every release depends on its handle being set. Devices go
// before the DirectInput object, and the context before the device context and window it was made
// on.
static void TearDown()
{
    if (ref.mouse != NULL)
        ref.mouse->Release();
    if (ref.keyboard != NULL)
        ref.keyboard->Release();
    if (ref.directInput != NULL)
        ref.directInput->Release();
    if (ref.keyState != NULL)
        GlobalFree(ref.keyState);
    if (ref.keyLatch != NULL)
        GlobalFree(ref.keyLatch);
    if (ref.context != NULL) {
        // Lists can be deleted only while their context is current. A non-zero base proves that it
        // is, since MakeFont runs only after MakeCurrent succeeded.
        if (ref.listBase != 0)
            ref.gl.DeleteLists(ref.listBase, kListCount);
        ref.gl.MakeCurrent(ref.dc, NULL);
        ref.gl.DeleteContext(ref.context);
    }
    if (ref.dc != NULL)
        ReleaseDC(ref.window, ref.dc);
    if (ref.window != NULL)
        DestroyWindow(ref.window);
    ShowCursor(TRUE);
    // Has to follow DestroyWindow: a class cannot be unregistered while a window of it exists.
    UnregisterClassA(kClassName, ref.instance);
}

int main(int argc, char** argv)
{
    // The first statement, so that mainEntry covers only process creation and run-time start-up.
    ref.mainEntry = MsSinceProcessStart();
    for (int i = 1; i < argc; ++i) {
        // Or-ing over all arguments lets "hold" and "scene" come in either order; unknown words
        // are ignored.
        ref.hold |= strcmp(argv[i], "hold") == 0;
        ref.scene |= strcmp(argv[i], "scene") == 0;
    }
    ref.instance = GetModuleHandleA(NULL);
    const char* failed = NULL;
    // The order matters: the dialog's VSync answer is used when the window is set up, the font
    // needs the current context, and the devices need the window. The chain stops at the first
    // failure and names that step.
    if (!LoadOpenGl32())
        failed = "opengl32.dll";
    else if (!RegisterClassOnce())
        failed = "window class";
    else if (!RunDialog())
        failed = "dialog";
    else if (!OpenWindowAndContext())
        failed = "window or context";
    else if (!MakeFont())
        failed = "font";
    else if (!OpenInput())
        failed = "DirectInput";
    if (failed != NULL) {
        fprintf(stderr, "ref_startup_same: no %s\n", failed);
        TearDown();
        return 1;
    }
    FirstFrame();
    // All stamps are taken by now, so this wait does not enter the figures. The wait for a person
    // in the dialog does, in dialogMs and totalMs.
    if (ref.hold)
        RefHoldWindow();
    TearDown();
    const Reference& r = ref;
    // Seven of the parts add up exactly to totalMs, each starting where the one before ended:
    // mainEntry, beforeDialog, dialog, windowAndContext, font, input and firstFrame. dialogUp and
    // dialogClose split the dialog again, and fontGlyphMending is the tail of font. With "hold"
    // dialogAnswer is never stamped, so its two parts print as 0.
    printf("{\"mode\":\"startup\",\"mainEntryMs\":%.3f,\"beforeDialogMs\":%.3f,\"dialogMs\":%.3f,"
           "\"dialogUpMs\":%.3f,\"dialogCloseMs\":%.3f,\"windowAndContextMs\":%.3f,\"fontMs\":%.3f,"
           "\"fontGlyphMendingMs\":%.3f,\"inputMs\":%.3f,\"firstFrameMs\":%.3f,\"totalMs\":%.3f,"
           "\"firstFrameUnixMs\":%.3f,\"cpuMs\":%.3f}\n",
           r.mainEntry, r.dialogStart - r.mainEntry, r.dialogEnd - r.dialogStart,
           r.hold ? 0.0 : r.dialogAnswer - r.dialogStart, r.hold ? 0.0 : r.dialogEnd - r.dialogAnswer,
           r.fontStart - r.dialogEnd, r.fontEnd - r.fontStart, r.fontEnd - r.fontListsEnd, r.inputEnd - r.fontEnd,
           r.firstSwapEnd - r.inputEnd, r.firstSwapEnd, r.firstSwapUnixMs, r.firstSwapCpuMs);
    return 0;
}
