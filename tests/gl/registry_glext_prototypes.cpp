// Code written against Khronos' GL/glext.h with its prototypes on
// (GL_GLEXT_PROTOTYPES), included before the registry header, calls the
// toolkit's commands by name: each declaration there must name the same
// function as the toolkit defines (on x86 the stdcall name carries the
// argument bytes, so a wrong one would not link), and the calls reach the
// driver. 64-bit integers, sizes and a sync object among the arguments.
#define GL_GLEXT_PROTOTYPES 1
#include <windows.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include "gl/gl_headers.h"
#include "gl/gl_test_support.h"

namespace {

TEST_F(GlContextTest, GlextPrototypesReachTheToolkitsCommands)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    ASSERT_NE(0u, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizeiptr size = 96;
    glBufferData(GL_ARRAY_BUFFER, size, NULL, GL_DYNAMIC_DRAW);
    const unsigned char bytes[4] = {1, 2, 3, 4};
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(40), sizeof(bytes), bytes);
    unsigned char read[4] = {0, 0, 0, 0};
    glGetBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(40), sizeof(read), read);
    EXPECT_EQ(3, read[2]);
    GLint64 reported = 0;
    glGetBufferParameteri64v(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &reported);
    EXPECT_EQ(static_cast<GLint64>(size), reported);
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ASSERT_NE(nullptr, fence);
    const GLuint64 oneSecond = 1000000000ull;
    GLenum waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, oneSecond);
    EXPECT_TRUE(waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED) << waited;
    glDeleteSync(fence);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glBlendEquationSeparateEXT(GL_FUNC_ADD, GL_MAX);
    EXPECT_EQ(GL_MAX, Integer(GL_BLEND_EQUATION_ALPHA));
    glBlendEquationSeparateEXT(GL_FUNC_ADD, GL_FUNC_ADD);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

}  // namespace
