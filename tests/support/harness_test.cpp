// Checks the ground every GL test stands on: a context on a hidden window of
// the test's own renders and reads back, the import patch really redirects a
// platform call made through this program's import table, and the entry
// patch one made through glEntryPoints.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include "gl/entry_points.h"
#include "support/entry_patch.h"
#include "support/gl_window.h"
#include "support/import_patch.h"

TEST(Harness, HiddenWindowContextRendersAndReadsBack)
{
    TestGlWindow w;
    ASSERT_EQ(1, CreateTestGlWindow(w, 64, 48, 0));
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[1]);
    EXPECT_EQ(0, pixel[2]);
    DestroyTestGlWindow(w);
}

// In its own translation unit, like product code: a call in the same function
// as the patch may reuse the import slot it loaded before the patch.
int ScreenWidthFromElsewhere();

static int WINAPI FailingGetSystemMetrics(int)
{
    return -12345;
}

TEST(Harness, ImportPatchRedirectsAndRestores)
{
    int before = ScreenWidthFromElsewhere();
    {
        ImportPatch patch("user32.dll", "GetSystemMetrics", reinterpret_cast<void*>(&FailingGetSystemMetrics));
        ASSERT_TRUE(patch.ok());
        EXPECT_EQ(-12345, ScreenWidthFromElsewhere());
    }
    EXPECT_EQ(before, ScreenWidthFromElsewhere());
    EXPECT_EQ(1024, before);
}

GLenum GlErrorFromElsewhere();

static GLenum APIENTRY MadeUpGlError()
{
    return 0x1234;
}

TEST(Harness, EntryPatchRedirectsAndRestores)
{
    TestGlWindow w;
    ASSERT_EQ(1, CreateTestGlWindow(w, 16, 16, 0));
    {
        EntryPatch patch(glEntryPoints.glGetError, &MadeUpGlError);
        ASSERT_TRUE(patch.ok());
        EXPECT_EQ(0x1234u, GlErrorFromElsewhere());
    }
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), GlErrorFromElsewhere());
    DestroyTestGlWindow(w);
}
