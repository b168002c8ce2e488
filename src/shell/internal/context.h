/// @file
/// The pixel format (with depth fallbacks and multisample retries), the
/// window-and-context stage and the swap interval. It makes the main window
/// (shell/internal/window.h) and sets the viewport (shell/internal/viewport.h), both below it.
///
/// Called by AppMain on the one thread; the scene finds their work done when
/// SceneInit runs.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "gl/gl_headers.h"
#include "shell/internal/viewport.h"

/// What the pixel format is chosen from, and the optional WGL entry points.
struct ContextState {
    /// Double-buffered RGBA window format; colour bits from
    /// `appState.screenDepth`, depth bits 24 (then 32, then 16 when no format
    /// is found; the depth that worked stays).
    PIXELFORMATDESCRIPTOR pixelFormatDescriptor;
    /// wglChoosePixelFormatARB's attribute pairs, zero-terminated; the
    /// descriptor's bits and `sampleCount` are copied in before every try.
    int pixelFormatAttributes[22];
    /// wglChoosePixelFormatARB's float attributes: none.
    float pixelFormatFloatAttributes[2];
    /// wglChoosePixelFormatARB, looked up with a context current, or null.
    PFNWGLCHOOSEPIXELFORMATARBPROC choosePixelFormatProc;
    /// wglSwapIntervalEXT from LoadSwapIntervalProc, or null.
    PFNWGLSWAPINTERVALEXTPROC swapIntervalProc;
    int chosenFormat;  ///< the format slot wglChoosePixelFormatARB fills in
    UINT formatCount;  ///< the count wglChoosePixelFormatARB fills in
    /// The multisample format's sample count (WGL_SAMPLES_ARB): the settings
    /// dialog stores it, each retry lowers it by 2, and the lowered value stays.
    int sampleCount;
};

/// The one ContextState of the process.
extern ContextState contextState;

/// Creates the main window and a current rendering context into `appState`
/// (window, deviceContext, renderContext, pixelFormat, multisampleFormat);
/// in full-screen mode the display mode is switched once the first window
/// exists, before its context is made, and only then: activation does not
/// switch it while the stage runs. With multisampling
/// asked for, a hidden first window gets a plain context so that
/// wglChoosePixelFormatARB can be looked up, and is then made anew with a
/// multisample format (kept as it is when the entry point is missing).
/// A program that asks for a context by attributes (programSettings.glContext)
/// gets it from wglCreateContextAttribsARB, fetched through the legacy context
/// first made, which it then replaces; with GL_DEBUG the debug output is
/// installed on it.
/// @return 1; or 0 with the error text recorded ("Can't create window",
///         "Can't change screen resolution", "Can't create opengl context",
///         "This program needs OpenGL 3.3; the driver offers 1.1").
///         After a failure what was made has been released, the cursor
///         hidden on the way is shown again and a switched display is back
///         in the desktop's mode, so that the error box can be seen.
int CreateWindowAndContext();
/// Releases what CreateWindowAndContext made, last made first: the rendering
/// context (the thread's current context let go first), the device context
/// and the main window (DestroyMainWindow). Each handle only if it was made,
/// each set back to null, so it is safe at any point of a start-up and a
/// second time.
void ReleaseWindowAndContext();
/// The pixel format for `appState.deviceContext`: ChoosePixelFormat with the
/// descriptor, or, when `appState.multisampleFormat` is 1,
/// wglChoosePixelFormatARB, retried with the sample count lowered by 2 each
/// time until a try at 2 or less has failed (the lowered count stays), and
/// ChoosePixelFormat after that. The plain choice sets multisampleFormat to
/// 0. The index, or 0.
int ChoosePixelFormatIndex();
/// Looks up wglSwapIntervalEXT, null or not; call it once the context is current.
void LoadSwapIntervalProc();
// SetSwapInterval, which AppMain calls once with the settings' interval, is
// also the scene's: shell/runtime.h.
