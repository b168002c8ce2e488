// One frame of the demo scene: clear, readout, camera, floor and two cubes.
// Owns the camera's working rotations and the camera helpers that other
// scenes on the shell use; reads SceneState, writes only GL state.
#include "scene/camera.h"
#include "scene/scene.h"

#include <cstdlib>

// 0.5333 and -1.01 as the nearest 32-bit floats.
static const float kFloorRed = 0.5333f;
static const float kFloorY = -1.01f;
static const float kFloorExtent = 100.0f;

// Slightly less than pi/180, held as a 32-bit float.
static const float kDegreesToRadians = 0.0174532f;

// Working storage of LoadCameraMatrix, rewritten by every call.
struct CameraRotations {
    Quat headingRotation;
    Quat pitchRotation;
};

static CameraRotations cameraRotations;

// Under the camera rotation alone: the floor stays centred under the viewer,
// 1.01 below eye level. Counter-clockwise seen from above.
static void DrawFloor()
{
    glBegin(GL_QUADS);
    glColor3f(kFloorRed, 0.0f, 0.0f);
    glVertex3f(-kFloorExtent, kFloorY, -kFloorExtent);
    glVertex3f(-kFloorExtent, kFloorY, kFloorExtent);
    glVertex3f(kFloorExtent, kFloorY, kFloorExtent);
    glVertex3f(kFloorExtent, kFloorY, -kFloorExtent);
    glEnd();
}

void SceneDraw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (sceneState.readoutVisible != 0)
        DrawReadout();

    glPushMatrix();
    LoadCameraMatrix(sceneState.pitch, sceneState.heading);
    DrawFloor();
    glTranslatef(sceneState.position.x, sceneState.position.y, sceneState.position.z);
    glTranslatef(-2.0f, 0.0f, -4.0f);
    DrawCube();
    glTranslatef(4.0f, 0.0f, 0.0f);
    DrawCube();
    glPopMatrix();
}

// Eye = Rx(pitch) * Ry(heading) * world. QuatToMatrix hands OpenGL the
// rotation of the conjugate of its input, so the product is inverted first.
void LoadCameraMatrix(float pitch, float heading)
{
    QuatFromAxisAngle(cameraRotations.pitchRotation, 1.0f, 0.0f, 0.0f, pitch);
    QuatFromAxisAngle(cameraRotations.headingRotation, 0.0f, 1.0f, 0.0f, heading);
    Quat q;
    QuatMultiply(cameraRotations.pitchRotation, cameraRotations.headingRotation, q);
    QuatInverse(q);
    Matrix4 m;
    QuatToMatrix(q, m);
    glLoadMatrixf(m.m);
}

// Edge 2 around the current origin, every face counter-clockwise seen from
// outside. The wheel's distance from 0 tints one channel of each face pair.
void DrawCube()
{
    float a = static_cast<float>(std::abs(sceneState.mouseZ)) / 1000.0f;
    glBegin(GL_QUADS);

    glColor3f(a, 0.2f, 0.3f);
    glVertex3f(1.0f, 1.0f, -1.0f);
    glVertex3f(-1.0f, 1.0f, -1.0f);
    glVertex3f(-1.0f, 1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 1.0f);

    glVertex3f(1.0f, -1.0f, 1.0f);
    glVertex3f(-1.0f, -1.0f, 1.0f);
    glVertex3f(-1.0f, -1.0f, -1.0f);
    glVertex3f(1.0f, -1.0f, -1.0f);

    glColor3f(0.2f, a, 0.5f);
    glVertex3f(1.0f, 1.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 1.0f);
    glVertex3f(-1.0f, -1.0f, 1.0f);
    glVertex3f(1.0f, -1.0f, 1.0f);

    glVertex3f(1.0f, -1.0f, -1.0f);
    glVertex3f(-1.0f, -1.0f, -1.0f);
    glVertex3f(-1.0f, 1.0f, -1.0f);
    glVertex3f(1.0f, 1.0f, -1.0f);

    glColor3f(0.4f, 0.6f, a);
    glVertex3f(-1.0f, 1.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, -1.0f);
    glVertex3f(-1.0f, -1.0f, -1.0f);
    glVertex3f(-1.0f, -1.0f, 1.0f);

    glVertex3f(1.0f, 1.0f, -1.0f);
    glVertex3f(1.0f, 1.0f, 1.0f);
    glVertex3f(1.0f, -1.0f, 1.0f);
    glVertex3f(1.0f, -1.0f, -1.0f);

    glEnd();
}

Quat& QuatAboutX(Quat& out, float angle)
{
    QuatFromAxisAngle(out, 1.0f, 0.0f, 0.0f, angle);
    return out;
}

Quat& QuatAboutY(Quat& out, float angle)
{
    QuatFromAxisAngle(out, 0.0f, 1.0f, 0.0f, angle);
    return out;
}

Quat& QuatAboutZ(Quat& out, float angle)
{
    QuatFromAxisAngle(out, 0.0f, 0.0f, 1.0f, angle);
    return out;
}

// Heading (first, about y), pitch (second, about x) and roll (third, about z)
// in degrees: the inverse of qZ(third) * qY(first) * qX(second), the form
// QuatToMatrix turns into a view matrix.
Quat& CameraQuatFromEuler(Quat& out, float first, float second, float third)
{
    float angleY = static_cast<float>(static_cast<double>(first) * kDegreesToRadians);
    float angleX = static_cast<float>(static_cast<double>(second) * kDegreesToRadians);
    float angleZ = static_cast<float>(static_cast<double>(third) * kDegreesToRadians);
    QuatFromEuler(angleX, angleY, angleZ, out);
    QuatInverse(out);
    return out;
}

// A fixed translation of 4 along -z, the distance at which the demo's cubes
// stand; the other elements are left as the caller has them.
Matrix4& SetMatrixTranslation(Matrix4& m)
{
    m.m[12] = 0.0f;
    m.m[13] = 0.0f;
    m.m[14] = -4.0f;
    return m;
}
