// The reference operations: each value is formed in double and rounded to a
// float where the exact rules hold it as one, with the C library's sine,
// cosine and square root, and the arc cosine the library defines (ArcCos).
#include "exact_reference.h"

#include <cmath>

#include "math/trig.h"

namespace exact {

static const double kPi = 3.141592653589793;
static const float kOneOver180 = 1.0f / 180.0f;
static const float kDegreeFactor = 0.0174532f;
static const double kTiny = 1e-6;

static void SetQuat(Quat& q, double w, double x, double y, double z)
{
    q.w = (float)w;
    q.x = (float)x;
    q.y = (float)y;
    q.z = (float)z;
}

static double SquaredLength(const Vec3& v)
{
    const double wide = ((double)v.x * v.x + (double)v.y * v.y) + (double)v.z * v.z;
    const float narrow = (float)wide;
    return std::isnormal(narrow) ? (double)narrow : wide;
}

float Vec3Length(const Vec3& v)
{
    return (float)std::sqrt(SquaredLength(v));
}

void Vec3Normalize(Vec3& dst, const Vec3& src)
{
    const float len = (float)std::sqrt(SquaredLength(src));
    if (len == 0.0f || std::isnan(len)) {
        dst.x = 0.0f;
        dst.y = 0.0f;
        dst.z = 0.0f;
        return;
    }
    dst.x = (float)((double)src.x / len);
    dst.y = (float)((double)src.y / len);
    dst.z = (float)((double)src.z / len);
}

static void TurnCosSin(float angle, double& c, double& s)
{
    const double r = (double)angle * kDegreeFactor;
    c = (float)std::cos(r);
    s = (float)std::sin(r);
}

void Vec3RotateY(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double x = v.x;
    const double z = v.z;
    v.x = (float)(x * c + z * s);
    v.z = (float)(z * c - x * s);
}

void Vec3RotateX(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double y = v.y;
    const double z = v.z;
    v.y = (float)(y * c + z * s);
    v.z = (float)(z * c - y * s);
}

void Vec3RotateZ(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double x = v.x;
    const double y = v.y;
    v.x = (float)(x * c - y * s);
    v.y = (float)(y * c + x * s);
}

void Vec3Cross(Vec3& dst, const Vec3& a, const Vec3& b)
{
    const double x = (double)a.y * b.z - (double)a.z * b.y;
    const double y = (double)a.z * b.x - (double)a.x * b.z;
    const double z = (double)a.x * b.y - (double)a.y * b.x;
    dst.x = (float)x;
    dst.y = (float)y;
    dst.z = (float)z;
}

void QuatToMatrix(const Quat& q, Matrix4& m)
{
    const double X = 2.0 * q.x;
    const double Y = 2.0 * q.y;
    const double Z = 2.0 * q.z;
    const double xx = (float)(X * q.x);
    const double xy = (float)(Y * q.x);
    const double xz = (float)(Z * q.x);
    const double yy = (float)(Y * q.y);
    const double yz = (float)(Z * q.y);
    const double zz = (float)(Z * q.z);
    const double wx = X * q.w;
    const double wy = Y * q.w;
    const double wz = Z * q.w;
    m.m[0] = (float)(1.0 - (zz + yy));
    m.m[1] = (float)(xy - wz);
    m.m[2] = (float)(wy + xz);
    m.m[3] = 0.0f;
    m.m[4] = (float)(wz + xy);
    m.m[5] = (float)(1.0 - (zz + xx));
    m.m[6] = (float)(yz - wx);
    m.m[7] = 0.0f;
    m.m[8] = (float)(xz - wy);
    m.m[9] = (float)(wx + yz);
    m.m[10] = (float)(1.0 - (yy + xx));
    m.m[11] = 0.0f;
    m.m[12] = 0.0f;
    m.m[13] = 0.0f;
    m.m[14] = 0.0f;
    m.m[15] = 1.0f;
}

void QuatFromAxisAngle(Quat& q, float ax, float ay, float az, float angle)
{
    const double h = (((double)angle * kOneOver180) * kPi) * 0.5;
    const double s = (float)std::sin(h);
    SetQuat(q, std::cos(h), s * ax, s * ay, s * az);
}

void QuatFromEuler(float angleX, float angleY, float angleZ, Quat& q)
{
    const double hx = 0.5 * angleX;
    const double hy = 0.5 * angleY;
    const double hz = 0.5 * angleZ;
    const double cx = (float)std::cos(hx);
    const double cy = (float)std::cos(hy);
    const double cz = (float)std::cos(hz);
    const double sx = std::sin(hx);
    const double sy = std::sin(hy);
    const double sz = std::sin(hz);
    SetQuat(q, cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
            cx * cy * sz - sx * sy * cz);
}

void QuatNormalize(Quat& q)
{
    const double n = (double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z;
    const double f = n > 0.0 ? 1.0 / std::sqrt(n) : 1.0;
    q.x = (float)(q.x * f);
    q.y = (float)(q.y * f);
    q.z = (float)(q.z * f);
    q.w = (float)(q.w * f);
}

void QuatMultiply(const Quat& a, const Quat& b, Quat& out)
{
    const double x = (double)a.w * b.x + (double)a.y * b.z + (double)a.x * b.w - (double)a.z * b.y;
    const double y = (double)a.z * b.x + (double)a.w * b.y + (double)a.y * b.w - (double)a.x * b.z;
    const double z = (double)a.w * b.z + (double)a.z * b.w + (double)a.x * b.y - (double)a.y * b.x;
    const double w = (double)a.w * b.w - (double)a.x * b.x - (double)a.y * b.y - (double)a.z * b.z;
    SetQuat(out, w, x, y, z);
    exact::QuatNormalize(out);
}

void QuatInverse(Quat& q)
{
    const double n = (double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z;
    const double f = 1.0 / n;
    q.x = (float)(-(q.x * f));
    q.y = (float)(-(q.y * f));
    q.z = (float)(-(q.z * f));
    q.w = (float)(q.w * f);
}

void QuatSlerp(const Quat& a, const Quat& b, float t, Quat& out)
{
    double d = (double)a.y * b.y + (double)a.x * b.x + (double)a.z * b.z + (double)a.w * b.w;
    double sign = 1.0;
    if (d < 0.0) {
        d = -d;
        sign = -1.0;
    }
    double k0, k1;
    if (1.0 - d > kTiny) {
        const double omega = ArcCos(d);
        const double sinOmega = std::sin(omega);
        k0 = std::sin((1.0 - t) * omega) / sinOmega;
        k1 = std::sin(t * omega) / sinOmega;
    } else {
        k0 = 1.0 - t;
        k1 = t;
    }
    SetQuat(out, k0 * a.w + k1 * (sign * b.w), k0 * a.x + k1 * (sign * b.x), k0 * a.y + k1 * (sign * b.y),
            k0 * a.z + k1 * (sign * b.z));
}

}
