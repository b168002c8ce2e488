/// @file
/// The viewport and the projection the shell sets for the client area, at
/// start, after each resize and each switch of the display mode: below the
/// window and the context, which both call it, and calling only OpenGL.
#pragma once

/// The projection's half-height at the near plane: 0.005 rounded to a 32-bit
/// float, widened, and ten units in the last place above that (bits
/// 3F747AE14000000A), not 0.005 itself.
extern const double kFrustumHalfHeight;
/// The projection's near plane: 0.01.
extern const double kFrustumNear;
/// The projection's far plane: 500.
extern const double kFrustumFar;

/// What the context made says of the projection.
struct ViewportState {
    /// 1 when the context has no fixed-function matrices (a core or
    /// forward-compatible one): ResizeViewport then sets the viewport alone.
    int noFixedFunction;
};

/// The one ViewportState of the process, set by the context's creation.
extern ViewportState viewportState;

/// Viewport (0, 0, width, height); projection matrix glFrustum with
/// half-height kFrustumHalfHeight, the aspect width / height, near
/// kFrustumNear and far kFrustumFar; modelview matrix the identity and the
/// current mode (in a context without fixed-function matrices, the viewport
/// alone); width and height are recorded as the size GetClientSize
/// reports. height must not be 0. Needs the context current.
void ResizeViewport(int width, int height);
