// The math library's operations as they were first written, straight from
// their exact rules in double with libm calls and no shortcuts: the slow
// reference that exact_check compares the library with, bit for bit.
#pragma once

#include "math/quat.h"
#include "math/vec3.h"

namespace exact {

void Vec3Normalize(Vec3& dst, const Vec3& src);
float Vec3Length(const Vec3& v);
void Vec3RotateX(Vec3& v, float angle);
void Vec3RotateY(Vec3& v, float angle);
void Vec3RotateZ(Vec3& v, float angle);
void Vec3Cross(Vec3& dst, const Vec3& a, const Vec3& b);
void QuatToMatrix(const Quat& q, Matrix4& m);
void QuatFromAxisAngle(Quat& q, float ax, float ay, float az, float angle);
void QuatFromEuler(float angleX, float angleY, float angleZ, Quat& q);
void QuatMultiply(const Quat& a, const Quat& b, Quat& out);
void QuatNormalize(Quat& q);
void QuatInverse(Quat& q);
void QuatSlerp(const Quat& a, const Quat& b, float t, Quat& out);

}
