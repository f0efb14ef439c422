// 4x4 float matrix stored row by row (m[r][c]), acting on column vectors
// (v' = M v): the devices' world, view and projection transforms.
#ifndef MATH_FLOAT4X4_H
#define MATH_FLOAT4X4_H

#include <math/float3x3.h>
#include <math/float4.h>

namespace math
{

class float4x4
{
public:
    float m[4][4];

    // The zero matrix.
    float4x4();
    // Elements row by row.
    float4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
             float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    // Rotation in the upper-left 3x3, translation in column 3, last row (0, 0, 0, 1).
    float4x4(const float3x3& rotation, const float3& translation);

    static float4x4 identity();

    float* data() { return &m[0][0]; }
    const float* data() const { return &m[0][0]; }

    float4 getRow(int r) const { return float4(m[r][0], m[r][1], m[r][2], m[r][3]); }
    float4 getColumn(int c) const { return float4(m[0][c], m[1][c], m[2][c], m[3][c]); }
    void setRow(int r, const float4& v)
    {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
        m[r][3] = v.w;
    }
    void setColumn(int c, const float4& v)
    {
        m[0][c] = v.x;
        m[1][c] = v.y;
        m[2][c] = v.z;
        m[3][c] = v.w;
    }

    // Perspective looking along +z: fov (radians) is the angle that x spans, scaled by
    // |1 / tan(fov / 2)|, and y is scaled aspect times as much. A point at distance
    // front maps to depth 0 and one at distance back to depth 1 after the division
    // by w (which becomes the input z).
    void setPerspectiveProjection(float fov, float front, float back, float aspect);

    // Matrix product this * o.
    float4x4 operator*(const float4x4& o) const;
    // M v.
    float4 operator*(const float4& v) const { return transform(v); }
    float4 transform(const float4& v) const;

    float4x4 transpose() const;

    bool operator==(const float4x4& o) const;
    bool operator!=(const float4x4& o) const { return !(*this == o); }
};

} // namespace math

#endif
