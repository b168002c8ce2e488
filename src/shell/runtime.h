/// @file
/// What a scene may change or ask of the running program, at any frame and
/// already from SceneInit: the main window's title and windowed client size,
/// the swap interval, the time since start, a target frame rate that paces
/// the main loop, and a hook that sees the main window's messages before the
/// shell handles them.
///
/// All of it runs on the program's one thread, between SceneInit and
/// SceneCleanup, with the rendering context current. The shell links these
/// calls into every program; a scene includes this header and calls them by
/// name.
#pragma once

#include <windows.h>

/// Sets the main window's title from a zero-terminated UTF-8 text (any
/// length), stored as UTF-16 so that every character survives, also those
/// outside the ANSI code page (GetWindowTextW reads it back as it was; the
/// window's ANSI procedure would have turned them into '?', so the text goes
/// to the Unicode default handling, and neither WindowProc nor the message
/// hook sees this WM_SETTEXT). The error box keeps the program's TITLE.
/// @return 1; 0 when text is null or not valid UTF-8, or there is no main
///         window; the title is then left as it was.
int SetWindowTitle(const char* utf8);

/// Asks the driver to wait for interval vertical blanks before each swap
/// (wglSwapIntervalEXT): 0 swaps at once, 1 waits for the next blank, n for
/// the n-th. The program starts with the interval that the settings chose
/// (1 with VSync, else 0).
/// @return 1 when the driver took the interval; 0 when the driver lacks
///         WGL_EXT_swap_control (nothing changes then), or refused it (a
///         negative interval without WGL_EXT_swap_control_tear, for instance).
int SetSwapInterval(int interval);

/// The swap interval in force, as the driver reports it
/// (wglGetSwapIntervalEXT); 0 where the driver cannot tell (no
/// WGL_EXT_swap_control), the safe guess that nothing waits.
int GetSwapInterval();

/// Gives the windowed main window a client area of width x height pixels,
/// keeping its top-left corner, its frame and its style (a fixed window stays
/// fixed), and sets the viewport and the shell's projection for the new size
/// (so the projection and modelview matrices are loaded afresh, as after a
/// resize by the user); GetClientSize then reports it. A size larger than the
/// desktop is asked of the platform as it is.
/// @return 1 when the client area now has exactly that size; 0, changing
///         nothing, in full-screen mode, while the window is minimised, for a
///         width or height below 1, or before the window exists; 0 too when
///         the platform gave another size (that size is then in force).
int SetClientSize(int width, int height);

/// Seconds since the shell made the window and the rendering context, just
/// before SceneInit, from the performance counter in double precision: it
/// never goes back and keeps counting while the window is minimised. 0 before
/// that moment.
double GetElapsedSeconds();

/// Paces the main loop to at most fps frames per second: each frame starts
/// one period (1 / fps seconds) after the previous one was due, so frame
/// times average to the period, and the loop waits in between without using
/// the processor, still handling window messages. It waits on a
/// high-resolution waitable timer where the platform has one
/// (CREATE_WAITABLE_TIMER_HIGH_RESOLUTION), else with the system timer's
/// period lowered to 1 ms and the last stretch, under 2 ms, spent reading
/// the counter (also when a timer was made but cannot be armed). A frame
/// that comes more than a period late starts the count afresh rather than
/// rushing frames to catch up. Vsync, when on, still waits in each swap
/// besides.
/// @param fps frames per second, above 0; 0 (the start value) leaves the loop
///        unpaced, as fast as the swap lets it run.
/// @return 1; 0 for a negative or non-finite fps, changing nothing.
int SetTargetFrameRate(double fps);

/// A scene's view of the main window's messages: called with each message
/// the main window procedure gets, before the shell's own handling. Return
/// non-zero, having stored the procedure's answer in *result, to mark the
/// message handled: the shell then neither handles it nor passes it to
/// DefWindowProcA. Return 0 to leave it to the shell, *result unused.
typedef int (*MessageHook)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

/// Installs hook (null removes it) to see every message of the main window
/// first, as a platform back end's window-procedure handler wants. The shell
/// still handles these whatever the hook answers, and the hook's result is
/// ignored for them: WM_ACTIVATE (full-screen mode left and entered again,
/// input acquired and let go), WM_SIZE and WM_WINDOWPOSCHANGED, which makes
/// it (minimise and restore, the viewport), WM_SYSCOMMAND (the close box,
/// Alt+F4 and the minimise box, which make WM_CLOSE and the minimise; the
/// screen saver refused), WM_CLOSE (the quit request), WM_MOUSEMOVE and
/// WM_NCMOUSEMOVE (the cursor's show count) and WM_DISPLAYCHANGE (the
/// refresh rate). Messages
/// sent while the window is made, before SceneInit, reach no hook, and the
/// shell removes the hook right after SceneCleanup, so the messages of the
/// tear-down reach none either.
/// @return the hook installed before, so a hook can pass messages on to it.
MessageHook SetMessageHook(MessageHook hook);
