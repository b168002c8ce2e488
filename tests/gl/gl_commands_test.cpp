// The commands beyond OpenGL 1.1 called by their own names in a real
// context: they reach the driver (buffers, shaders, a 3.0 query, an ARB and
// a KHR command); a command the driver lacks, whichever of its answers says
// so, does nothing, gives 0 and leaves GL_INVALID_OPERATION for glGetError
// ahead of the driver's own error, and works once the driver has it; a
// filled slot is not fetched again until ClearGlCommands.
#include <string.h>

#include <string>
#include <vector>

#include "gl/gl_commands.h"
#include "gl/gl_test_support.h"

namespace {

class GlCommandsTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        // Each case starts from no pending errors, of the driver's or the loader's.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

TEST_F(GlCommandsTest, BuffersByNameReachTheDriver)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    ASSERT_NE(0u, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const float written[4] = {1.0f, -2.5f, 3.25f, 4096.0f};
    glBufferData(GL_ARRAY_BUFFER, sizeof(written), written, GL_STATIC_DRAW);
    float read[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(read), read);
    EXPECT_EQ(0, memcmp(written, read, sizeof(read)));
    GLint64 size = 0;
    glGetBufferParameteri64v(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(static_cast<GLint64>(sizeof(written)), size);
    EXPECT_EQ(GL_TRUE, glIsBuffer(buffer));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(GL_FALSE, glIsBuffer(buffer));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(GlCommandsTest, ShaderAndLaterCommandsByNameReachTheDriver)
{
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    ASSERT_NE(0u, shader);
    const char* source = "void main() { gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0); }";
    glShaderSource(shader, 1, &source, NULL);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(GL_TRUE, compiled);
    glDeleteShader(shader);
    // 3.0: the extensions one by one, against the whole string.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    const char* first = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, 0));
    ASSERT_NE(nullptr, first);
    EXPECT_NE(nullptr, strstr(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), first));
    // An ARB command and a KHR one.
    glActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_EQ(GL_TEXTURE1_ARB, Integer(GL_ACTIVE_TEXTURE_ARB));
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 7, -1, "group");
    EXPECT_EQ(2, Integer(GL_DEBUG_GROUP_STACK_DEPTH));
    glPopDebugGroup();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// wglGetProcAddress of the real driver but for one name, for which it gives
// the answer under test.
const char* lackedName = NULL;
INT_PTR lackedAnswer = 0;
int lookups = 0;
PROC(WINAPI* realGetProcAddress)(LPCSTR) = NULL;

PROC WINAPI LackingGetProcAddress(LPCSTR name)
{
    ++lookups;
    if (lackedName != NULL && strcmp(name, lackedName) == 0)
        return reinterpret_cast<PROC>(lackedAnswer);
    return realGetProcAddress(name);
}

class LackedCommand : public GlCommandsTest, public ::testing::WithParamInterface<INT_PTR> {
protected:
    void SetUp() override
    {
        GlCommandsTest::SetUp();
        ClearGlCommands();
        lookups = 0;
    }
    void TearDown() override
    {
        lackedName = NULL;
        ClearGlCommands();
        GlCommandsTest::TearDown();
    }
};

// Null and the four other answers some Windows drivers give for a name they
// do not know.
INSTANTIATE_TEST_SUITE_P(Answers, LackedCommand, ::testing::Values(0, 1, 2, 3, -1));

TEST_P(LackedCommand, DoesNothingAndLeavesInvalidOperation)
{
    GLuint names[2] = {0xBAD, 0xBAD};
    {
        EntryPatch<decltype(glEntryPoints.wglGetProcAddress)> lack(glEntryPoints.wglGetProcAddress, &LackingGetProcAddress);
        ASSERT_TRUE(lack.ok());
        realGetProcAddress = lack.original();
        lackedAnswer = GetParam();
        lackedName = "glGenVertexArrays";
        EXPECT_EQ(0, HasGlCommand("glGenVertexArrays"));
        EXPECT_EQ(1, HasGlCommand("glGenBuffers"));
        const int missingBefore = glCommands.missingCalls;
        glGenVertexArrays(2, names);
        EXPECT_EQ(0xBADu, names[0]);
        EXPECT_EQ(0xBADu, names[1]);
        EXPECT_EQ(missingBefore + 1, glCommands.missingCalls);
        EXPECT_STREQ("glGenVertexArrays", glCommands.lastMissing);
        // The driver's own error comes after the lacked command's.
        glEnable(0xFFFF);
        EXPECT_EQ(static_cast<GLenum>(GL_INVALID_OPERATION), glGetError());
        EXPECT_EQ(static_cast<GLenum>(GL_INVALID_ENUM), glGetError());
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        // Commands with a result give 0 of its type.
        lackedName = "glCreateShader";
        EXPECT_EQ(0u, glCreateShader(GL_VERTEX_SHADER));
        lackedName = "glMapBuffer";
        EXPECT_EQ(nullptr, glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY));
        lackedName = "glIsVertexArray";
        EXPECT_EQ(GL_FALSE, glIsVertexArray(1));
        EXPECT_EQ(static_cast<GLenum>(GL_INVALID_OPERATION), glGetError());
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
    // Nothing was kept of the lacked answer: with the driver's own lookup
    // the command works.
    glGenVertexArrays(2, names);
    EXPECT_NE(0xBADu, names[0]);
    EXPECT_NE(0u, names[0]);
    glDeleteVertexArrays(2, names);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(LackedCommand, NoContextCurrentCountsAsLacked)
{
    ASSERT_TRUE(wglMakeCurrent(NULL, NULL));
    GLuint buffer = 0xBAD;
    glGenBuffers(1, &buffer);
    EXPECT_EQ(0xBADu, buffer);
    EXPECT_EQ(0, HasGlCommand("glGenBuffers"));
    EXPECT_EQ(static_cast<GLenum>(GL_INVALID_OPERATION), glGetError());
    ASSERT_TRUE(wglMakeCurrent(window_.deviceContext, window_.renderContext));
    glGenBuffers(1, &buffer);
    EXPECT_NE(0xBADu, buffer);
    glDeleteBuffers(1, &buffer);
}

TEST_F(LackedCommand, AFilledSlotIsFetchedAgainOnlyAfterForgetting)
{
    EntryPatch<decltype(glEntryPoints.wglGetProcAddress)> count(glEntryPoints.wglGetProcAddress, &LackingGetProcAddress);
    ASSERT_TRUE(count.ok());
    realGetProcAddress = count.original();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(2, lookups);
    glGenBuffers(1, &buffer);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(2, lookups);
    ClearGlCommands();
    EXPECT_EQ(nullptr, glCommands.filled);
    glGenBuffers(1, &buffer);
    EXPECT_EQ(3, lookups);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

}  // namespace
