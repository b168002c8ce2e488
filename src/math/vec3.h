/// @file
/// Three-component vectors of 32-bit floats: stateless operations on records
/// the caller owns. Intermediates run in double unless a value is stated to be
/// held as a float. Turns take degrees.
///
/// Normalisation and the cross product, which cameras and animations run
/// every frame, are defined here, inline, so that a caller's loop compiles
/// them in place; the rest live in vec3.cpp.
///
/// Nothing here calls anything but the C library or keeps state: any thread,
/// any time, no context needed. Each result is the double result rounded to
/// a float once. dst may be one of the inputs.
#pragma once

#include <cmath>

/// A vector or point; OpenGL's axes (x right, y up, z towards the viewer).
struct Vec3 {
    float x;  ///< x component
    float y;  ///< y component
    float z;  ///< z component
};

/// dst = a - b.
void Vec3Sub(Vec3& dst, const Vec3& a, const Vec3& b);
/// dst = a + b.
void Vec3Add(Vec3& dst, const Vec3& a, const Vec3& b);
/// dst = src.
void Vec3Copy(Vec3& dst, const Vec3& src);
/// v = s v, in place.
void Vec3Scale(Vec3& v, float s);
/// The dot product a . b.
float Vec3Dot(const Vec3& a, const Vec3& b);
/// The length of v (see Vec3Normalize for how it is rounded).
float Vec3Length(const Vec3& v);
/// Normalises v in place (Vec3Normalize: the zero vector stays zero) and maps
/// each component c to 0.5 c + 0.5, so a unit vector lands in [0, 1].
void Vec3ToUnitRange(Vec3& v);
/// Turns v in place by angle degrees about the y axis; positive angles take
/// +x towards -z (the right-hand rule about +y). The cosine and sine are held
/// as floats, and the degree factor is 0.0174532, not pi/180.
void Vec3RotateY(Vec3& v, float angle);
/// Turns v in place by angle degrees about the x axis; positive angles take
/// +y towards -z, against the right-hand rule about +x. Rounded as Vec3RotateY.
void Vec3RotateX(Vec3& v, float angle);
/// Turns v in place by angle degrees about the z axis; positive angles take
/// +x towards +y (the right-hand rule about +z). Rounded as Vec3RotateY.
void Vec3RotateZ(Vec3& v, float angle);
/// dst = (p1 - p0) x (p2 - p0), not normalised: its length is twice the
/// triangle's area, and it points to the side from which p0, p1, p2 run
/// counter-clockwise. dst may be one of the points.
void TriangleNormal(Vec3& dst, const Vec3& p0, const Vec3& p1, const Vec3& p2);

/// dst = src / |src|; the zero vector and a vector whose length is not a
/// number give (0, 0, 0). dst may be src.
///
// The length is the square root of the squared length as Vec3Dot gives it,
// held as a float. Where that float is normal, its float square root is the
// same value as the double one rounded; outside that range the double sum
// serves instead, since the float would overflow to infinity (a vector
// longer than about 1.8e19) or fall to 0 or a subnormal (shorter than about
// 1e-19) and lose a length that a float holds well. Each component is then
// divided by the float length: a float division gives the double quotient
// rounded, and rounds once, where multiplying by a reciprocal would round
// twice. The length is taken before dst is written, so dst may be src.
inline void Vec3Normalize(Vec3& dst, const Vec3& src)
{
    const double wide = ((double)src.x * src.x + (double)src.y * src.y) + (double)src.z * src.z;
    const float narrow = (float)wide;
    const float len = std::isnormal(narrow) ? std::sqrt(narrow) : (float)std::sqrt(wide);
    // A zero or not-a-number length gives (0, 0, 0); chosen without a branch
    // so that a caller's loop over many vectors can run several at once.
    const int usable = len > 0.0f;
    const float divisor = usable ? len : 1.0f;
    const float x = src.x / divisor;
    const float y = src.y / divisor;
    const float z = src.z / divisor;
    dst.x = usable ? x : 0.0f;
    dst.y = usable ? y : 0.0f;
    dst.z = usable ? z : 0.0f;
}

/// dst = a x b (right-handed); dst may be a or b.
// All three components are formed before dst is written, so even a dst that
// aliases a or b gets the right product; the interface still asks for a
// third record.
inline void Vec3Cross(Vec3& dst, const Vec3& a, const Vec3& b)
{
    const double x = (double)a.y * b.z - (double)a.z * b.y;
    const double y = (double)a.z * b.x - (double)a.x * b.z;
    const double z = (double)a.x * b.y - (double)a.y * b.x;
    dst.x = (float)x;
    dst.y = (float)y;
    dst.z = (float)z;
}
