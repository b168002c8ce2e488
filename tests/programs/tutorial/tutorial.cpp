// A renderer written the way the common OpenGL 3.3 tutorials write theirs,
// brought over as it is: shaders compiled at start from source strings, a
// VAO with a VBO and an element buffer, a uniform buffer (std140) of
// per-instance offsets and tints, a texture from the picture loader, four
// instances in one instanced draw into a framebuffer object, and that FBO's
// texture drawn over the window. Built twice: for 3.3 core as the tutorials
// do, and with TUTORIAL_DSA for 4.5 core with direct state access
// (glCreate*, glNamed*, glTexture*, glVertexArray*). Both draw the same
// picture, which tutorial.script checks: the FBO (64 x 64, cleared grey)
// holds four 24 x 24 copies of quadrants.png (red, green / blue, white),
// tinted white, cyan, yellow and magenta, and fills the window.
#include <stdio.h>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/extensions.h"
#include "gl/gl_headers.h"
#include "gl/picture.h"
#include "input/input.h"

#ifdef TUTORIAL_DSA
// A plain string literal, so that it joins the raw string after it at compile time. Its newline
// ends the #version directive, which has to come before the rest of the shader.
#define GLSL_VERSION "#version 450 core\n"
#else
#define GLSL_VERSION "#version 330 core\n"
#endif

// Serves as the texture's size, the first pass's viewport and the targetSize uniform, which have
// to agree. The instances' pixel offsets are laid out for it: 36 + 24 = 60 leaves a margin of 4.
const int FBO_SIZE = 64;

// Each instance picks its own offset and tint by gl_InstanceID, and its pixel position is then
// mapped to clip space. For instance 3, corner (1, 1) lands on pixel 36 + 1 * 24 = 60, and 60 / 64
// * 2 - 1 = 0.875.
const char* instanceVertexShader = GLSL_VERSION R"(
layout (location = 0) in vec2 aPos;
layout (location = 1) in vec2 aTexCoord;
layout (std140) uniform Instances {
    vec4 offsetScale[4];
    vec4 tint[4];
};
uniform vec2 targetSize;
out vec2 TexCoord;
out vec4 Tint;
void main()
{
    vec4 os = offsetScale[gl_InstanceID];
    vec2 pixel = os.xy + aPos * os.z;
    gl_Position = vec4(pixel / targetSize * 2.0 - 1.0, 0.0, 1.0);
    TexCoord = aTexCoord;
    Tint = tint[gl_InstanceID];
}
)";

// The tint multiplies the texel channel by channel: under cyan (0, 1, 1) the red quadrant turns
// black, while the green one stays green.
const char* instanceFragmentShader = GLSL_VERSION R"(
in vec2 TexCoord;
in vec4 Tint;
out vec4 FragColor;
uniform sampler2D picture;
void main()
{
    FragColor = texture(picture, TexCoord) * Tint;
}
)";

// The positions are already in clip space, from -1 to 1, so the quad fills whatever viewport is
// set.
const char* screenVertexShader = GLSL_VERSION R"(
layout (location = 0) in vec2 aPos;
layout (location = 1) in vec2 aTexCoord;
out vec2 TexCoord;
void main()
{
    gl_Position = vec4(aPos, 0.0, 1.0);
    TexCoord = aTexCoord;
}
)";

const char* screenFragmentShader = GLSL_VERSION R"(
in vec2 TexCoord;
out vec4 FragColor;
uniform sampler2D screenTexture;
void main()
{
    FragColor = texture(screenTexture, TexCoord);
}
)";

// The unit quad, y up; the picture's top row (t = 0) at its top.
float quadVertices[] = {
    // positions   // texture coords
    0.0f, 0.0f,    0.0f, 1.0f,
    1.0f, 0.0f,    1.0f, 1.0f,
    1.0f, 1.0f,    1.0f, 0.0f,
    0.0f, 1.0f,    0.0f, 0.0f,
};
// The whole window; the FBO's row 0 is its bottom.
float screenVertices[] = {
    -1.0f, -1.0f,  0.0f, 0.0f,
     1.0f, -1.0f,  1.0f, 0.0f,
     1.0f,  1.0f,  1.0f, 1.0f,
    -1.0f,  1.0f,  0.0f, 1.0f,
};
// Two triangles over the four corners, used by both quads. The element type has to stay in step
// with the GL_UNSIGNED_INT of the draw calls, and the count with their 6.
unsigned int indices[] = {0, 1, 2, 2, 3, 0};

// Mirrors the shader's Instances block byte for byte. In std140 an array of vec4 has a stride of
// 16 bytes, just as float[4] has, so no padding is needed: tint starts at byte 64 and the whole is
// 128 bytes. Arrays of float or vec3 would not match this way.
struct InstanceBlock {
    float offsetScale[4][4];
    float tint[4][4];
};
// Per instance x, y and size in FBO pixels, the fourth number unused by the shader; y counts from
// the bottom, so the first two are the lower pair.
InstanceBlock instances = {
    {{4, 4, 24, 0}, {36, 4, 24, 0}, {4, 36, 24, 0}, {36, 36, 24, 0}},
    {{1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}},
};

unsigned int instanceProgram, screenProgram;
unsigned int quadVAO, quadVBO, screenVAO, screenVBO, EBO, UBO;
unsigned int pictureTexture, fboTexture, FBO;
char infoLog[512];

// Returns the shader's name, or 0 after printing the compiler's log; 0 is never a valid shader
// name, so linkProgram can test for it.
unsigned int compileShader(GLenum type, const char* source)
{
    unsigned int shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, NULL);
    glCompileShader(shader);
    int success;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &success);
    if (!success) {
        glGetShaderInfoLog(shader, sizeof(infoLog), NULL, infoLog);
        printf("ERROR::SHADER::COMPILATION_FAILED\n%s\n", infoLog);
        return 0;
    }
    return shader;
}

unsigned int linkProgram(const char* vertexSource, const char* fragmentSource)
{
    unsigned int vertex = compileShader(GL_VERTEX_SHADER, vertexSource);
    unsigned int fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    // Tested only after both have been compiled, so one run prints the errors of both stages.
    if (vertex == 0 || fragment == 0)
        return 0;
    unsigned int program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    int success;
    glGetProgramiv(program, GL_LINK_STATUS, &success);
    // An attached shader is only marked for deletion here; GL frees it once the program that holds
    // it goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!success) {
        glGetProgramInfoLog(program, sizeof(infoLog), NULL, infoLog);
        printf("ERROR::PROGRAM::LINKING_FAILED\n%s\n", infoLog);
        return 0;
    }
    return program;
}

#ifndef TUTORIAL_DSA
// Needs EBO to be made already, since the vertex array records it. Each vertex is 16 bytes:
// position at byte 0, texture coordinates at byte 8.
void makeQuad(unsigned int& vao, unsigned int& vbo, const float* vertices, size_t size)
{
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, size, vertices, GL_STATIC_DRAW);
    // This binding is part of the bound vertex array's state, which is why it comes after
    // glBindVertexArray and is not undone before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO);
    // Takes its data from the buffer bound to GL_ARRAY_BUFFER at the time of this call, so vbo has
    // to be bound first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), (void*)0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), (void*)(2 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
}

int makeObjects()
{
    glGenBuffers(1, &EBO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    makeQuad(quadVAO, quadVBO, quadVertices, sizeof(quadVertices));
    makeQuad(screenVAO, screenVBO, screenVertices, sizeof(screenVertices));

    glGenBuffers(1, &UBO);
    glBindBuffer(GL_UNIFORM_BUFFER, UBO);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(instances), &instances, GL_STATIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, UBO);
    // The block and the buffer meet at binding point 0. The lookup needs instanceProgram linked,
    // so SceneInit builds the programs before it calls makeObjects.
    glUniformBlockBinding(instanceProgram, glGetUniformBlockIndex(instanceProgram, "Instances"), 0);

    glGenTextures(1, &fboTexture);
    glBindTexture(GL_TEXTURE_2D, fboTexture);
    // NULL only allocates the texels; the first pass's clear and draw fill them each frame.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FBO_SIZE, FBO_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
    // The default minifying filter wants mipmaps, and with this single level the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &FBO);
    glBindFramebuffer(GL_FRAMEBUFFER, FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTexture, 0);
    // Asks about the framebuffer bound at this moment, so it has to come before the window's is
    // bound again.
    int complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}
#else
// The same layout set up by object name, with nothing bound. Format and source are separate here:
// both attributes read from binding 0, which holds the buffer and the stride of 16 bytes, and
// differ in their offset within the vertex, 0 and 8.
void makeQuad(unsigned int& vao, unsigned int& vbo, const float* vertices, size_t size)
{
    glCreateBuffers(1, &vbo);
    glNamedBufferStorage(vbo, size, vertices, 0);
    glCreateVertexArrays(1, &vao);
    glVertexArrayVertexBuffer(vao, 0, vbo, 0, 4 * sizeof(float));
    glVertexArrayElementBuffer(vao, EBO);
    glEnableVertexArrayAttrib(vao, 0);
    glVertexArrayAttribFormat(vao, 0, 2, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vao, 0, 0);
    glEnableVertexArrayAttrib(vao, 1);
    glVertexArrayAttribFormat(vao, 1, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float));
    glVertexArrayAttribBinding(vao, 1, 0);
}

int makeObjects()
{
    glCreateBuffers(1, &EBO);
    // Immutable storage: with flags of 0 the program can neither map it nor change it through
    // glNamedBufferSubData, so the data has to be given now.
    glNamedBufferStorage(EBO, sizeof(indices), indices, 0);
    makeQuad(quadVAO, quadVBO, quadVertices, sizeof(quadVertices));
    makeQuad(screenVAO, screenVBO, screenVertices, sizeof(screenVertices));

    glCreateBuffers(1, &UBO);
    glNamedBufferStorage(UBO, sizeof(instances), &instances, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, UBO);
    glUniformBlockBinding(instanceProgram, glGetUniformBlockIndex(instanceProgram, "Instances"), 0);

    glCreateTextures(GL_TEXTURE_2D, 1, &fboTexture);
    glTextureStorage2D(fboTexture, 1, GL_RGBA8, FBO_SIZE, FBO_SIZE);
    glTextureParameteri(fboTexture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(fboTexture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCreateFramebuffers(1, &FBO);
    glNamedFramebufferTexture(FBO, GL_COLOR_ATTACHMENT0, fboTexture, 0);
    return glCheckNamedFramebufferStatus(FBO, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
#endif

// Extensions come first, as the calls after them go beyond OpenGL 1.1. Each failing step sets the
// error text and returns 0.
int SceneInit()
{
    LoadExtensions();
    instanceProgram = linkProgram(instanceVertexShader, instanceFragmentShader);
    screenProgram = linkProgram(screenVertexShader, screenFragmentShader);
    if (instanceProgram == 0 || screenProgram == 0) {
        SetErrorText("The tutorial's shaders did not build");
        return 0;
    }
    pictureTexture = LoadPictureTexture("quadrants.png", 0, NULL);
    if (pictureTexture == 0) {
        SetErrorText(PictureError());
        return 0;
    }
    if (!makeObjects()) {
        SetErrorText("The tutorial's framebuffer is not complete");
        return 0;
    }
    // glUniform* writes to the program in use and the value stays with that program, so setting
    // these once is enough. The samplers' 0 is texture unit 0, not a texture name.
    glUseProgram(instanceProgram);
    glUniform1i(glGetUniformLocation(instanceProgram, "picture"), 0);
    glUniform2f(glGetUniformLocation(instanceProgram, "targetSize"), (float)FBO_SIZE, (float)FBO_SIZE);
    glUseProgram(screenProgram);
    glUniform1i(glGetUniformLocation(screenProgram, "screenTexture"), 0);
    return 1;
}

void SceneUpdate(float)
{
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

void SceneDraw()
{
    // First pass: the four instances into the framebuffer object.
    glBindFramebuffer(GL_FRAMEBUFFER, FBO);
    // The viewport isn't part of the framebuffer object, so each pass sets its own.
    glViewport(0, 0, FBO_SIZE, FBO_SIZE);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(instanceProgram);
#ifdef TUTORIAL_DSA
    glBindTextureUnit(0, pictureTexture);
#else
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pictureTexture);
#endif
    glBindVertexArray(quadVAO);
    // The 0 is a byte offset into the vertex array's element buffer. Four instances is as many as
    // the uniform block's arrays hold.
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, 0, 4);

    // Second pass: its texture over the whole window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    int width = 0, height = 0;
    // Asked for each frame, so the picture follows a change of the window's size.
    GetClientSize(width, height);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(screenProgram);
#ifdef TUTORIAL_DSA
    glBindTextureUnit(0, fboTexture);
#else
    // Goes to unit 0, still active from the first pass. The texture is no longer being drawn into
    // by now, as reading it while it is the target would give undefined results.
    glBindTexture(GL_TEXTURE_2D, fboTexture);
#endif
    glBindVertexArray(screenVAO);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, 0);
    glBindVertexArray(0);
}

// The names start as 0, and GL's delete calls ignore 0, so objects that were never made need no
// test here.
void SceneCleanup()
{
    glDeleteVertexArrays(1, &quadVAO);
    glDeleteVertexArrays(1, &screenVAO);
    glDeleteBuffers(1, &quadVBO);
    glDeleteBuffers(1, &screenVBO);
    glDeleteBuffers(1, &EBO);
    glDeleteBuffers(1, &UBO);
    glDeleteFramebuffers(1, &FBO);
    glDeleteTextures(1, &fboTexture);
    glDeleteTextures(1, &pictureTexture);
    glDeleteProgram(instanceProgram);
    glDeleteProgram(screenProgram);
}
