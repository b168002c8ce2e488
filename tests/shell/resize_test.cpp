// The main window of a program made RESIZABLE, on the real window-and-context
// stage: its frame and client area, the viewport and projection after the
// user's resize, maximise and minimise (read back with glGetIntegerv and
// glGetDoublev), GetClientSize, and that a fixed window and full-screen mode
// keep what they always had.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <cmath>

#include "core/app_state.h"
#include "gl/entry_points.h"
#include "shell/internal/context.h"
#include "shell/internal/window.h"
#include "shell_test_support.h"

namespace {

const int kWidth = 640;
const int kHeight = 360;

struct Viewport {
    GLint x, y, width, height;
};

Viewport ReadViewport()
{
    GLint v[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, v);
    return Viewport{v[0], v[1], v[2], v[3]};
}

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

class ResizableWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetShellState();
        ASSERT_EQ(1, LoadOpenGl());
        appState.instance = GetModuleHandleA(NULL);
        appState.screenWidth = kWidth;
        appState.screenHeight = kHeight;
        appState.screenDepth = 32;
    }

    // The stage as AppMain runs it, and the viewport AppMain then sets.
    void Open(int resizable)
    {
        appState.resizable = resizable;
        ASSERT_EQ(1, RegisterWindowClass());
        ComputeWindowGeometry();
        contextState.pixelFormatDescriptor.cColorBits = 32;
        ASSERT_EQ(1, CreateWindowAndContext());
        ResizeViewport(kWidth, kHeight);
        Pump();
    }

    void TearDown() override
    {
        if (appState.window != NULL) {
            wglMakeCurrent(NULL, NULL);
            wglDeleteContext(appState.renderContext);
            ReleaseDC(appState.window, appState.deviceContext);
            DestroyWindow(appState.window);
            ShowCursor(TRUE);
        }
        UnregisterClassA(kWindowClassName, appState.instance);
        Pump();
        ResetShellState();
    }

    // Gives the window the outer size that holds a client area of width x
    // height, as dragging its frame does, and lets WindowProc see it.
    void ResizeClientTo(int width, int height)
    {
        RECT frame = {0, 0, width, height};
        AdjustWindowRectEx(&frame, (DWORD)GetWindowLongA(appState.window, GWL_STYLE), FALSE,
                           (DWORD)GetWindowLongA(appState.window, GWL_EXSTYLE));
        SetWindowPos(appState.window, NULL, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }

    RECT Client() const
    {
        RECT client = {0, 0, 0, 0};
        GetClientRect(appState.window, &client);
        return client;
    }

    // The projection's x scale is near / right, with right = top * aspect.
    void ExpectProjectionFor(int width, int height)
    {
        GLdouble p[16];
        glGetDoublev(GL_PROJECTION_MATRIX, p);
        double right = kFrustumHalfHeight * ((double)width / (double)height);
        EXPECT_NEAR(kFrustumNear / right, p[0], 1e-5 * p[0]);
        EXPECT_NEAR(kFrustumNear / kFrustumHalfHeight, p[5], 1e-5 * p[5]);
        for (double value : p)
            EXPECT_TRUE(std::isfinite(value));
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(GL_MODELVIEW, mode);
    }

    void ExpectSize(int width, int height)
    {
        Viewport v = ReadViewport();
        EXPECT_EQ(0, v.x);
        EXPECT_EQ(0, v.y);
        EXPECT_EQ(width, v.width);
        EXPECT_EQ(height, v.height);
        int reportedWidth = -1, reportedHeight = -1;
        GetClientSize(reportedWidth, reportedHeight);
        EXPECT_EQ(width, reportedWidth);
        EXPECT_EQ(height, reportedHeight);
        ExpectProjectionFor(width, height);
    }
};

TEST_F(ResizableWindowTest, HasASizingFrameAroundTheRequestedClientArea)
{
    Open(1);
    DWORD style = (DWORD)GetWindowLongA(appState.window, GWL_STYLE);
    EXPECT_EQ((DWORD)(WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_SYSMENU | WS_CAPTION),
              style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_SYSMENU | WS_CAPTION));
    RECT client = Client();
    EXPECT_EQ(kWidth, client.right);
    EXPECT_EQ(kHeight, client.bottom);
    POINT origin = {0, 0};
    ClientToScreen(appState.window, &origin);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, mainWindow.windowX);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, mainWindow.windowY);
    EXPECT_GT(origin.x, mainWindow.windowX) << "the sizing frame lies left of the client area";
    ExpectSize(kWidth, kHeight);
}

// Each step as the user makes it; the viewport, GetClientSize and the
// aspect follow every new client area, and a minimised window (a client of
// 0 x 0) keeps the last one rather than a zero viewport and a 0/0 aspect.
TEST_F(ResizableWindowTest, ViewportAndProjectionFollowTheClientArea)
{
    Open(1);
    ResizeClientTo(500, 300);
    ASSERT_EQ(500, Client().right);
    ASSERT_EQ(300, Client().bottom);
    ExpectSize(500, 300);

    ResizeClientTo(320, 480);
    ExpectSize(320, 480);

    ShowWindow(appState.window, SW_MINIMIZE);
    Pump();
    EXPECT_EQ(0, appState.active);
    ExpectSize(320, 480);

    ShowWindow(appState.window, SW_RESTORE);
    Pump();
    EXPECT_EQ(1, appState.active);
    ExpectSize(320, 480);

    ShowWindow(appState.window, SW_MAXIMIZE);
    Pump();
    RECT maximised = Client();
    ASSERT_GT(maximised.right, 320);
    ExpectSize(maximised.right, maximised.bottom);
}

// A size message without a size (as some minimise paths send) changes nothing.
TEST_F(ResizableWindowTest, ZeroSizeIsIgnored)
{
    Open(1);
    SendMessageA(appState.window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
    SendMessageA(appState.window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 0));
    ExpectSize(kWidth, kHeight);
}

// Without RESIZABLE the window keeps today's frame, and the viewport the
// requested size even when the window is made larger from outside.
TEST_F(ResizableWindowTest, FixedWindowKeepsItsFrameAndViewport)
{
    Open(0);
    DWORD style = (DWORD)GetWindowLongA(appState.window, GWL_STYLE);
    EXPECT_EQ(0u, style & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    ResizeClientTo(500, 300);
    ExpectSize(kWidth, kHeight);
}

// Full-screen mode ignores RESIZABLE: a plain popup, as always.
TEST_F(ResizableWindowTest, FullScreenIgnoresResizable)
{
    appState.resizable = 1;
    appState.fullScreen = 1;
    ComputeWindowGeometry();
    EXPECT_EQ((DWORD)WS_POPUP, mainWindow.style);
    EXPECT_EQ((DWORD)WS_EX_TOPMOST, mainWindow.exStyle);
    EXPECT_EQ(kWidth, mainWindow.width);
    EXPECT_EQ(kHeight, mainWindow.height);
}

}  // namespace
