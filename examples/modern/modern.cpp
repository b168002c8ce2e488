// The modern example: OpenGL 3.3 core in a debug context (walkdemo_add_program's
// GL_VERSION 3.3, GL_PROFILE core and GL_DEBUG). A cube, textured with a
// checker pattern made here and lit from the viewer, spins about its vertical
// axis, drawn by shaders from a vertex array of its 36 corners; the driver's
// debug messages go to modern-gl-debug.log beside the program (there should
// be none). Escape quits. All that it makes is made in SceneInit and released
// in SceneCleanup.
#include <math.h>

#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "gl/picture.h"
#include "input/input.h"

enum { kPatternSize = 64, kSquare = 8, kCorners = 36 };

static const char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
uniform mat4 transform;   // projection times model-view
uniform mat3 turn;        // the model-view's rotation, for the normals
out vec2 uv;
out float light;
void main()
{
    gl_Position = transform * vec4(position, 1.0);
    uv = texCoord;
    light = 0.35 + 0.65 * max(dot(turn * normal, vec3(0.0, 0.0, 1.0)), 0.0);
}
)";

static const char kFragmentShader[] = R"(#version 330 core
in vec2 uv;
in float light;
uniform sampler2D checker;
out vec4 color;
void main()
{
    color = vec4(texture(checker, uv).rgb * light, 1.0);
}
)";

// Per face: the outward normal n, then u and v with u x v = n, so that the
// corners n - u - v, n + u - v, n + u + v, n - u + v run counter-clockwise
// seen from outside (the side that culling keeps).
static const float kFaces[6][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

static GLuint program, vertexArray, vertexBuffer, checker;
static GLint transformLocation, turnLocation;
// Degrees about the vertical axis, within [0, 360), in double and wrapped.
static double angle;

static GLuint CompileShader(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, NULL);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

static int MakeProgram()
{
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex != 0 && fragment != 0) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    if (program != 0)
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    transformLocation = glGetUniformLocation(program, "transform");
    turnLocation = glGetUniformLocation(program, "turn");
    return linked == GL_TRUE;
}

// Six faces of two triangles, each corner position, normal and texture
// coordinate: 8 floats.
static void MakeCube()
{
    static float corners[kCorners * 8];
    static const float kSigns[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    float* out = corners;
    for (int f = 0; f < 6; ++f) {
        const float* n = kFaces[f][0];
        const float* u = kFaces[f][1];
        const float* v = kFaces[f][2];
        for (int c = 0; c < 6; ++c) {
            float su = kSigns[c][0], sv = kSigns[c][1];
            for (int i = 0; i < 3; ++i)
                *out++ = n[i] + su * u[i] + sv * v[i];
            for (int i = 0; i < 3; ++i)
                *out++ = n[i];
            *out++ = (su + 1.0f) * 0.5f;
            *out++ = (sv + 1.0f) * 0.5f;
        }
    }
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (const void*)0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (const void*)(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (const void*)(6 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);
    glBindVertexArray(0);
}

int SceneInit()
{
    static unsigned char texels[kPatternSize * kPatternSize * 4];
    for (int y = 0; y < kPatternSize; ++y) {
        for (int x = 0; x < kPatternSize; ++x) {
            unsigned char* p = texels + (y * kPatternSize + x) * 4;
            int light = ((x / kSquare) + (y / kSquare)) % 2;
            p[0] = light ? 240 : 200;
            p[1] = light ? 180 : 40;
            p[2] = light ? 40 : 30;
            p[3] = 255;
        }
    }
    checker = CreatePictureTexture(texels, kPatternSize, kPatternSize, 0, NULL);
    if (checker == 0) {
        SetErrorText(PictureError());
        return 0;
    }
    if (!MakeProgram()) {
        SetErrorText("The modern example's shaders did not build");
        return 0;
    }
    MakeCube();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "checker"), 0);
    return 1;
}

void SceneUpdate(float frameSeconds)
{
    angle = fmod(angle + 60.0 * frameSeconds, 360.0);
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

// Column-major, as GLSL takes them: a perspective of 45 degrees times the
// cube turned by angle about y and tilted 25 degrees about x, 6 units away.
static void Transform(int width, int height, float transform[16], float turn[9])
{
    const double kPi = 3.14159265358979323846;
    double a = angle * kPi / 180.0, t = 25.0 * kPi / 180.0;
    double ca = cos(a), sa = sin(a), ct = cos(t), st = sin(t);
    // The rotation tilt * spin, rows r[i][j].
    double r[3][3] = {{ca, 0, sa}, {st * sa, ct, -st * ca}, {-ct * sa, st, ct * ca}};
    double f = 1.0 / tan(22.5 * kPi / 180.0), aspect = (double)width / (double)height;
    double nearPlane = 0.5, farPlane = 50.0, distance = 6.0;
    double p00 = f / aspect, p11 = f, p22 = (farPlane + nearPlane) / (nearPlane - farPlane);
    double p23 = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
    for (int j = 0; j < 3; ++j) {
        transform[j * 4 + 0] = (float)(p00 * r[0][j]);
        transform[j * 4 + 1] = (float)(p11 * r[1][j]);
        transform[j * 4 + 2] = (float)(p22 * r[2][j]);
        transform[j * 4 + 3] = (float)(-r[2][j]);
        for (int i = 0; i < 3; ++i)
            turn[j * 3 + i] = (float)r[i][j];
    }
    transform[12] = 0.0f;
    transform[13] = 0.0f;
    transform[14] = (float)(p22 * -distance + p23);
    transform[15] = (float)distance;
}

void SceneDraw()
{
    int width = 0, height = 0;
    GetClientSize(width, height);
    glClearColor(0.1f, 0.15f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float transform[16], turn[9];
    Transform(width, height > 0 ? height : 1, transform, turn);
    glUseProgram(program);
    glUniformMatrix4fv(transformLocation, 1, GL_FALSE, transform);
    glUniformMatrix3fv(turnLocation, 1, GL_FALSE, turn);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, checker);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, kCorners);
    glBindVertexArray(0);
}

void SceneCleanup()
{
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    glDeleteTextures(1, &checker);
    vertexBuffer = vertexArray = program = checker = 0;
}
