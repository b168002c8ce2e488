// The driver's debug output in a real context: once installed, a planted GL
// error reaches the scene's callback with its source, type, id and severity
// (and the error is still glGetError's), or without a callback a line of the
// log file beside the program; a context where it was never installed has
// no callback and counts no message.
#include <string.h>

#include <string>
#include <vector>

#include "gl/debug_output.h"
#include "gl/gl_commands.h"
#include "gl/gl_test_support.h"

namespace {

struct Message {
    GLenum source;
    GLenum type;
    GLuint id;
    GLenum severity;
    std::string text;
};

void Collect(GLenum source, GLenum type, GLuint id, GLenum severity, const char* message, void* user)
{
    static_cast<std::vector<Message>*>(user)->push_back(Message{source, type, id, severity, message});
}

class DebugOutputTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        SetGlDebugCallback(NULL, NULL);
        GlContextTest::TearDown();
    }
};

std::string ReadLog()
{
    char path[MAX_PATH];
    if (!GetGlDebugLogPath(path, MAX_PATH))
        return "(no path)";
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "(no file)";
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, NULL) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

TEST_F(DebugOutputTest, APlantedErrorReachesTheCallbackSynchronously)
{
    std::vector<Message> messages;
    SetGlDebugCallback(&Collect, &messages);
    ASSERT_EQ(1, EnableGlDebugOutput());
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_DEBUG_OUTPUT));
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
    glEnable(0xFFFF);
    // Delivered inside the call, before glGetError is asked.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(static_cast<GLenum>(GL_DEBUG_SOURCE_API), messages[0].source);
    EXPECT_EQ(static_cast<GLenum>(GL_DEBUG_TYPE_ERROR), messages[0].type);
    EXPECT_EQ(static_cast<GLenum>(GL_DEBUG_SEVERITY_HIGH), messages[0].severity);
    EXPECT_NE(std::string::npos, messages[0].text.find("glEnable")) << messages[0].text;
    EXPECT_EQ(static_cast<GLenum>(GL_INVALID_ENUM), glGetError());
    // The message's id is the driver's own; a second planting gives the same.
    glEnable(0xFFFF);
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(messages[0].id, messages[1].id);
    glGetError();
}

TEST_F(DebugOutputTest, WithoutACallbackTheLogBesideTheProgramGetsALine)
{
    ASSERT_EQ(1, EnableGlDebugOutput());
    const int before = glDebugOutput.messages;
    glBindTexture(0xFFFF, 1);
    glGetError();
    ASSERT_EQ(before + 1, glDebugOutput.messages);
    const std::string log = ReadLog();
    EXPECT_NE(std::string::npos, log.find("GL debug: source API, type ERROR, id ")) << log;
    EXPECT_NE(std::string::npos, log.find(", severity HIGH: ")) << log;
    EXPECT_NE(std::string::npos, log.find("glBindTexture")) << log;
    EXPECT_EQ("\r\n", log.substr(log.size() - 2));
}

TEST_F(DebugOutputTest, NotInstalledNothingIsThere)
{
    std::vector<Message> messages;
    SetGlDebugCallback(&Collect, &messages);
    void* callback = reinterpret_cast<void*>(1);
    glGetPointerv(GL_DEBUG_CALLBACK_FUNCTION, &callback);
    EXPECT_EQ(nullptr, callback);
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_DEBUG_OUTPUT));
    const int before = glDebugOutput.messages;
    glEnable(0xFFFF);
    EXPECT_EQ(static_cast<GLenum>(GL_INVALID_ENUM), glGetError());
    EXPECT_EQ(before, glDebugOutput.messages);
    EXPECT_TRUE(messages.empty());
}

// A driver without KHR_debug: nothing is turned on, and the loader's own
// lookup leaves no error behind.
PROC(WINAPI* realGetProcAddress)(LPCSTR) = NULL;
const char* lackedName = "glDebugMessageCallback";
PROC WINAPI WithoutDebugOutput(LPCSTR name)
{
    if (strcmp(name, lackedName) == 0)
        return NULL;
    return realGetProcAddress(name);
}

// A command the driver lacks, called with the debug output installed, is
// told there too, beside the error it leaves.
TEST_F(DebugOutputTest, ALackedCommandIsToldAsTheToolkitsMessage)
{
    std::vector<Message> messages;
    SetGlDebugCallback(&Collect, &messages);
    ASSERT_EQ(1, EnableGlDebugOutput());
    ClearGlCommands();
    {
        EntryPatch<decltype(glEntryPoints.wglGetProcAddress)> lack(glEntryPoints.wglGetProcAddress, &WithoutDebugOutput);
        ASSERT_TRUE(lack.ok());
        realGetProcAddress = lack.original();
        lackedName = "glGenVertexArrays";
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        lackedName = "glDebugMessageCallback";
    }
    ClearGlCommands();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(static_cast<GLenum>(GL_DEBUG_SOURCE_THIRD_PARTY), messages[0].source);
    EXPECT_EQ(static_cast<GLenum>(GL_DEBUG_TYPE_ERROR), messages[0].type);
    EXPECT_EQ(0u, messages[0].id);
    EXPECT_EQ(static_cast<GLenum>(GL_DEBUG_SEVERITY_HIGH), messages[0].severity);
    EXPECT_EQ(0u, messages[0].text.find("glGenVertexArrays is not offered by the driver")) << messages[0].text;
    EXPECT_EQ(static_cast<GLenum>(GL_INVALID_OPERATION), glGetError());
}

TEST_F(DebugOutputTest, ADriverWithoutItIsLeftAsItWas)
{
    ClearGlCommands();
    {
        EntryPatch<decltype(glEntryPoints.wglGetProcAddress)> lack(glEntryPoints.wglGetProcAddress, &WithoutDebugOutput);
        ASSERT_TRUE(lack.ok());
        realGetProcAddress = lack.original();
        EXPECT_EQ(0, EnableGlDebugOutput());
    }
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_DEBUG_OUTPUT));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    ClearGlCommands();
}

}  // namespace
