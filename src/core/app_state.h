/// @file
/// The core, the bottom layer every module may use (library walkdemo::core):
/// the record AppState, written by the shell and read by the other modules,
/// with the error-text slot, the quit request, one-message pumping, the frame
/// timer and the frame counter. It calls nothing above it;
/// AppMain, which runs the whole program, is the shell's (shell/app.h). The
/// program's own record of settings, ProgramSettings, is declared here and
/// defined by each program (walkdemo_add_program generates it).
///
/// Everything here runs on the program's one thread. The record is zero at
/// process start except `vsync` (1), and lives for the whole process.
#pragma once

#include <windows.h>

/// The core's one record: the handles the shell made, the settings asked for
/// and the state of the running program. The shell writes it; scenes, input and the
/// toolkit read `window`, `deviceContext` and `instance`.
struct AppState {
    // What was made, and what the others read.
    /// Text shown in the error box at exit, or null; set with SetErrorText.
    const char* errorText;
    /// The main window; valid from before SceneInit until the tear-down.
    HWND window;
    /// The main window's own device context (class style CS_OWNDC), valid as
    /// long as `window`; fonts are made on it.
    HDC deviceContext;
    /// The rendering context, current on the one thread while a scene runs.
    HGLRC renderContext;
    /// The program's module handle, set first thing in AppMain.
    HINSTANCE instance;

    // What was requested.
    /// Requested client width in pixels: the program's (programSettings.width).
    int screenWidth;
    /// Requested client height in pixels: the program's (programSettings.height).
    int screenHeight;
    /// Requested colour depth in bits: 32.
    int screenDepth;
    /// 1 for full-screen mode, as the settings dialog, the question box or a
    /// start without the dialog (programSettings) set it; SetFullscreen
    /// (shell/fullscreen.h) and Alt+Enter change it at run time.
    int fullScreen;
    int vsync;  ///< 1 from process start until the settings dialog says otherwise
    /// 1 when the dialog asked for anti-aliasing.
    int multisample;
    /// 1 when the program asked for a window that the user can resize and
    /// maximise (programSettings.resizable); full-screen mode ignores it.
    int resizable;

    // What is going on.
    /// 1 while frames are rendered; 0 while minimized or, in full-screen
    /// mode, while another program has the user.
    int active;
    /// 1 while the cursor is shown (over the frame or caption), 0 over the client area.
    int cursorShown;
    /// 1 skips SwapBuffers after SceneDraw; the shell itself never sets it.
    int skipSwap;
    /// The display's refresh rate in Hz, as EnumDisplaySettingsA reports it
    /// after set-up and after each display change.
    int refreshRate;
    /// Index of the pixel format set on the window.
    int pixelFormat;
    /// 1 when that format came from wglChoosePixelFormatARB with multisampling.
    int multisampleFormat;
    /// The size in pixels the viewport and projection were last set for, as
    /// GetClientSize reports it; 0 until the shell first sets them.
    int clientWidth;
    /// The height that goes with clientWidth.
    int clientHeight;

    // Frame timer and frames-per-second counter.
    /// Performance-counter reading of the previous TimerStart or TimerDelta.
    long long lastCounter;
    /// Performance-counter ticks per second.
    long long counterFrequency;
    /// Seconds summed towards the current second (32-bit float).
    float fpsSeconds;
    /// Frames counted in the current second.
    int fpsFrames;
    /// Frames of the last whole second, as CountFrames returns it.
    int fps;
};

/// The one AppState of the process.
extern AppState appState;

/// The OpenGL context a program asks for (walkdemo_add_program's GL_VERSION,
/// GL_PROFILE, GL_DEBUG and GL_FORWARD_COMPATIBLE). All zero: the legacy
/// context of wglCreateContext, whatever version the driver gives; anything
/// else: a context made by wglCreateContextAttribsARB with these attributes.
struct ProgramGlContext {
    int major;  ///< the version asked for, 3 of 3.3; 0 when none is
    int minor;  ///< 3 of 3.3
    /// kGlProfileCore or kGlProfileCompatibility, or 0 for the driver's
    /// default (compatibility); versions before 3.2 have no profiles.
    int profile;
    int debug;              ///< 1: a debug context, its messages to the debug output
    int forwardCompatible;  ///< 1: a forward-compatible context (3.0 or later)
    /// With GL_DEBUG, EnableGlDebugOutput (gl/debug_output.h), which the
    /// shell calls once the debug context is current; null otherwise, so a
    /// program without the flag carries none of it.
    int (*installDebugOutput)(void);
};

/// ProgramGlContext.profile: WGL_CONTEXT_CORE_PROFILE_BIT_ARB's context.
const int kGlProfileCore = 1;
/// ProgramGlContext.profile: WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB's context.
const int kGlProfileCompatibility = 2;

/// What a program asks of the shell, fixed when it is built: each program
/// defines the one record `programSettings` (walkdemo_add_program generates
/// it from its options), and AppMain reads it first thing. A program linked
/// without one, such as a test of the shell, gets the defaults from
/// core/program_settings.cpp: kCaption, 800 x 600, fixed size, the dialog,
/// no Alt+Enter, exit code 0.
struct ProgramSettings {
    /// Caption of the main window, the settings dialog, the question box
    /// and the error box; an ANSI text that lives for the whole process.
    const char* title;
    /// Windowed client width and full-screen display width in pixels, > 0.
    int width;
    /// Windowed client height and full-screen display height in pixels, > 0.
    int height;
    /// 1: the window has a sizing frame and a maximise box, and the viewport
    /// and projection follow its client area; 0: a fixed frame.
    int resizable;

    // A start without the settings dialog (NO_DIALOG, FULLSCREEN, VSYNC,
    // SAMPLES): the four fields below stand for the dialog's choices.
    /// 1: no dialog and no question box; the program starts straight into
    /// its window with fullScreen, vsync and samples. 0: the dialog asks.
    int noDialog;
    /// With noDialog: 1 starts in full-screen mode, 0 windowed.
    int fullScreen;
    /// With noDialog: 1 waits for the vertical blank, 0 does not.
    int vsync;
    /// With noDialog: the anti-aliasing samples, 0 (none), 2, 4, 6 or 8; the
    /// multisample step-down and the plain fallback work as after the dialog.
    int samples;

    /// 1: Alt+Enter switches between windowed and full-screen mode
    /// (ALT_ENTER), as SetFullscreen does; 0: the keys do nothing.
    int altEnter;
    /// The process's exit code after the error box (FAILURE_EXIT_CODE, 1 to
    /// 255); 0, the default, ends every run with 0.
    int failureExitCode;
    /// The OpenGL context asked for; all zero for the legacy one.
    ProgramGlContext glContext;
};

/// The program's settings; read-only.
extern const ProgramSettings programSettings;

/// The main window's class name, "ZAVN".
extern const char* const kWindowClassName;
/// The default caption of the main window, the dialog and every message box,
/// "Written by Quorvin.": what a program without a TITLE is called.
extern const char kCaption[];

/// Records the one text shown in the error box when AppMain ends; a later
/// call replaces an earlier one and nothing clears it. The pointer is kept,
/// not the text, so the text must live until the process ends: pass a literal.
/// May be called at any time; scenes call it from SceneInit before returning 0.
void SetErrorText(const char* text);
/// Asks the main loop to end: posts WM_QUIT to `appState.window`. The frame
/// being drawn still finishes and is presented. Scenes call it from
/// SceneUpdate (the demo and the showcase on Escape); the window procedure
/// calls it when the window is closed.
void PostQuit();
/// The size in pixels of the area the scene draws into, the one the shell
/// last set the viewport (0, 0, width, height) and the projection for: the
/// program's SIZE (the full-screen mode, or the windowed client area); for a
/// RESIZABLE window its client area after each resize or maximise. A
/// minimised window keeps the size it had, so both are never 0 once
/// SceneInit runs. Scenes read it each frame to follow a resize, for
/// instance to size their 2D overlay canvas (the canvas stays the scene's
/// choice). Before the shell has set the viewport both are 0.
void GetClientSize(int& width, int& height);
/// Removes and dispatches at most one waiting message of the thread, without
/// waiting and without translating it (keys come through DirectInput).
void PumpOneMessage();

/// Starts the frame timer: reads the performance counter's frequency and
/// value. AppMain calls it once before the main loop.
void TimerStart();
/// Seconds since the previous TimerStart or TimerDelta, as a 32-bit float,
/// and restarts the interval. The timer is never reset, so the first frame
/// after a pause is handed the whole pause. Needs a TimerStart first.
float TimerDelta();
/// Counts one frame of frameSeconds and returns the number of frames in the
/// last completed second (0 until one has passed). The time beyond each
/// second is dropped, not carried over. In full-screen mode it counts
/// nothing and returns the last figure unchanged. Call it once per frame from
/// SceneUpdate with the frame time the scene was given. A scene that shows
/// its frame rate in both modes counts with CountFramesIn on its own record.
int CountFrames(float frameSeconds);
/// CountFrames' count on the caller's own record, in every display mode:
/// adds frameSeconds to *seconds (a 32-bit float sum) and 1 to *frames; once
/// *seconds reaches 1.0, *fps takes *frames and both start again from 0, the
/// time beyond the second dropped. Returns *fps, the frames of the last
/// completed second (whatever *fps held until one has passed). Start the
/// three at 0.
int CountFramesIn(float frameSeconds, float* seconds, int* frames, int* fps);
