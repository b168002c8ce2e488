// e2e_probe: the end-to-end harness's eyes and hands inside Wine. It runs in
// the same Wine desktop as the program under test and reports what Win32 sees
// there (top-level windows with their classes, geometry, owners and children,
// the display mode, the cursor, a thread's active and focus windows, process
// handle counts, the readout font's glyph bitmaps, the Windows version it is
// told), and does what X input cannot: post messages to a window or a thread,
// switch the foreground, give a window a client size, and set and restore
// the prefix's registry values
// that put programs into a virtual desktop or tell them a Windows version.
// `hold` keeps a window of its own open (to keep a virtual desktop alive and
// to have another window to switch to) until it is closed or killed.
// Output is one record a line, fields as name=value, for tests/e2e/wine.py.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/system_library.h"

namespace {

void PrintRect(const char* name, const RECT& r) {
    std::printf(" %s=%ld,%ld,%ld,%ld", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Texts are printed with spaces kept but '|' and newlines replaced, so one
// record stays on one line; a text field is always the last of its record.
void PrintText(const char* name, const char* text) {
    std::string s(text);
    for (char& c : s) {
        if (c == '\n' || c == '\r' || c == '|') c = ' ';
    }
    std::printf(" %s=%s|", name, s.c_str());
}

// Asks a window of another process with a time limit, so that a program that
// is busy or stuck cannot stop the probe; -1 when it did not answer.
long Ask(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(w, msg, wp, lp, SMTO_ABORTIFHUNG, 1000, &result)) return -1;
    return (long)(LRESULT)result;
}

void PrintWindow(const char* kind, HWND w) {
    char cls[128] = {0};
    char text[512] = {0};
    GetClassNameA(w, cls, sizeof(cls));
    // WM_GETTEXT is marshalled across processes, unlike GetWindowText for
    // controls of another process.
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof(text), (LPARAM)text, SMTO_ABORTIFHUNG, 1000, nullptr);
    DWORD pid = 0;
    DWORD tid = GetWindowThreadProcessId(w, &pid);
    RECT wr = {}, cr = {};
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    LONG style = GetWindowLongA(w, GWL_STYLE);
    LONG exStyle = GetWindowLongA(w, GWL_EXSTYLE);
    std::printf("%s hwnd=%llu pid=%lu tid=%lu class=%s", kind, (unsigned long long)(UINT_PTR)w, pid, tid, cls);
    std::printf(" visible=%d iconic=%d enabled=%d foreground=%d style=0x%08lx exstyle=0x%08lx owner=%llu",
                IsWindowVisible(w) ? 1 : 0, IsIconic(w) ? 1 : 0, IsWindowEnabled(w) ? 1 : 0,
                GetForegroundWindow() == w ? 1 : 0, (unsigned long)style, (unsigned long)exStyle,
                (unsigned long long)(UINT_PTR)GetWindow(w, GW_OWNER));
    PrintRect("rect", wr);
    std::printf(" client=%ld,%ld,%ld,%ld", origin.x, origin.y, cr.right, cr.bottom);
    if (std::strcmp(cls, "Button") == 0 || std::strcmp(cls, "BUTTON") == 0) {
        std::printf(" check=%ld", Ask(w, BM_GETCHECK, 0, 0));
    }
    if (std::strcmp(cls, "ComboBox") == 0 || std::strcmp(cls, "COMBOBOX") == 0) {
        std::printf(" cursel=%ld count=%ld dropped=%ld itemheight=%ld", Ask(w, CB_GETCURSEL, 0, 0),
                    Ask(w, CB_GETCOUNT, 0, 0), Ask(w, CB_GETDROPPEDSTATE, 0, 0), Ask(w, CB_GETITEMHEIGHT, 0, 0));
    }
    PrintText("text", text);
    std::printf("\n");
}

BOOL CALLBACK PrintChild(HWND w, LPARAM) {
    PrintWindow("child", w);
    return TRUE;
}

// Every top-level window of this desktop, topmost first, each followed by
// its children. `windows all` includes the invisible ones.
int ListWindows(bool all) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!all && !IsWindowVisible(w) && !IsIconic(w)) continue;
        PrintWindow("window", w);
        EnumChildWindows(w, PrintChild, 0);
    }
    std::printf("end\n");
    return 0;
}

int PrintMode() {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(mode);
    BOOL ok = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    std::printf("mode ok=%d width=%lu height=%lu bits=%lu frequency=%lu screen=%d,%d\n", ok ? 1 : 0,
                mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}

// The Windows version this process is told, as ntdll has it (GetVersionEx
// would answer what the probe's missing manifest allows instead).
int PrintVersion() {
    typedef LONG(WINAPI * RtlGetVersionProc)(OSVERSIONINFOW*);
    RtlGetVersionProc getVersion = GetModuleProc<RtlGetVersionProc>(GetModuleHandleA("ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOW info;
    std::memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    int ok = getVersion != nullptr && getVersion(&info) == 0;
    std::printf("version ok=%d major=%lu minor=%lu build=%lu\n", ok ? 1 : 0, info.dwMajorVersion,
                info.dwMinorVersion, info.dwBuildNumber);
    return 0;
}

int PrintCursor() {
    CURSORINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    BOOL ok = GetCursorInfo(&info);
    std::printf("cursor ok=%d showing=%d handle=%llu pos=%ld,%ld\n", ok ? 1 : 0,
                (info.flags & CURSOR_SHOWING) ? 1 : 0, (unsigned long long)(UINT_PTR)info.hCursor,
                info.ptScreenPos.x, info.ptScreenPos.y);
    return 0;
}

// The active window and the keyboard focus of a thread's input, as the
// thread itself would see them with GetActiveWindow and GetFocus.
int PrintFocus(DWORD tid) {
    GUITHREADINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    BOOL ok = GetGUIThreadInfo(tid, &info);
    std::printf("focus ok=%d active=%llu focus=%llu foreground=%llu\n", ok ? 1 : 0,
                (unsigned long long)(UINT_PTR)info.hwndActive, (unsigned long long)(UINT_PTR)info.hwndFocus,
                (unsigned long long)(UINT_PTR)GetForegroundWindow());
    return 0;
}

int PrintProcess(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        std::printf("process ok=0 error=%lu\n", GetLastError());
        return 1;
    }
    DWORD handles = 0;
    BOOL ok = GetProcessHandleCount(process, &handles);
    DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
    DWORD user = GetGuiResources(process, GR_USEROBJECTS);
    std::printf("process ok=%d handles=%lu gdi=%lu user=%lu\n", ok ? 1 : 0, handles, gdi, user);
    CloseHandle(process);
    return 0;
}

// Posts count messages to a window, cycling through the given message
// numbers; reports how many were accepted and the first refusal.
int PostMany(HWND w, int count, int argc, char** msgs) {
    int accepted = 0;
    DWORD firstError = 0;
    int firstFailure = -1;
    DWORD start = GetTickCount();
    for (int i = 0; i < count; ++i) {
        UINT msg = (UINT)std::strtoul(msgs[i % argc], nullptr, 0);
        if (PostMessageA(w, msg, (WPARAM)i, 0)) {
            ++accepted;
        } else if (firstFailure < 0) {
            firstFailure = i;
            firstError = GetLastError();
        }
    }
    std::printf("posted accepted=%d failed=%d first_failure=%d error=%lu ms=%lu\n", accepted, count - accepted,
                firstFailure, firstError, GetTickCount() - start);
    return 0;
}

int PostThread(DWORD tid, UINT msg) {
    BOOL ok = PostThreadMessageA(tid, msg, 0, 0);
    std::printf("postthread ok=%d error=%lu\n", ok ? 1 : 0, ok ? 0 : GetLastError());
    return ok ? 0 : 1;
}

// Brings a window to the foreground the way a user switching to it would:
// restored if minimized, then activated.
int Activate(HWND w) {
    if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    BOOL ok = SetForegroundWindow(w);
    std::printf("activate ok=%d foreground=%d\n", ok ? 1 : 0, GetForegroundWindow() == w ? 1 : 0);
    return 0;
}

// Gives a window a client area of width x height, as its own program would:
// the frame around it from the window's styles (AdjustWindowRectEx), the
// size set through Win32 (SetWindowPos, which the window's thread handles as
// a resize of its own), its top-left corner kept. A size set on the X window
// instead (xdotool windowsize) happens behind Win32's back: the window's
// Win32 rectangle, its client size and the X window no longer agree.
int Resize(HWND w, int width, int height) {
    RECT r = {0, 0, width, height};
    LONG style = GetWindowLongA(w, GWL_STYLE);
    LONG exStyle = GetWindowLongA(w, GWL_EXSTYLE);
    BOOL adjusted = AdjustWindowRectEx(&r, (DWORD)style, GetMenu(w) != nullptr, (DWORD)exStyle);
    BOOL ok = adjusted && SetWindowPos(w, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    RECT client = {};
    GetClientRect(w, &client);
    std::printf("resize ok=%d error=%lu client=%ld,%ld\n", ok ? 1 : 0, ok ? 0 : GetLastError(), client.right,
                client.bottom);
    return ok ? 0 : 1;
}

LRESULT CALLBACK HoldProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// A plain captioned window at x, y of the given size, until it is closed.
int Hold(int x, int y, int width, int height, const char* title) {
    WNDCLASSEXA wc;
    std::memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = HoldProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = "E2EProbeHold";
    if (!RegisterClassExA(&wc)) return 1;
    HWND w = CreateWindowExA(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!w) return 1;
    // The window's own activation is handled before the test is told it is
    // there: a program the test starts next must not lose the foreground to
    // it later (a full-screen program minimizes when it does). So the queue
    // is drained until the window is the foreground one and nothing is
    // left, or for at most five seconds.
    MSG m;
    const DWORD settleFrom = GetTickCount();
    for (;;) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if ((GetForegroundWindow() == w && GetQueueStatus(QS_ALLINPUT) == 0) || GetTickCount() - settleFrom > 5000) {
            break;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    std::printf("hold hwnd=%llu foreground=%d\n", (unsigned long long)(UINT_PTR)w, GetForegroundWindow() == w);
    std::fflush(stdout);
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}

// The glyph bitmaps that wglUseFontBitmapsA makes for a font requested the
// way the toolkit's bitmap fonts request theirs: WGL builds each list from
// GetGlyphOutline's GGO_BITMAP, so these are the shapes on the screen.
int PrintGlyphs(const char* face, int height, int weight) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, 0, face);
    if (!dc || !font) return 1;
    SelectObject(dc, font);
    char actual[LF_FACESIZE] = {0};
    GetTextFaceA(dc, sizeof(actual), actual);
    std::printf("font face=%s|\n", actual);
    static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (int code = 32; code < 127; ++code) {
        GLYPHMETRICS gm;
        std::memset(&gm, 0, sizeof(gm));
        DWORD size = GetGlyphOutlineA(dc, (UINT)code, GGO_BITMAP, &gm, 0, nullptr, &identity);
        if (size == GDI_ERROR) continue;
        std::string bits;
        if (size > 0) {
            std::string buffer(size, '\0');
            GetGlyphOutlineA(dc, (UINT)code, GGO_BITMAP, &gm, size, &buffer[0], &identity);
            // Rows are padded to 32 bits, most significant bit leftmost.
            unsigned stride = ((gm.gmBlackBoxX + 31) / 32) * 4;
            for (unsigned row = 0; row < gm.gmBlackBoxY; ++row) {
                if (row) bits += '/';
                for (unsigned col = 0; col < gm.gmBlackBoxX; ++col) {
                    unsigned char byte = (unsigned char)buffer[row * stride + col / 8];
                    bits += (byte & (0x80 >> (col % 8))) ? '#' : '.';
                }
            }
        }
        std::printf("glyph code=%d w=%u h=%u ox=%ld oy=%ld inc=%d bits=%s\n", code, gm.gmBlackBoxX, gm.gmBlackBoxY,
                    gm.gmptGlyphOrigin.x, gm.gmptGlyphOrigin.y, gm.gmCellIncX, size ? bits.c_str() : "-");
    }
    DeleteDC(dc);
    DeleteObject(font);
    return 0;
}

HWND ParseWindow(const char* s) {
    return (HWND)(UINT_PTR)std::strtoull(s, nullptr, 0);
}

// The window part of the frame at a screen point, as the window procedure
// would answer WM_NCHITTEST (HTCLOSE 20, HTMINBUTTON 8, HTCAPTION 2, ...).
int HitTest(HWND w, int x, int y) {
    DWORD_PTR result = 0;
    LRESULT ok = SendMessageTimeoutA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &result);
    std::printf("hittest ok=%d code=%ld\n", ok ? 1 : 0, (long)(LRESULT)result);
    return 0;
}

// Registry values of HKEY_CURRENT_USER as REG_SZ, for the per-program Wine
// settings that a test sets and puts back. Keys are given below HKCU.
int RegQuery(const char* key, const char* value) {
    HKEY handle;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) {
        std::printf("reg exists=0 present=0 data=|\n");
        return 0;
    }
    char data[1024] = {0};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    LONG r = RegQueryValueExA(handle, value, nullptr, &type, (BYTE*)data, &size);
    RegCloseKey(handle);
    if (r != ERROR_SUCCESS || type != REG_SZ) {
        std::printf("reg exists=1 present=0 data=|\n");
        return 0;
    }
    PrintText("reg exists=1 present=1 data", data);
    std::printf("\n");
    return 0;
}

int RegSet(const char* key, const char* value, const char* data) {
    HKEY handle;
    LONG r = RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr);
    if (r == ERROR_SUCCESS) {
        r = RegSetValueExA(handle, value, 0, REG_SZ, (const BYTE*)data, (DWORD)std::strlen(data) + 1);
        RegCloseKey(handle);
    }
    std::printf("regset ok=%d\n", r == ERROR_SUCCESS ? 1 : 0);
    return r == ERROR_SUCCESS ? 0 : 1;
}

int RegDeleteValue(const char* key, const char* value) {
    HKEY handle;
    LONG r = RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_WRITE, &handle);
    if (r == ERROR_SUCCESS) {
        r = RegDeleteValueA(handle, value);
        RegCloseKey(handle);
    }
    std::printf("regdelete ok=%d\n", r == ERROR_SUCCESS ? 1 : 0);
    return 0;
}

int RegDeleteKeyTree(const char* key) {
    LONG r = RegDeleteTreeA(HKEY_CURRENT_USER, key);
    if (r == ERROR_SUCCESS) r = RegDeleteKeyA(HKEY_CURRENT_USER, key);
    std::printf("regdeletetree ok=%d\n", r == ERROR_SUCCESS ? 1 : 0);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: e2e_probe COMMAND [-- COMMAND ...], a command being one of\n"
                 "  windows [all] | mode | cursor | focus TID | version | process PID | post HWND COUNT MSG... |\n"
                 "  postthread TID MSG | activate HWND | resize HWND W H | hittest HWND X Y | sleep MS |\n"
                 "  glyphs FACE HEIGHT WEIGHT | hold X Y W H TITLE |\n"
                 "  regquery KEY VALUE | regset KEY VALUE DATA | regdelete KEY VALUE | regdeletetree KEY\n"
                 "  (registry keys below HKEY_CURRENT_USER)\n");
    return 2;
}

int RunCommand(int argc, char** argv) {
    if (argc < 1) return Usage();
    std::string cmd = argv[0];
    if (cmd == "windows") return ListWindows(argc > 1 && std::strcmp(argv[1], "all") == 0);
    if (cmd == "mode") return PrintMode();
    if (cmd == "cursor") return PrintCursor();
    if (cmd == "focus" && argc == 2) return PrintFocus((DWORD)std::strtoul(argv[1], nullptr, 0));
    if (cmd == "version") return PrintVersion();
    if (cmd == "process" && argc == 2) return PrintProcess((DWORD)std::strtoul(argv[1], nullptr, 0));
    if (cmd == "post" && argc >= 4) return PostMany(ParseWindow(argv[1]), std::atoi(argv[2]), argc - 3, argv + 3);
    if (cmd == "postthread" && argc == 3)
        return PostThread((DWORD)std::strtoul(argv[1], nullptr, 0), (UINT)std::strtoul(argv[2], nullptr, 0));
    if (cmd == "activate" && argc == 2) return Activate(ParseWindow(argv[1]));
    if (cmd == "resize" && argc == 4) return Resize(ParseWindow(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
    if (cmd == "hittest" && argc == 4) return HitTest(ParseWindow(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
    if (cmd == "sleep" && argc == 2) {
        Sleep((DWORD)std::atoi(argv[1]));
        return 0;
    }
    if (cmd == "regquery" && argc == 3) return RegQuery(argv[1], argv[2]);
    if (cmd == "regset" && argc == 4) return RegSet(argv[1], argv[2], argv[3]);
    if (cmd == "regdelete" && argc == 3) return RegDeleteValue(argv[1], argv[2]);
    if (cmd == "regdeletetree" && argc == 2) return RegDeleteKeyTree(argv[1]);
    if (cmd == "glyphs" && argc == 4) return PrintGlyphs(argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
    if (cmd == "hold" && argc == 6)
        return Hold(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    return Usage();
}

}  // namespace

// Several commands in one start save Wine's process start-up between them.
// The first record, "started", says that the commands are about to run; each
// command's records are flushed as soon as it is done (the C runtime buffers
// a pipe fully whatever setvbuf asks), so that the harness can tell a probe
// that never ran from one that stopped on a command.
int main(int argc, char** argv) {
    std::printf("started\n");
    std::fflush(stdout);
    int result = 0;
    int first = 1;
    for (int i = 1; i <= argc; ++i) {
        if (i == argc || std::strcmp(argv[i], "--") == 0) {
            int r = RunCommand(i - first, argv + first);
            std::fflush(stdout);
            if (r != 0) result = r;
            first = i + 1;
        }
    }
    return result;
}
