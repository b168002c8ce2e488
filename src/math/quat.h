// Rotation quaternions (w, x, y, z) and OpenGL column-major 4x4 matrices:
// stateless operations on records the caller owns. Degrees for the axis-angle
// operations, radians for QuatFromEuler, QuatExp and QuatLog.
#pragma once

struct Quat {
    float w;
    float x;
    float y;
    float z;
};

// Element i is row (i mod 4) of column (i div 4), as glLoadMatrixf reads it.
struct Matrix4 {
    float m[16];
};

void QuatToMatrix(const Quat& q, Matrix4& m);
void QuatFromMatrix(const Matrix4& m, Quat& q);
void QuatFromAxisAngle(Quat& q, float ax, float ay, float az, float angle);
void QuatToAxisAngle(const Quat& q, float& ax, float& ay, float& az, float& angle);
void QuatScaleAngle(Quat& q, float factor);
void QuatFromEuler(float angleX, float angleY, float angleZ, Quat& q);
void QuatFromTwoVectors(float ux, float uy, float uz, float vx, float vy, float vz, Quat& q);
// out must differ from a and b.
void QuatMultiply(const Quat& a, const Quat& b, Quat& out);
void QuatAdd(const Quat& a, const Quat& b, Quat& out);
void QuatSub(const Quat& a, const Quat& b, Quat& out);
void QuatDivide(const Quat& a, const Quat& b, Quat& out);
// out must differ from q.
void QuatSquare(const Quat& q, Quat& out);
void QuatHalfAngleMap(const Quat& q, Quat& out);
void QuatInverse(Quat& q);
void QuatUnitConjugate(const Quat& src, Quat& dst);
void QuatNormalize(Quat& q);
void QuatCopy(const Quat& src, Quat& dst);
float QuatDot(const Quat& a, const Quat& b);
float QuatLength(const Quat& q);
void QuatSlerp(const Quat& a, const Quat& b, float t, Quat& out);
void QuatLerp(const Quat& a, const Quat& b, float t, Quat& out);
void QuatExp(const Quat& q, Quat& out);
void QuatLog(const Quat& q, Quat& out);
