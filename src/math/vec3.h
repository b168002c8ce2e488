// Three-component vectors of 32-bit floats: stateless operations on records
// the caller owns. Intermediates run in double unless a value is stated to be
// held as a float. Turns take degrees.
#pragma once

struct Vec3 {
    float x;
    float y;
    float z;
};

void Vec3Sub(Vec3& dst, const Vec3& a, const Vec3& b);
void Vec3Add(Vec3& dst, const Vec3& a, const Vec3& b);
void Vec3Copy(Vec3& dst, const Vec3& src);
void Vec3Scale(Vec3& v, float s);
float Vec3Dot(const Vec3& a, const Vec3& b);
float Vec3Length(const Vec3& v);
void Vec3Normalize(Vec3& dst, const Vec3& src);
void Vec3ToUnitRange(Vec3& v);
void Vec3RotateY(Vec3& v, float angle);
void Vec3RotateX(Vec3& v, float angle);
void Vec3RotateZ(Vec3& v, float angle);
// dst must be a third record: each component is written while a and b are read.
void Vec3Cross(Vec3& dst, const Vec3& a, const Vec3& b);
void TriangleNormal(Vec3& dst, const Vec3& p0, const Vec3& p1, const Vec3& p2);
