// Logic of the shell with exact figures: window geometry, the dialog's
// template and unit conversion, the pixel-format choice with its retries, the
// projection, the display-mode record, the frame timer and frame counter,
// and where LoadSystemLibrary asks for a DLL. Platform answers are
// substituted through the import table or glEntryPoints where a figure
// depends on them.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>
#include <string.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/system_library.h"
#include "gl/entry_points.h"
#include "shell/internal/context.h"
#include "shell/internal/dialog.h"
#include "shell/internal/window.h"
#include "shell_test_support.h"
#include "support/gl_window.h"
#include "support/entry_patch.h"
#include "support/import_patch.h"

namespace {

// Both hooks reset the shell's module records, because the tests below write straight into
// appState, mainWindow, contextState and settingsDialog. The recorders further down (seenModes,
// enumCalls, dialogCalls and the like) are globals of these tests, which the fixture does not
// clear; a test that counts entries has to empty them itself.
class ShellUnit : public ::testing::Test {
protected:
    void SetUp() override { ResetShellState(); }
    void TearDown() override { ResetShellState(); }
};

// ---- Window geometry.

struct Metrics {
    int screenWidth, screenHeight, frameX, frameY, caption;
};
// Read by FakeGetSystemMetrics at the time of the call, so a test must fill it before it runs
// shell code that asks for metrics.
Metrics fakeMetrics;

// An index outside the list answers 0, so a shell change that starts to use another metric shows
// up as a wrong figure here instead of depending on the machine.
int WINAPI FakeGetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return fakeMetrics.screenWidth;
    case SM_CYSCREEN: return fakeMetrics.screenHeight;
    case SM_CXDLGFRAME: return fakeMetrics.frameX;
    case SM_CYDLGFRAME: return fakeMetrics.frameY;
    case SM_CYCAPTION: return fakeMetrics.caption;
    default: return 0;
    }
}

// The expected figures follow from the metrics. On 1024x768 an 800x600 window gets x = (1024 -
// 800) / 2 = 112 and y = (768 - 600) / 2 = 84, and then the frame is added to the size: 800 + 2 *
// 3 = 806 wide, 600 + 2 * 3 + 19 = 625 high. The position is taken from the client size before
// framing, which is why other frame metrics change the size to 808 x 633 but leave 112, 84 alone.
struct GeometryCase {
    const char* name;
    int fullScreen;
    Metrics metrics;
    int x, y, width, height;
    DWORD style, exStyle;
};

const DWORD kWindowed = 0x80CA0000;
const GeometryCase kGeometryCases[] = {
    {"windowed on 1024x768", 0, {1024, 768, 3, 3, 19}, 112, 84, 806, 625, kWindowed, WS_EX_APPWINDOW},
    {"windowed on 640x480 is clamped, then framed", 0, {640, 480, 3, 3, 19}, 0, 0, 646, 505, kWindowed,
     WS_EX_APPWINDOW},
    {"windowed, width fills the screen", 0, {800, 768, 3, 3, 19}, 0, 84, 806, 625, kWindowed, WS_EX_APPWINDOW},
    {"windowed with other frame metrics", 0, {1024, 768, 4, 5, 23}, 112, 84, 808, 633, kWindowed, WS_EX_APPWINDOW},
    {"full screen on 1024x768", 1, {1024, 768, 3, 3, 19}, 0, 0, 800, 600, WS_POPUP, WS_EX_TOPMOST},
    {"full screen on 640x480 is clamped", 1, {640, 480, 3, 3, 19}, 0, 0, 640, 480, WS_POPUP, WS_EX_TOPMOST},
};

TEST_F(ShellUnit, WindowGeometryFollowsModeAndScreen)
{
    for (const GeometryCase& c : kGeometryCases) {
        SCOPED_TRACE(c.name);
        // The reset comes before the inputs are set, since it would wipe them; it also keeps the
        // previous case's geometry from passing as this one's result.
        ResetShellState();
        appState.screenWidth = 800;
        appState.screenHeight = 600;
        appState.fullScreen = c.fullScreen;
        fakeMetrics = c.metrics;
        // The patch lives for one pass of the loop, so the real GetSystemMetrics is back before
        // the next case installs its own.
        ImportPatch metrics("USER32.dll", "GetSystemMetrics", reinterpret_cast<void*>(&FakeGetSystemMetrics));
        ASSERT_TRUE(metrics.ok());
        ComputeWindowGeometry();
        EXPECT_EQ(c.x, mainWindow.windowX);
        EXPECT_EQ(c.y, mainWindow.windowY);
        EXPECT_EQ(c.width, mainWindow.width);
        EXPECT_EQ(c.height, mainWindow.height);
        EXPECT_EQ(c.style, mainWindow.style);
        EXPECT_EQ(c.exStyle, mainWindow.exStyle);
    }
}

// The class registers on x86-64 (a 32-bit build's cbSize of 48 would make it
// fail), and the window made from it has the computed frame around an
// 800 x 600 client area.
TEST_F(ShellUnit, ClassRegistersAndWindowGetsItsGeometry)
{
    // The instance has to be in place before registration: the class is looked up below, and
    // unregistered at the end, under this same handle.
    appState.instance = GetModuleHandleA(NULL);
    appState.screenWidth = 800;
    appState.screenHeight = 600;
    ASSERT_EQ(1, RegisterWindowClass());
    WNDCLASSEXA info;
    ZeroMemory(&info, sizeof(info));
    // GetClassInfoExA needs cbSize filled in by the caller.
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetClassInfoExA(appState.instance, "ZAVN", &info));
    EXPECT_EQ(0x23u, info.style);
    EXPECT_EQ(reinterpret_cast<void*>(&WindowProc), reinterpret_cast<void*>(info.lpfnWndProc));
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), (HGDIOBJ)info.hbrBackground);
    EXPECT_EQ(NULL, info.hCursor);
    EXPECT_EQ(NULL, info.hIcon);

    // Geometry goes first because the window is made from the figures it leaves in mainWindow.
    // fullScreen is still 0 from the reset, so this is the windowed layout.
    ComputeWindowGeometry();
    ASSERT_NE(nullptr, CreateMainWindow());
    char title[64] = "";
    GetWindowTextA(appState.window, title, sizeof(title));
    EXPECT_STREQ("Written by Quorvin.", title);
    RECT windowRect, clientRect;
    GetWindowRect(appState.window, &windowRect);
    GetClientRect(appState.window, &clientRect);
    EXPECT_TRUE(IsCentredWindowedFrame(windowRect));
    EXPECT_EQ(800, clientRect.right);
    EXPECT_EQ(600, clientRect.bottom);
    // Windows adds WS_CLIPSIBLINGS to such a top-level window by itself, so that bit is masked
    // out. WS_VISIBLE is not masked, so the comparison also requires that the window is still
    // hidden after creation.
    EXPECT_EQ(kWindowed, (DWORD)GetWindowLongA(appState.window, GWL_STYLE) & ~(DWORD)WS_CLIPSIBLINGS);
    // The window must go before the class does: UnregisterClassA fails while a window of the class
    // exists.
    DestroyWindow(appState.window);
    EXPECT_TRUE(UnregisterClassA("ZAVN", appState.instance));
}

// ---- The display-mode record.

std::vector<DEVMODEA> seenModes;
// Filled in step with seenModes: entry n of both belongs to the same call.
std::vector<DWORD> seenFlags;
LONG changeResult;

// Stands in for the real call, so the test never switches the display. The mode is copied, since
// the caller's structure need not outlive the call, and it must not be null here, although the
// real function accepts null to restore the desktop mode.
LONG WINAPI RecordChangeDisplaySettings(DEVMODEA* mode, DWORD flags)
{
    seenModes.push_back(*mode);
    seenFlags.push_back(flags);
    return changeResult;
}

TEST_F(ShellUnit, FullscreenModeAsksFor60HzAndReportsOnlySuccess)
{
    // DISP_CHANGE_RESTART is a positive value while the two failures are negative, so a check for
    // "not negative" in SetFullscreenMode would pass the failures but break on this case; success
    // has to be compared exactly.
    const struct {
        LONG platformResult;
        int expected;
    } cases[] = {{DISP_CHANGE_SUCCESSFUL, 1}, {DISP_CHANGE_BADMODE, 0}, {DISP_CHANGE_FAILED, 0},
                 {DISP_CHANGE_RESTART, 0}};
    ImportPatch patch("USER32.dll", "ChangeDisplaySettingsA", reinterpret_cast<void*>(&RecordChangeDisplaySettings));
    ASSERT_TRUE(patch.ok());
    for (const auto& c : cases) {
        seenModes.clear();
        seenFlags.clear();
        changeResult = c.platformResult;
        EXPECT_EQ(c.expected, SetFullscreenMode(800, 600, 32));
        ASSERT_EQ(1u, seenModes.size());
        const DEVMODEA& mode = seenModes[0];
        // The size is a literal and not sizeof(DEVMODEA), so the check does not move along with
        // the headers the test is built with.
        EXPECT_EQ(148, mode.dmSize);
        EXPECT_EQ(0x5C0000u, mode.dmFields);
        EXPECT_EQ(800u, mode.dmPelsWidth);
        EXPECT_EQ(600u, mode.dmPelsHeight);
        EXPECT_EQ(32u, mode.dmBitsPerPel);
        EXPECT_EQ(60u, mode.dmDisplayFrequency);
        // The empty device name and zero flags show that fields the shell does not ask for are
        // handed over cleared and not with leftover stack contents.
        EXPECT_EQ(0, mode.dmDeviceName[0]);
        EXPECT_EQ(0u, mode.dmDisplayFlags);
        EXPECT_EQ((DWORD)CDS_FULLSCREEN, seenFlags[0]);
    }
}

struct EnumCall {
    bool nullDevice;
    DWORD mode;
    WORD size;
};
std::vector<EnumCall> enumCalls;
BOOL enumResult;

// Notes the request before answering it. On success it changes the frequency alone, and on failure
// it leaves the structure untouched, which the last part of the test relies on.
BOOL WINAPI FakeEnumDisplaySettings(LPCSTR device, DWORD modeNumber, DEVMODEA* mode)
{
    enumCalls.push_back({device == NULL, modeNumber, mode->dmSize});
    if (!enumResult)
        return FALSE;
    mode->dmDisplayFrequency = 75;
    return TRUE;
}

TEST_F(ShellUnit, RefreshRateComesFromTheCurrentMode)
{
    // The first part runs against the real display: the shell's answer must equal a direct query
    // made right after it.
    ReadDisplayMode();
    DEVMODEA current;
    ZeroMemory(&current, sizeof(current));
    current.dmSize = sizeof(current);
    ASSERT_TRUE(EnumDisplaySettingsA(NULL, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ((int)current.dmDisplayFrequency, appState.refreshRate);

    ImportPatch patch("USER32.dll", "EnumDisplaySettingsA", reinterpret_cast<void*>(&FakeEnumDisplaySettings));
    ASSERT_TRUE(patch.ok());
    enumResult = TRUE;
    ReadDisplayMode();
    EXPECT_EQ(75, appState.refreshRate);
    ASSERT_EQ(1u, enumCalls.size());
    EXPECT_TRUE(enumCalls[0].nullDevice);
    EXPECT_EQ(ENUM_CURRENT_SETTINGS, enumCalls[0].mode);
    EXPECT_EQ(148, enumCalls[0].size);

    // A failed query leaves what the record held.
    enumResult = FALSE;
    // The value is planted in the display-mode record and not in appState. After the failed query
    // appState must change from 75 to 50, which shows that the refresh rate is copied from the
    // record whether or not the query succeeded.
    mainWindow.displayMode.dmDisplayFrequency = 50;
    ReadDisplayMode();
    EXPECT_EQ(50, appState.refreshRate);
    enumCalls.clear();
}

// ---- The dialog's template and units.

TEST_F(ShellUnit, PixelsConvertToDialogUnitsTruncatingTowardZero)
{
    // Horizontal units are pixels * 4 / base and vertical ones pixels * 8 / base, multiplied
    // first. For 103 pixels and base 16 that is 412 / 16 = 25 and 824 / 16 = 51. The negative rows
    // pin the rounding: -7 with base 8 gives -28 / 8 = -3, where a shift or a floor would give -4.
    // A base of 0 is taken as 1, so 7 pixels give 28 and 56.
    const struct {
        int pixels, base, x, y;
    } cases[] = {
        {200, 8, 100, 1600 / 8}, {103, 16, 412 / 16, 51}, {412, 8, 206, 412}, {332, 16, 83, 166},
        {7, 0, 28, 56},          {-7, 8, -3, -7},         {-3, 16, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " px, base " << c.base);
        EXPECT_EQ(c.x, PixelsToDialogX(c.pixels, c.base));
        EXPECT_EQ(c.y, PixelsToDialogY(c.pixels, c.base));
    }
}

LONG baseUnits;
LONG WINAPI FakeGetDialogBaseUnits()
{
    return baseUnits;
}

// The low word carries the horizontal unit and the high word the vertical one. Each half is
// replaced by 1 on its own when it is 0: 0x00100000 gives 1 and 16, and 0x00000008 gives 8 and 1.
// Both are divisors in the pixel conversion.
TEST_F(ShellUnit, DialogBaseUnitsAreNeverZero)
{
    const struct {
        LONG units;
        int x, y;
    } cases[] = {{0x00100008, 8, 16}, {0x00100009, 9, 16}, {0, 1, 1}, {0x00100000, 1, 16}, {0x00000008, 8, 1}};
    ImportPatch patch("USER32.dll", "GetDialogBaseUnits", reinterpret_cast<void*>(&FakeGetDialogBaseUnits));
    ASSERT_TRUE(patch.ok());
    for (const auto& c : cases) {
        baseUnits = c.units;
        EXPECT_EQ(c.x, DialogBaseUnitX());
        EXPECT_EQ(c.y, DialogBaseUnitY());
    }
}

struct DialogBoxCall {
    HINSTANCE instance;
    std::vector<unsigned char> bytes;
    ULONG_PTR address;
    HWND owner;
    DLGPROC proc;
    LPARAM param;
};
std::vector<DialogBoxCall> dialogCalls;

// Copies the template during the call, because its memory belongs to the caller. The 24 bytes are
// the 18-byte DLGTEMPLATE header and the three words for menu, class and title that follow it. The
// return value of -1 is what the real function gives when it cannot make a dialog, so the dialog
// procedure does not run.
INT_PTR WINAPI CaptureDialogBox(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(dialogTemplate);
    dialogCalls.push_back({instance, std::vector<unsigned char>(bytes, bytes + 24),
                           reinterpret_cast<ULONG_PTR>(dialogTemplate), owner, proc, param});
    return -1;
}

struct TemplateFields {
    DWORD style, exStyle;
    WORD cdit;
    short x, y, cx, cy;
    WORD menu, windowClass, title;
};

// Reads by byte offset, since the template is packed to 2-byte boundaries and TemplateFields is
// laid out by the compiler as it likes. A zero menu, class or title word means no menu, the
// standard dialog class and no caption text.
TemplateFields ReadTemplate(const std::vector<unsigned char>& bytes)
{
    TemplateFields t;
    memcpy(&t.style, &bytes[0], 4);
    memcpy(&t.exStyle, &bytes[4], 4);
    memcpy(&t.cdit, &bytes[8], 2);
    memcpy(&t.x, &bytes[10], 2);
    memcpy(&t.y, &bytes[12], 2);
    memcpy(&t.cx, &bytes[14], 2);
    memcpy(&t.cy, &bytes[16], 2);
    memcpy(&t.menu, &bytes[18], 2);
    memcpy(&t.windowClass, &bytes[20], 2);
    memcpy(&t.title, &bytes[22], 2);
    return t;
}

// A dialog that cannot be made never runs the procedure: the result is 0.
// The dialog has no owner (the foreground window at start is another
// program's; the end-to-end dialog case shows that window stays enabled).
TEST_F(ShellUnit, DialogTemplateInDialogUnitsAndUnshownResult)
{
    fakeMetrics = {1024, 768, 3, 3, 19};
    baseUnits = 0x00100008;
    ImportPatch metrics("USER32.dll", "GetSystemMetrics", reinterpret_cast<void*>(&FakeGetSystemMetrics));
    ImportPatch units("USER32.dll", "GetDialogBaseUnits", reinterpret_cast<void*>(&FakeGetDialogBaseUnits));
    ImportPatch box("USER32.dll", "DialogBoxIndirectParamA", reinterpret_cast<void*>(&CaptureDialogBox));
    ASSERT_TRUE(metrics.ok() && units.ok() && box.ok());
    appState.instance = GetModuleHandleA(NULL);
    // A leftover result from an earlier dialog. Since the procedure does not run, the 0 expected
    // below can only come from ShowSettingsDialog clearing this before it opens the box.
    settingsDialog.dialogResult = 7;

    // A position of -1, -1 asks for centring, which is done in pixels before the conversion to
    // dialog units; the second call gives a position and must be placed there.
    EXPECT_EQ(0, ShowSettingsDialog(-1, -1, 200, 103, SettingsDialogProc, WS_CAPTION | WS_SYSMENU, 1));
    EXPECT_EQ(0, ShowSettingsDialog(100, 50, 200, 103, SettingsDialogProc, 0, 0));
    ASSERT_EQ(2u, dialogCalls.size());

    const DialogBoxCall& centred = dialogCalls[0];
    TemplateFields t = ReadTemplate(centred.bytes);
    // Compared with the second call's 0x10000384, this adds 0x00C80800: 0x00C80000 is the
    // WS_CAPTION and WS_SYSMENU passed in, and the remaining 0x800 appears in the centred call
    // alone.
    EXPECT_EQ(0x10C80B84u, t.style);
    EXPECT_EQ(0u, t.exStyle);
    EXPECT_EQ(0, t.cdit);
    EXPECT_EQ(206, t.x);  // (1024 - 200) / 2 = 412 pixels
    EXPECT_EQ(166, t.y);  // (768 - 103) / 2 = 332 pixels
    // With base units 8 and 16, 200 pixels become 200 * 4 / 8 = 100 and 103 pixels become 103 * 8
    // / 16 = 51, the half being cut off.
    EXPECT_EQ(100, t.cx);
    EXPECT_EQ(51, t.cy);
    EXPECT_EQ(0, t.menu);
    EXPECT_EQ(0, t.windowClass);
    EXPECT_EQ(0, t.title);
    // Windows requires a dialog template in memory to start on a 4-byte boundary.
    EXPECT_EQ(0u, centred.address % 4);
    EXPECT_EQ(appState.instance, centred.instance);
    EXPECT_EQ(NULL, centred.owner);
    EXPECT_EQ(&SettingsDialogProc, centred.proc);
    EXPECT_EQ(0, centred.param);

    TemplateFields placed = ReadTemplate(dialogCalls[1].bytes);
    EXPECT_EQ(0x10000384u, placed.style);
    // 100 * 4 / 8 = 50 across and 50 * 8 / 16 = 25 down.
    EXPECT_EQ(50, placed.x);
    EXPECT_EQ(25, placed.y);
    // The fixture does not empty this list, and the count of 2 above holds only if the test starts
    // with it empty.
    dialogCalls.clear();
}

// ---- The pixel-format choice.

struct FakeDriver {
    int maxSamples;   // 0: no multisample format at all
    BOOL reply;       // what a successful call returns
    UINT replyCount;  // the count a successful call reports
};
FakeDriver driver;
std::vector<int> askedSamples;
std::vector<int> seenAttributeValues;  // pairs 4 to 7 of the first call
// Gathers the checks of every request in one flag: one wrong call keeps it false until a test sets
// it to true again.
bool callShapeOk;
int plainCalls;

// Plays a driver that supports 1 to maxSamples samples. It reports a count of 0 and fails for
// anything else; otherwise it hands out format 7 with the reply and count the case asks for.
// Format 7 against the plain chooser's 5 tells the tests which path supplied the result.
BOOL WINAPI FakeChoosePixelFormatARB(HDC dc, const int* attributes, const FLOAT* floatAttributes, UINT maxFormats,
                                     int* format, UINT* count)
{
    askedSamples.push_back(WglAttribute(attributes, WGL_SAMPLES_ARB));
    // Kept from the first request of a case only; the test clears the list to take a new sample.
    if (seenAttributeValues.empty())
        seenAttributeValues = {attributes[7], attributes[9], attributes[11], attributes[13]};
    // Besides the plain arguments this pins the list's layout: the sample count is the pair at
    // index 18 and the terminating zero follows at index 20. A pair inserted before them would
    // shift both.
    callShapeOk = callShapeOk && dc == appState.deviceContext && maxFormats == 1 && floatAttributes[0] == 0.0f &&
                  floatAttributes[1] == 0.0f && attributes[18] == WGL_SAMPLES_ARB && attributes[20] == 0;
    int asked = WglAttribute(attributes, WGL_SAMPLES_ARB);
    *count = 0;
    if (driver.maxSamples == 0 || asked <= 0 || asked > driver.maxSamples)
        return FALSE;
    *format = 7;
    *count = driver.replyCount;
    return driver.reply;
}

int WINAPI FakePlainChooser(HDC, const PIXELFORMATDESCRIPTOR*)
{
    ++plainCalls;
    return 5;
}

struct ChooseCase {
    const char* name;
    int startSamples;
    FakeDriver driver;
    std::vector<int> asked;
    int format;
    int multisampleFormat;
};

// After a refusal the count drops by 2 and is asked again at least once; a retry at 2 or below is
// the last. So 8 goes 8, 6, 4, 2 and stops, while 2 still tries 0, and 0 tries -2. A call counts
// as successful only if it returns exactly 1 and reports a format, hence the rows with a count of
// 0 and a result of 2. When all requests fail, the plain chooser's 5 is used and multisampleFormat
// is cleared.
const ChooseCase kChooseCases[] = {
    {"x8, driver up to 4", 8, {4, TRUE, 1}, {8, 6, 4}, 7, 1},
    {"x6, driver up to 8", 6, {8, TRUE, 1}, {6}, 7, 1},
    {"x4, driver up to 2", 4, {2, TRUE, 1}, {4, 2}, 7, 1},
    {"x2, no multisample format", 2, {0, TRUE, 1}, {2, 0}, 5, 0},
    {"x8, no multisample format", 8, {0, TRUE, 1}, {8, 6, 4, 2}, 5, 0},
    {"success without a format counts as failure", 4, {8, TRUE, 0}, {4, 2}, 5, 0},
    {"a result other than 1 counts as failure", 4, {8, 2, 1}, {4, 2}, 5, 0},
    {"a count of 0 ends after one retry", 0, {0, TRUE, 1}, {0, -2}, 5, 0},
};

TEST_F(ShellUnit, MultisampleChoiceLowersTheSampleCountThenFallsBack)
{
    ImportPatch plain("GDI32.dll", "ChoosePixelFormat", reinterpret_cast<void*>(&FakePlainChooser));
    ASSERT_TRUE(plain.ok());
    for (const ChooseCase& c : kChooseCases) {
        SCOPED_TRACE(c.name);
        ResetShellState();
        driver = c.driver;
        askedSamples.clear();
        seenAttributeValues.clear();
        callShapeOk = true;
        plainCalls = 0;
        // An invented handle that serves just for comparison; both choosers that receive it are
        // fakes, so it does not reach GDI.
        appState.deviceContext = reinterpret_cast<HDC>(0x77);
        appState.multisampleFormat = 1;
        contextState.choosePixelFormatProc = &FakeChoosePixelFormatARB;
        contextState.pixelFormatDescriptor.cColorBits = 32;
        contextState.sampleCount = c.startSamples;

        EXPECT_EQ(c.format, ChoosePixelFormatIndex());
        EXPECT_EQ(c.asked, askedSamples);
        EXPECT_EQ(c.multisampleFormat, appState.multisampleFormat);
        // The record keeps the last count asked for, also when that request failed and the plain
        // format was taken.
        EXPECT_EQ(c.asked.back(), contextState.sampleCount);
        EXPECT_EQ(c.multisampleFormat ? 0 : 1, plainCalls);
        EXPECT_TRUE(callShapeOk);
        // The 32 was set above; the depth of 24 is the descriptor's start-up value, and alpha and
        // stencil are 0.
        EXPECT_EQ((std::vector<int>{32, 0, 24, 0}), seenAttributeValues);
    }
}

// The four descriptor values are chosen so that colour and depth differ from each other and from
// the defaults, which exposes values written to the wrong pair.
TEST_F(ShellUnit, AttributesFollowTheDescriptorAndPlainPathSkipsTheExtension)
{
    ImportPatch plain("GDI32.dll", "ChoosePixelFormat", reinterpret_cast<void*>(&FakePlainChooser));
    ASSERT_TRUE(plain.ok());
    driver = {4, TRUE, 1};
    askedSamples.clear();
    seenAttributeValues.clear();
    callShapeOk = true;
    plainCalls = 0;
    contextState.choosePixelFormatProc = &FakeChoosePixelFormatARB;
    contextState.sampleCount = 4;
    PIXELFORMATDESCRIPTOR& descriptor = contextState.pixelFormatDescriptor;
    descriptor.cColorBits = 24;
    descriptor.cAlphaBits = 8;
    descriptor.cDepthBits = 16;
    descriptor.cStencilBits = 8;

    // The extension's function is available here and still must not be called: with
    // multisampleFormat at 0 the plain chooser decides alone.
    appState.multisampleFormat = 0;
    EXPECT_EQ(5, ChoosePixelFormatIndex());
    EXPECT_TRUE(askedSamples.empty());
    EXPECT_EQ(0, appState.multisampleFormat);

    appState.multisampleFormat = 1;
    EXPECT_EQ(7, ChoosePixelFormatIndex());
    EXPECT_EQ((std::vector<int>{24, 8, 16, 8}), seenAttributeValues);
    // Still 1 from the first choice, so the successful multisample choice did not call the plain
    // chooser as well.
    EXPECT_EQ(1, plainCalls);
}

// ---- The projection.

std::vector<std::vector<double>> frustumCalls;
decltype(&glFrustum) realFrustum;

// Forwards to the real glFrustum so that the projection matrix read back later is a genuine one.
// realFrustum has to be set before the shell makes a call, or this would jump through null.
void WINAPI RecordFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearPlane,
                          GLdouble farPlane)
{
    frustumCalls.push_back({left, right, bottom, top, nearPlane, farPlane});
    realFrustum(left, right, bottom, top, nearPlane, farPlane);
}

// The constant is derived here from its rule: 0.005 rounded to a float,
// widened to a double, then ten steps of the last place upwards. The decimal
// that the source writes must name that same double, and it is not 0.005.
TEST_F(ShellUnit, HalfHeightIsTheWidenedFloatPlusTenUnits)
{
    double derived = (double)0.005f;
    for (int i = 0; i < 10; ++i) {
        derived = std::nextafter(derived, 1.0);
    }
    // Compared as bit patterns. A float widened to a double ends in zero bits, here
    // 0x3F747AE140000000, and ten steps up make the last digit A.
    unsigned long long want, got;
    memcpy(&want, &derived, sizeof(want));
    memcpy(&got, &kFrustumHalfHeight, sizeof(got));
    EXPECT_EQ(want, got);
    EXPECT_EQ(0x3F747AE14000000AULL, want);
    EXPECT_EQ(derived, 0.0049999998882413);
    EXPECT_NE(0.005, kFrustumHalfHeight);
}

TEST_F(ShellUnit, ViewportAndProjectionFromTheRequestedSize)
{
    TestGlWindow w;
    // The forwarded call and the glGet queries below need a current OpenGL context. The window
    // stays 64 x 64 throughout, so the viewport figures must come from the arguments and not from
    // the window.
    ASSERT_EQ(1, CreateTestGlWindow(w, 64, 64, 0));
    EntryPatch frustum(glEntryPoints.glFrustum, &RecordFrustum);
    ASSERT_TRUE(frustum.ok());
    realFrustum = frustum.original();
    const double top = 0.0049999998882413;
    const struct {
        int width, height;
    } sizes[] = {{800, 600}, {1024, 256}, {600, 800}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        frustumCalls.clear();
        // Leaves a shifted modelview matrix and the wrong matrix mode behind on purpose.
        // ResizeViewport has to reset the one and reselect the other, or the checks on
        // GL_MATRIX_MODE and on the identity matrix fail.
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(1.0f, 2.0f, 3.0f);
        glMatrixMode(GL_TEXTURE);
        ResizeViewport(s.width, s.height);

        // The height is fixed and the width follows the aspect ratio: 1024 x 256 gives right = 4 *
        // top, 600 x 800 gives 0.75 * top. The exact comparison below needs the same order of
        // operations as the shell: the ratio first, then the product.
        double right = top * ((double)s.width / (double)s.height);
        ASSERT_EQ(1u, frustumCalls.size());
        EXPECT_EQ((std::vector<double>{-right, right, -top, top, 0.01, 500.0}), frustumCalls[0]);

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(0, viewport[0]);
        EXPECT_EQ(0, viewport[1]);
        EXPECT_EQ(s.width, viewport[2]);
        EXPECT_EQ(s.height, viewport[3]);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(GL_MODELVIEW, mode);

        GLfloat p[16];
        // OpenGL returns matrices column by column. For a symmetric frustum p[0] is near / right
        // and p[5] near / top; p[8] and p[9] are 0 because the view is not off centre.
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        EXPECT_FLOAT_EQ((float)(0.01 / right), p[0]);
        EXPECT_FLOAT_EQ((float)(0.01 / top), p[5]);
        EXPECT_FLOAT_EQ(0.0f, p[8]);
        EXPECT_FLOAT_EQ(0.0f, p[9]);
        EXPECT_FLOAT_EQ((float)(-(500.0 + 0.01) / (500.0 - 0.01)), p[10]);
        EXPECT_FLOAT_EQ(-1.0f, p[11]);
        EXPECT_FLOAT_EQ((float)(-2.0 * 500.0 * 0.01 / (500.0 - 0.01)), p[14]);
        EXPECT_FLOAT_EQ(0.0f, p[15]);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // In a 4 x 4 array the diagonal sits at 0, 5, 10 and 15, so this asks for the identity
        // matrix.
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, m[i]) << "modelview element " << i;
    }
    DestroyTestGlWindow(w);
}

// ---- Frame timer and counter.

LONGLONG fakeFrequency;
// One reading is used up per counter query, and taking one from an empty queue is undefined. A
// test must supply as many as the shell will ask for.
std::deque<LONGLONG> fakeCounters;

BOOL WINAPI FakeQueryPerformanceFrequency(LARGE_INTEGER* value)
{
    value->QuadPart = fakeFrequency;
    return TRUE;
}

BOOL WINAPI FakeQueryPerformanceCounter(LARGE_INTEGER* value)
{
    value->QuadPart = fakeCounters.front();
    fakeCounters.pop_front();
    return TRUE;
}

// The difference is taken on the 64-bit readings and divided in double
// precision before the one rounding to float.
TEST_F(ShellUnit, TimerDeltaIsSecondsSinceTheLastReading)
{
    // A base this large exposes early rounding: neighbouring floats near it lie 8388608 ticks
    // apart, about 0.84 s at 10 MHz, so a frame of 166667 ticks would be lost if the readings were
    // turned into floats before subtracting.
    const LONGLONG base = 123456789012345LL;
    fakeFrequency = 10000000;
    // The first reading is for TimerStart and the other three for the TimerDelta calls, so an
    // extra query in either would run the queue dry.
    fakeCounters = {base, base + 50000000, base + 50000000 + 166667, base + 50000000 + 166667 + 12345};
    {
        ImportPatch frequency("KERNEL32.dll", "QueryPerformanceFrequency",
                              reinterpret_cast<void*>(&FakeQueryPerformanceFrequency));
        ImportPatch counter("KERNEL32.dll", "QueryPerformanceCounter",
                            reinterpret_cast<void*>(&FakeQueryPerformanceCounter));
        ASSERT_TRUE(frequency.ok() && counter.ok());
        TimerStart();
        EXPECT_EQ(10000000, appState.counterFrequency);
        EXPECT_EQ(base, appState.lastCounter);
        // 50000000 ticks at 10000000 per second. The full 5 s must come through, with no upper
        // limit on a long frame.
        float pause = TimerDelta();
        float frame = TimerDelta();
        float short_ = TimerDelta();
        EXPECT_EQ(5.0f, pause);
        EXPECT_EQ((float)(166667.0 / 10000000.0), frame);
        EXPECT_EQ((float)(12345.0 / 10000000.0), short_);
        // Each call stores its own reading as the start of the next interval, so the deltas add up
        // to the whole time.
        EXPECT_EQ(base + 50000000 + 166667 + 12345, appState.lastCounter);
    }

    // With the real counter, a pause is handed over whole.
    TimerStart();
    // The timer was restarted before this sleep because the record still held the fake frequency
    // and reading.
    Sleep(300);
    float real = TimerDelta();
    // The lower limit leaves room for a sleep that ends slightly early, the upper one for a busy
    // machine.
    EXPECT_GE(real, 0.29f);
    EXPECT_LT(real, 5.0f);
}

// Each sequence starts from a fresh counter. Sums of exactly 1.0 complete a
// second on the frame that reaches it; a sum one float step short does not.
struct FrameCountCase {
    const char* what;
    std::vector<float> frames;
    std::vector<int> expected;
};

// Between completed seconds the previous count is returned. In the 0.3 s row the fourth frame
// reaches 1.2 s and gives 4; with the extra 0.2 s dropped, the 0.9 s frame does not complete a
// second and still shows 4, and the next one reaches 1.1 s with 2 frames.
std::vector<FrameCountCase> FrameCountCases()
{
    // 0.25 plus the float below 0.75 sums to the float below 1.0 exactly.
    const float justUnderThreeQuarters = std::nextafter(0.75f, 0.0f);
    return {
        // The 0.2 s beyond the first second is dropped, not carried over.
        {"0.3 s frames", {0.3f, 0.3f, 0.3f, 0.3f, 0.9f, 0.2f}, {0, 0, 0, 4, 4, 2}},
        {"quarters", {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {0, 0, 0, 4, 4, 4, 4, 4}},
        {"halves", {0.5f, 0.5f, 0.5f, 0.5f}, {0, 2, 2, 2}},
        {"one whole second", {1.0f, 1.0f}, {1, 1}},
        {"just under one second", {0.25f, justUnderThreeQuarters, 0.25f}, {0, 0, 3}},
    };
}

TEST_F(ShellUnit, FrameCounterCountsCompletedSecondsInWindowedMode)
{
    for (const FrameCountCase& c : FrameCountCases()) {
        SCOPED_TRACE(c.what);
        ResetShellState();
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(c.expected[i], CountFrames(c.frames[i])) << "frame " << i;
    }

    ResetShellState();
    // In full screen CountFrames hands back the stored fps and adds nothing to its sums, although
    // a 2 s frame would complete a second in windowed mode.
    appState.fullScreen = 1;
    appState.fps = 7;
    EXPECT_EQ(7, CountFrames(2.0f));
    EXPECT_EQ(0, appState.fpsFrames);
    EXPECT_EQ(0.0f, appState.fpsSeconds);
}

// The same count on a record of the caller's runs in both modes, and leaves
// the shell's own count alone.
TEST_F(ShellUnit, FrameCounterOnTheCallersRecordCountsInBothModes)
{
    for (int fullScreen : {0, 1}) {
        for (const FrameCountCase& c : FrameCountCases()) {
            SCOPED_TRACE(std::string(c.what) + (fullScreen ? ", full screen" : ", windowed"));
            ResetShellState();
            appState.fullScreen = fullScreen;
            float seconds = 0.0f;
            int frames = 0, fps = 0;
            for (size_t i = 0; i < c.frames.size(); ++i) {
                EXPECT_EQ(c.expected[i], CountFramesIn(c.frames[i], &seconds, &frames, &fps)) << "frame " << i;
                EXPECT_EQ(c.expected[i], fps) << "frame " << i;
            }
            // Shows that CountFramesIn works on the three pointers alone; a write to the shell's
            // record would disturb the count that CountFrames keeps there.
            EXPECT_EQ(0, appState.fps);
            EXPECT_EQ(0, appState.fpsFrames);
            EXPECT_EQ(0.0f, appState.fpsSeconds);
        }
    }
}

TEST_F(ShellUnit, RecordStartsWithVsyncOnAndEverythingElseZero)
{
    // Comparing the whole record means that a field added to AppState with a start value other
    // than 0 fails here until it is set in this copy too.
    AppState zero;
    memset(&zero, 0, sizeof(zero));
    zero.vsync = 1;
    EXPECT_EQ(0, memcmp(&zero, &appState, sizeof(zero)));
    EXPECT_EQ(24, contextState.pixelFormatDescriptor.cDepthBits);
    EXPECT_EQ(40, contextState.pixelFormatDescriptor.nSize);
    EXPECT_EQ(0x225u, contextState.pixelFormatDescriptor.dwFlags);
    // The zeros at indexes 7, 9, 11 and 13 are the places filled from the descriptor, and the one
    // at 19 takes the sample count; the final pair of zeros ends the list.
    const int attributes[22] = {0x2001, 1, 0x2010, 1, 0x2003, 0x2027, 0x2014, 0, 0x201B, 0, 0x2022,
                                0,      0x2023, 0, 0x2011, 1, 0x2041, 1, 0x2042, 0, 0, 0};
    EXPECT_EQ(0, memcmp(attributes, contextState.pixelFormatAttributes, sizeof(attributes)));
}

}  // namespace

// LoadSystemLibrary's two ways to System32, as LoadLibraryExW is asked: the
// bare name searched in System32 alone where SetDefaultDllDirectories exists,
// else the full System32 path with the DLL's own folder searched for what it
// imports.
struct LoadRequest {
    // An owned copy, since the caller's string may be gone by the time the requests are checked.
    std::wstring name;
    DWORD flags;
};
static std::vector<LoadRequest> loadRequests;
// Both pointers are taken from the installed patches before LoadSystemLibrary runs, since the
// replacements below call through them.
static decltype(&LoadLibraryExW) realLoadLibraryExW;
static decltype(&GetProcAddress) realGetProcAddress;

static HMODULE WINAPI RecordLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags)
{
    loadRequests.push_back(LoadRequest{name, flags});
    return realLoadLibraryExW(name, file, flags);
}

// Makes one function look absent, as on a Windows without it, and passes other lookups on.
// GetProcAddress also accepts an ordinal in place of a name, with the high part of the pointer
// zero; strcmp on such a value would read an invalid address, hence the test before it.
static FARPROC WINAPI WithoutDefaultDllDirectories(HMODULE module, LPCSTR name)
{
    if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) != 0 && strcmp(name, "SetDefaultDllDirectories") == 0)
        return NULL;
    return realGetProcAddress(module, name);
}

TEST(SystemLibrary, ComesFromSystem32WithAndWithoutDefaultDllDirectories)
{
    wchar_t system[MAX_PATH];
    ASSERT_NE(0u, GetSystemDirectoryW(system, MAX_PATH));
    const std::wstring systemPath = std::wstring(system) + L"\\dinput8.dll";
    const struct {
        bool hidden;
        std::wstring name;
        DWORD flags;
    } cases[] = {
        {false, L"dinput8.dll", static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32)},
        {true, systemPath, static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden ? "without SetDefaultDllDirectories" : "with SetDefaultDllDirectories");
        loadRequests.clear();
        HMODULE module = NULL;
        {
            ImportPatch load("KERNEL32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&RecordLoadLibraryExW));
            // The case that hides nothing patches in GetProcAddress itself, so both cases take the
            // same steps and original() has a patch to answer from.
            ImportPatch hide("KERNEL32.dll", "GetProcAddress",
                             reinterpret_cast<void*>(c.hidden ? &WithoutDefaultDllDirectories : GetProcAddress));
            ASSERT_TRUE(load.ok() && hide.ok());
            realLoadLibraryExW = load.original<decltype(&LoadLibraryExW)>();
            realGetProcAddress = hide.original<decltype(&GetProcAddress)>();
            // The module is declared outside this block so that it outlives the patches, which are
            // gone before the checks make system calls of their own.
            module = LoadSystemLibrary(L"dinput8.dll");
        }
        ASSERT_NE(nullptr, module);
        // The process's first call also loads the DLLs that system DLLs load
        // later by name (glu32, uxtheme, ole32), each the same way.
        ASSERT_FALSE(loadRequests.empty());
        // The DLL asked for is the last request; those before it are the extra loads of a first
        // call.
        EXPECT_TRUE(loadRequests.back().name == c.name);
        for (const LoadRequest& request : loadRequests) {
            EXPECT_EQ(c.flags, request.flags);
            EXPECT_EQ(c.hidden, request.name.find(system) == 0) << "a System32 path only where the search cannot be limited";
        }
        wchar_t loaded[MAX_PATH];
        ASSERT_NE(0u, GetModuleFileNameW(module, loaded, MAX_PATH));
        // Compared without regard to case, since Windows may report the path in other letter case
        // than GetSystemDirectoryW does.
        EXPECT_EQ(0, lstrcmpiW(systemPath.c_str(), loaded));
        FreeLibrary(module);
    }
}
