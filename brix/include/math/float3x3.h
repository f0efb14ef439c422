// 3x3 float matrix stored row by row (m[r][c]), acting on column vectors
// (v' = M v): rotations about an axis and orthonormal bases for emitters.
#ifndef MATH_FLOAT3X3_H
#define MATH_FLOAT3X3_H

#include <math/float3.h>

namespace math
{

class float3x3
{
public:
    float m[3][3];

    // The zero matrix.
    float3x3();
    // Elements row by row.
    float3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);

    static float3x3 identity();

    float* data() { return &m[0][0]; }
    const float* data() const { return &m[0][0]; }

    float3 getRow(int r) const { return float3(m[r][0], m[r][1], m[r][2]); }
    float3 getColumn(int c) const { return float3(m[0][c], m[1][c], m[2][c]); }
    void setRow(int r, const float3& v)
    {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
    }
    void setColumn(int c, const float3& v)
    {
        m[0][c] = v.x;
        m[1][c] = v.y;
        m[2][c] = v.z;
    }

    // Rotation by angle radians about axis (any non-zero length), right-handed:
    // a positive angle turns counter-clockwise when looking against the axis.
    void setRotation(const float3& axis, float angle);

    // Columns u, v, dir: u is the normalised cross product with dir of the first of
    // hint, x, z, y that is not parallel to dir, and v = dir x u. With a unit dir this
    // is a right-handed orthonormal basis. A zero dir keeps u = x and v = y.
    void generateBasis(const float3& dir, const float3& hint);

    // Matrix product this * o.
    float3x3 operator*(const float3x3& o) const;
    // M v.
    float3 operator*(const float3& v) const { return transform(v); }
    float3 transform(const float3& v) const;

    float3x3 transpose() const;

    bool operator==(const float3x3& o) const;
    bool operator!=(const float3x3& o) const { return !(*this == o); }
};

} // namespace math

#endif
