// GLU as code ported from the classic tutorials calls it: gluPerspective
// and gluLookAt must place a cube where glFrustum and the math's own camera
// rotation (a heading and a pitch quaternion, QuatToMatrix, glMultMatrixf)
// place it: the same two matrices read back, the same pixels drawn.
#include <math.h>

#include "gl/glu_entry_points.h"

#include <vector>

#include "gl/gl_test_support.h"
#include "math/quat.h"

namespace {

const int kSize = 64;  // GlContextTest's window
const double kPi = 3.14159265358979323846;

// The camera: at (4, 3, 0), looking at the origin with y up; 60 degrees of
// vertical field of view, near 1, far 20.
const float kEye[3] = {4.0f, 3.0f, 0.0f};

struct View {
    GLfloat projection[16];
    GLfloat modelview[16];
    std::vector<unsigned char> pixels;
};

// A unit cube round the origin, one colour per face, depth-tested.
void DrawCube()
{
    static const GLfloat corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                          {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    static const GLubyte faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    static const GLubyte colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    glEnable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    for (int f = 0; f < 6; ++f) {
        glColor3ubv(colours[f]);
        glDrawElements(GL_QUADS, 4, GL_UNSIGNED_BYTE, faces[f]);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_DEPTH_TEST);
}

View Drawn()
{
    View v;
    glGetFloatv(GL_PROJECTION_MATRIX, v.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, v.modelview);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawCube();
    v.pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, v.pixels.data());
    return v;
}

View WithGlu()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 1.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(kEye[0], kEye[1], kEye[2], 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    return Drawn();
}

// The camera turned 90 degrees left (about y) to face -x, then pitched down
// by atan(3 / 4) to face the origin; QuatToMatrix gives the view matrix of
// that orientation.
View WithFrustumAndMath()
{
    const double top = tan(30.0 * kPi / 180.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-top, top, -top, top, 1.0, 20.0);
    Quat heading, pitch, camera;
    Matrix4 view;
    QuatFromAxisAngle(heading, 0.0f, 1.0f, 0.0f, 90.0f);
    QuatFromAxisAngle(pitch, 1.0f, 0.0f, 0.0f, static_cast<float>(-atan2(3.0, 4.0) * 180.0 / kPi));
    QuatMultiply(heading, pitch, camera);
    QuatToMatrix(camera, view);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(view.m);
    glTranslatef(-kEye[0], -kEye[1], -kEye[2]);
    return Drawn();
}

class GluPlacementTest : public GlContextTest {};

}  // namespace

TEST_F(GluPlacementTest, PerspectiveAndLookAtPlaceTheCubeAsFrustumAndTheMathDo)
{
    const View glu = WithGlu();
    const View math = WithFrustumAndMath();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(math.projection[i], glu.projection[i], 1e-5) << "projection element " << i;
        EXPECT_NEAR(math.modelview[i], glu.modelview[i], 1e-5) << "modelview element " << i;
    }
    int covered = 0, differing = 0;
    for (size_t p = 0; p < glu.pixels.size(); p += 4) {
        if (glu.pixels[p] | glu.pixels[p + 1] | glu.pixels[p + 2])
            ++covered;
        for (int c = 0; c < 3; ++c)
            if (glu.pixels[p + c] != math.pixels[p + c]) {
                ++differing;
                break;
            }
    }
    // The cube fills the middle of the view, about a third of it here.
    EXPECT_GT(covered, kSize * kSize / 8);
    EXPECT_LT(covered, kSize * kSize);
    EXPECT_LE(differing, 2) << "of " << covered << " covered pixels";
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
