// Vec3 operations beside the inline ones of vec3.h: component arithmetic,
// length, turns about the coordinate axes and triangle normals. Every result is rounded to a
// 32-bit float once, from double intermediates, except where a value is held
// as a float on purpose (the normalising length, the turn cosine and sine).
#include "math/vec3.h"

#include <cmath>

#include "math/internal/trig.h"

// 0.0174532 rounded to a float (0.01745319925248622894...), not the float
// nearest pi/180: a turn by 90 degrees uses 1.5707879327237606 radians.
static const float kDegreeFactor = 0.0174532f;

void Vec3Sub(Vec3& dst, const Vec3& a, const Vec3& b)
{
    dst.x = (float)((double)a.x - b.x);
    dst.y = (float)((double)a.y - b.y);
    dst.z = (float)((double)a.z - b.z);
}

void Vec3Add(Vec3& dst, const Vec3& a, const Vec3& b)
{
    dst.x = (float)((double)a.x + b.x);
    dst.y = (float)((double)a.y + b.y);
    dst.z = (float)((double)a.z + b.z);
}

void Vec3Copy(Vec3& dst, const Vec3& src)
{
    dst.x = src.x;
    dst.y = src.y;
    dst.z = src.z;
}

void Vec3Scale(Vec3& v, float s)
{
    v.x = (float)((double)s * v.x);
    v.y = (float)((double)s * v.y);
    v.z = (float)((double)s * v.z);
}

static double DotWide(const Vec3& a, const Vec3& b)
{
    return ((double)a.x * b.x + (double)a.y * b.y) + (double)a.z * b.z;
}

float Vec3Dot(const Vec3& a, const Vec3& b)
{
    return (float)DotWide(a, b);
}

// A normal squared length takes the float square root, which is the double
// one rounded.
float Vec3Length(const Vec3& v)
{
    const double wide = DotWide(v, v);
    const float narrow = (float)wide;
    return std::isnormal(narrow) ? std::sqrt(narrow) : (float)std::sqrt(wide);
}

void Vec3ToUnitRange(Vec3& v)
{
    Vec3Normalize(v, v);
    v.x = (float)((double)v.x * 0.5f + 0.5f);
    v.y = (float)((double)v.y * 0.5f + 0.5f);
    v.z = (float)((double)v.z * 0.5f + 0.5f);
}

// Cosine and sine of a turn, each held as a float.
static void TurnCosSin(float angle, double& c, double& s)
{
    const double r = (double)angle * kDegreeFactor;
    double sr, cr;
    float cf, sf;
    if (SinCosApprox(r, sr, cr) && RoundsSurely(cr, cf) && RoundsSurely(sr, sf)) {
        c = cf;
        s = sf;
        return;
    }
    c = (float)std::cos(r);
    s = (float)std::sin(r);
}

// Positive angles take +x towards -z.
void Vec3RotateY(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double x = v.x;
    const double z = v.z;
    v.x = (float)(x * c + z * s);
    v.z = (float)(z * c - x * s);
}

// Positive angles take +y towards -z, against the right-hand rule about +x.
void Vec3RotateX(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double y = v.y;
    const double z = v.z;
    v.y = (float)(y * c + z * s);
    v.z = (float)(z * c - y * s);
}

// Positive angles take +x towards +y.
void Vec3RotateZ(Vec3& v, float angle)
{
    double c, s;
    TurnCosSin(angle, c, s);
    const double x = v.x;
    const double y = v.y;
    v.x = (float)(x * c - y * s);
    v.y = (float)(y * c + x * s);
}

// The edges go into temporaries first, so dst may be one of the points. The
// result is not normalised: its length is twice the triangle's area.
void TriangleNormal(Vec3& dst, const Vec3& p0, const Vec3& p1, const Vec3& p2)
{
    Vec3 e1;
    Vec3 e2;
    Vec3Sub(e1, p1, p0);
    Vec3Sub(e2, p2, p0);
    Vec3Cross(dst, e1, e2);
}
