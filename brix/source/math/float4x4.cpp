// Projection, product and transpose of the 4x4 matrix.
#include <math/float4x4.h>

#include <cmath>

namespace math
{

// All zero, which setPerspectiveProjection relies on for every entry it does not set, m[3][3]
// included.
float4x4::float4x4()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = 0.f;
}

float4x4::float4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                   float m21, float m22, float m23, float m30, float m31, float m32, float m33)
{
    m[0][0] = m00;
    m[0][1] = m01;
    m[0][2] = m02;
    m[0][3] = m03;
    m[1][0] = m10;
    m[1][1] = m11;
    m[1][2] = m12;
    m[1][3] = m13;
    m[2][0] = m20;
    m[2][1] = m21;
    m[2][2] = m22;
    m[2][3] = m23;
    m[3][0] = m30;
    m[3][1] = m31;
    m[3][2] = m32;
    m[3][3] = m33;
}

// The upper 3x3 is the rotation, the last column the translation and the bottom row 0 0 0 1, so
// transform of (p, 1) gives rotation times p plus translation.
float4x4::float4x4(const float3x3& rotation, const float3& translation)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m[r][c] = rotation.m[r][c];
        m[3][r] = 0.f;
    }
    m[0][3] = translation.x;
    m[1][3] = translation.y;
    m[2][3] = translation.z;
    m[3][3] = 1.f;
}

float4x4 float4x4::identity()
{
    return float4x4(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f);
}

void float4x4::setPerspectiveProjection(float fov, float front, float back, float aspect)
{
    *this = float4x4();
    // fov is in radians, as std::tan takes it, and fabs keeps the scale positive. Example: fov π/2
    // gives w = 1.
    const float w = std::fabs(1.f / std::tan(fov * 0.5f));
    m[0][0] = w;
    // Written through the view plane's width at front rather than as w * aspect;
    // equal up to rounding, and kept so that the rounding matches.
    m[1][1] = 2.f * front / ((2.f * front / w) / aspect);
    // After the divide by w, front maps to 0 and back to 1. Example: front 1 and back 101 give
    // m[2][2] = 1.01 and m[2][3] = -1.01, so z = 101 yields (102.01 - 1.01) / 101 = 1.
    m[2][2] = back / (back - front);
    m[2][3] = -front * back / (back - front);
    m[3][2] = 1.f;
}

// Row times column: (a * b).transform(v) equals a.transform(b.transform(v)).
float4x4 float4x4::operator*(const float4x4& o) const
{
    float4x4 p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c] + m[r][3] * o.m[3][c];
    return p;
}

float4 float4x4::transform(const float4& v) const
{
    return float4(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
                  m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
                  m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
                  m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w);
}

float4x4 float4x4::transpose() const
{
    float4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = m[c][r];
    return t;
}

// Exact float comparison, so NaN entries never compare equal.
bool float4x4::operator==(const float4x4& o) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != o.m[r][c])
                return false;
    return true;
}

} // namespace math
