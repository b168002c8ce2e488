/// @file
/// Rotation quaternions (w, x, y, z) and OpenGL column-major 4x4 matrices:
/// stateless operations on records the caller owns. Degrees for the axis-angle
/// operations, radians for QuatFromEuler, QuatExp and QuatLog.
///
/// QuatToMatrix, QuatNormalize, QuatInverse and QuatCopy are defined here,
/// inline, so that a caller's loop over many quaternions compiles them in
/// place and can run several at once; the rest live in quat.cpp.
/// Every stored component is a 32-bit float; intermediates run in double.
/// A result is rounded to a float where it is stored, and so are the values
/// the operations hold as floats on the way (QuatToMatrix's squares and
/// products, the sine in QuatFromAxisAngle, the product, sum or difference
/// that QuatMultiply, QuatAdd and QuatSub store before normalising it).
///
/// A unit quaternion (cos(t/2), sin(t/2) n) is the rotation by t about the
/// unit axis n, by the right-hand rule. Nothing here keeps state or calls
/// anything but the C library: any thread, any time, no context needed.
#pragma once

#include <cmath>

/// A quaternion w + xi + yj + zk; the operations treat it as a rotation.
struct Quat {
    float w;  ///< scalar part
    float x;  ///< i component of the vector part
    float y;  ///< j component of the vector part
    float z;  ///< k component of the vector part
};

/// A 4x4 matrix in OpenGL's column-major order, for glLoadMatrixf.
struct Matrix4 {
    float m[16];  ///< element i is row (i mod 4) of column (i div 4), as glLoadMatrixf reads it
};

/// Writes the rotation matrix of unit q into m so that, loaded with
/// glLoadMatrixf, it turns by the conjugate of q, the
/// inverse rotation: the view matrix of a camera whose orientation is q.
/// Row-major, it is the matrix that turns by q. The translation is zero and
/// m[15] is 1. A non-unit q gives a scaled, skewed matrix.
inline void QuatToMatrix(const Quat& q, Matrix4& m);
/// The unit quaternion of the rotation matrix m read in OpenGL's column-major
/// order (m must be a rotation). The opposite layout to QuatToMatrix's: a
/// round trip through both yields the conjugate.
void QuatFromMatrix(const Matrix4& m, Quat& q);
/// q = (cos(angle/2), sin(angle/2) (ax, ay, az)), angle in degrees. The axis
/// is not normalised: only a unit axis gives a unit quaternion, so normalise
/// it first (Vec3Normalize) or QuatNormalize the result.
void QuatFromAxisAngle(Quat& q, float ax, float ay, float az, float angle);
/// The unit axis and the angle in degrees (0 to 360) of q, which must be a
/// unit quaternion (w within [-1, 1]). A vector part of squared length 1e-6
/// or less answers axis (0, 0, 1) and angle 0.
void QuatToAxisAngle(const Quat& q, float& ax, float& ay, float& az, float& angle);
/// Multiplies q's rotation angle by factor, keeping its axis (through
/// QuatToAxisAngle and QuatFromAxisAngle); q must be a unit quaternion.
void QuatScaleAngle(Quat& q, float factor);
/// The rotation by angleX about x, then angleY about y, then angleZ about z,
/// in radians: q = qZ qY qX.
void QuatFromEuler(float angleX, float angleY, float angleZ, Quat& q);
/// The shortest rotation taking direction u to direction v; both must be unit
/// vectors. Nearly equal directions (dot above 0.99999) give the identity;
/// nearly opposite ones a half turn about an axis perpendicular to u.
void QuatFromTwoVectors(float ux, float uy, float uz, float vx, float vy, float vz, Quat& q);
/// out = a + b, normalised (the zero sum stays zero).
void QuatAdd(const Quat& a, const Quat& b, Quat& out);
/// out = a - b, normalised (the zero difference stays zero).
void QuatSub(const Quat& a, const Quat& b, Quat& out);
/// out = a b, the Hamilton product, normalised: as rotations, b first and a
/// second. out may be a or b.
void QuatMultiply(const Quat& a, const Quat& b, Quat& out);
/// out = normalise(a conj(b)) / |b|^2, which for unit a and b is the
/// quotient a b^-1 (as rotations, the inverse of b first, then a). b must not
/// be zero.
void QuatDivide(const Quat& a, const Quat& b, Quat& out);
/// out = q q, not normalised. q is read in full first, so out may be q.
void QuatSquare(const Quat& q, Quat& out);
/// A map of q's components: with (p, n, e) = (w, x, z) divided by
/// L = |(w, x, y)|, r = 1 / |(p, n)| and g = sqrt(1 / L), out = (r p g h1,
/// r n g h2, g h1, z) where h1 = sqrt((e + 1) / 2) and h2 = sqrt((1 - e) / 2).
/// w and x of q must not both be 0. (1, 0, 0, 0) gives
/// (0.70710677, 0, 0.70710677, 0).
void QuatHalfAngleMap(const Quat& q, Quat& out);
/// dst = conj(src / |src|): the inverse rotation of src (the zero quaternion stays zero).
void QuatUnitConjugate(const Quat& src, Quat& dst);
/// q = q / |q|, in place; the zero quaternion is left unchanged.
inline void QuatNormalize(Quat& q);
/// The four-component dot product of a and b.
float QuatDot(const Quat& a, const Quat& b);
/// |q|, the four-component length.
float QuatLength(const Quat& q);
/// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc
/// (b negated when a . b < 0); t is not clamped and out is not normalised.
/// Nearly equal ends (1 - |a . b| at most 1e-6) are blended linearly.
void QuatSlerp(const Quat& a, const Quat& b, float t, Quat& out);
/// (1 - t) a + t b along the shorter arc (b negated when a . b < 0); t is not
/// clamped and out is not normalised.
void QuatLerp(const Quat& a, const Quat& b, float t, Quat& out);
/// The exponential of the pure quaternion (0, x, y, z) of q, in radians:
/// (cos |v|, sin |v| v / |v|); q.w is not read.
void QuatExp(const Quat& q, Quat& out);
/// The logarithm of unit q: (0, theta v / |v|) with theta = atan(|v| / w), so
/// a negative w gives a negative angle; QuatExp of the result is the same
/// rotation as q.
void QuatLog(const Quat& q, Quat& out);

// Writes R row by row into elements 4r..4r+2, where R turns v into the vector
// part of q(0,v)q*. glLoadMatrixf reads the array by columns, so OpenGL gets
// the transpose of R: the rotation by the conjugate of q. The camera relies
// on this layout.
inline void QuatToMatrix(const Quat& q, Matrix4& m)
{
    const double X = 2.0 * q.x;
    const double Y = 2.0 * q.y;
    const double Z = 2.0 * q.z;
    // The squares and cross products are held as floats, and formed in
    // float: 2ab rounded once. The factor of the smaller magnitude is doubled
    // (a square's is either), which is exact unless it overflows, and then
    // the other is at least as large and the product is far beyond a float
    // in double too: the same infinity. One float product rounds the exact
    // 2ab once, as the double product (exact) rounded to float does,
    // subnormal results included. A NaN picks a, so that 2a * b is formed
    // as the double product was.
    const auto twice = [](float a, float b) {
        const bool aSmaller = !(std::fabs(a) > std::fabs(b));
        return (2.0f * (aSmaller ? a : b)) * (aSmaller ? b : a);
    };
    const double xx = (2.0f * q.x) * q.x;
    const double xy = twice(q.y, q.x);
    const double xz = twice(q.z, q.x);
    const double yy = (2.0f * q.y) * q.y;
    const double yz = twice(q.z, q.y);
    const double zz = (2.0f * q.z) * q.z;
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

// The factor is formed without a branch for the zero quaternion, since
// 1/sqrt(1) is exactly 1.
inline void QuatNormalize(Quat& q)
{
    const double n = (double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z;
    const double f = 1.0 / std::sqrt(n > 0.0 ? n : 1.0);
    q.x = (float)(q.x * f);
    q.y = (float)(q.y * f);
    q.z = (float)(q.z * f);
    q.w = (float)(q.w * f);
}

/// q = q^-1 = conj(q) / |q|^2, in place; q must not be the zero quaternion.
inline void QuatInverse(Quat& q)
{
    const double n = (double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z;
    const double f = 1.0 / n;
    q.x = (float)(-(q.x * f));
    q.y = (float)(-(q.y * f));
    q.z = (float)(-(q.z * f));
    q.w = (float)(q.w * f);
}

/// dst = src.
inline void QuatCopy(const Quat& src, Quat& dst)
{
    dst.w = src.w;
    dst.x = src.x;
    dst.y = src.y;
    dst.z = src.z;
}
