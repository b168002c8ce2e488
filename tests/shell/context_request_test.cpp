// AppMain in a program that asks for an OpenGL 3.3 core debug context, as
// walkdemo_add_program's GL_VERSION 3.3 GL_PROFILE core GL_DEBUG writes its
// record: with multisampling asked for too, the scene meets that context on
// the multisample format, the debug output installed and no error left by
// the shell's set-up; a driver without wglCreateContextAttribsARB, or one
// that refuses the attributes, ends in the one box naming both versions,
// every context made released.
#include <gtest/gtest.h>

#include <windows.h>
#include <string.h>

#include <string>

#include "core/app_state.h"
#include "gl/context_info.h"
#include "gl/debug_output.h"
#include "gl/entry_points.h"
#include "core/system_library.h"
#include "shell/app.h"
#include "shell_test_support.h"
#include "support/entry_patch.h"

const ProgramSettings programSettings = {"Context request under test", 320, 240, 0, 0, 0, 1, 0, 0, 0,
                                         {3, 3, kGlProfileCore, 1, 0, &EnableGlDebugOutput}};

namespace {

const int kSampleIndexX4 = 2;  // the dialog's (None), x2, x4, ...

class ContextRequestTest : public PatchedShellTest {
protected:
    void SetUp() override
    {
        PatchedShellTest::SetUp();
        rec.dialogMode = DialogMode::Ok;
    }
    void TearDown() override
    {
        PatchedShellTest::TearDown();
        glContextMade = GlContextInfo{};
    }
};

struct Seen {
    GlContextInfo info = {};
    GLint samples = 0;
    int multisampleFormat = 0;
    int debugInstalled = 0;
    GLenum error = GL_NO_ERROR;
};

TEST_F(ContextRequestTest, TheSceneMeetsTheAskedContextOnTheMultisampleFormat)
{
    rec.dialogSampleIndex = kSampleIndexX4;
    Seen seen;
    doubles.onSceneInit = [&] {
        seen.error = glGetError();
        GetGlContextInfo(&seen.info);
        glGetIntegerv(GL_SAMPLES, &seen.samples);
        seen.multisampleFormat = appState.multisampleFormat;
        seen.debugInstalled = glDebugOutput.installed;
    };
    EXPECT_EQ(1, AppMain());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), seen.error) << "the shell's set-up left a GL error";
    EXPECT_TRUE(seen.info.major > 3 || (seen.info.major == 3 && seen.info.minor >= 3))
        << seen.info.major << "." << seen.info.minor;
    EXPECT_EQ(1, seen.info.core);
    EXPECT_EQ(1, seen.info.debug);
    EXPECT_EQ(1, seen.multisampleFormat);
    EXPECT_EQ(4, seen.samples);
    EXPECT_EQ(1, seen.debugInstalled);
    EXPECT_TRUE(rec.boxes.empty());
}

// wglGetProcAddress as the platform patches answer it, but for the one name.
PROC(WINAPI* recordingGetProcAddress)(LPCSTR) = NULL;
PROC missingAnswer = NULL;
PROC WINAPI WithoutCreateContextAttribs(LPCSTR name)
{
    if (strcmp(name, "wglCreateContextAttribsARB") == 0)
        return missingAnswer;
    return recordingGetProcAddress(name);
}

HGLRC WINAPI RefusingCreateContextAttribs(HDC, HGLRC, const int*)
{
    SetLastError(ERROR_INVALID_VERSION_ARB);
    return NULL;
}

struct FailureCase {
    const char* name;
    PROC answer;  // what the driver gives for wglCreateContextAttribsARB
};

class ContextRequestFailure : public ContextRequestTest, public ::testing::WithParamInterface<FailureCase> {};

INSTANTIATE_TEST_SUITE_P(Drivers, ContextRequestFailure,
                         ::testing::Values(FailureCase{"NoEntryPoint", NULL},
                                           FailureCase{"EntryPointOfMinusOne", reinterpret_cast<PROC>(-1)},
                                           FailureCase{"RefusesTheAttributes",
                                                       ProcCast<PROC>(&RefusingCreateContextAttribs)}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_P(ContextRequestFailure, EndsInTheBoxNamingBothVersions)
{
    EntryPatch<decltype(glEntryPoints.wglGetProcAddress)> lack(glEntryPoints.wglGetProcAddress,
                                                               &WithoutCreateContextAttribs);
    ASSERT_TRUE(lack.ok());
    recordingGetProcAddress = lack.original();
    missingAnswer = GetParam().answer;
    int sceneInits = 0;
    doubles.onSceneInit = [&] { ++sceneInits; };
    EXPECT_EQ(0, AppMain());
    EXPECT_EQ(0, sceneInits);
    ASSERT_EQ(1u, rec.boxes.size());
    // The version offered is the legacy context's, whatever this driver's is.
    const std::string text = rec.boxes[0].text;
    const std::string head = "This program needs OpenGL 3.3; the driver offers ";
    ASSERT_EQ(head, text.substr(0, head.size())) << text;
    const std::string offered = text.substr(head.size());
    EXPECT_TRUE(offered.size() >= 3 && offered[1] == '.') << text;
    EXPECT_FALSE(rec.contexts.empty());
    EXPECT_EQ(rec.contexts, rec.deletedContexts);
    EXPECT_EQ(nullptr, appState.renderContext);
    EXPECT_EQ(nullptr, appState.window);
}

}  // namespace
