// Rotation quaternions (w, x, y, z) and OpenGL column-major 4x4 matrices:
// stateless operations on records the caller owns. Degrees for the axis-angle
// operations, radians for QuatFromEuler, QuatExp and QuatLog.
//
// QuatInverse and QuatCopy are defined here, inline, so that a caller's loop
// over many quaternions compiles them in place and can run several at once;
// the rest live in quat.cpp.
// Every stored component is a 32-bit float; intermediates run in double and
// each result is rounded to a float once, where it is stored.
#pragma once

#include <cmath>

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
void QuatAdd(const Quat& a, const Quat& b, Quat& out);
void QuatSub(const Quat& a, const Quat& b, Quat& out);
// out must differ from a and b.
void QuatMultiply(const Quat& a, const Quat& b, Quat& out);
void QuatDivide(const Quat& a, const Quat& b, Quat& out);
// out must differ from q.
void QuatSquare(const Quat& q, Quat& out);
void QuatHalfAngleMap(const Quat& q, Quat& out);
void QuatUnitConjugate(const Quat& src, Quat& dst);
void QuatNormalize(Quat& q);
float QuatDot(const Quat& a, const Quat& b);
float QuatLength(const Quat& q);
void QuatSlerp(const Quat& a, const Quat& b, float t, Quat& out);
void QuatLerp(const Quat& a, const Quat& b, float t, Quat& out);
void QuatExp(const Quat& q, Quat& out);
void QuatLog(const Quat& q, Quat& out);

// q must not be the zero quaternion.
inline void QuatInverse(Quat& q)
{
    const double n = (double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z;
    const double f = 1.0 / n;
    q.x = (float)(-(q.x * f));
    q.y = (float)(-(q.y * f));
    q.z = (float)(-(q.z * f));
    q.w = (float)(q.w * f);
}

inline void QuatCopy(const Quat& src, Quat& dst)
{
    dst.w = src.w;
    dst.x = src.x;
    dst.y = src.y;
    dst.z = src.z;
}
