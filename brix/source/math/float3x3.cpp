// Rotation, basis and product of the 3x3 matrix.
#include <math/float3x3.h>

#include <math/normalize.h>

namespace math
{

// Starts all zero, not as the identity; operator* and transpose overwrite every entry.
float3x3::float3x3()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = 0.f;
}

float3x3::float3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
{
    m[0][0] = m00;
    m[0][1] = m01;
    m[0][2] = m02;
    m[1][0] = m10;
    m[1][1] = m11;
    m[1][2] = m12;
    m[2][0] = m20;
    m[2][1] = m21;
    m[2][2] = m22;
}

float3x3 float3x3::identity()
{
    return float3x3(1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f);
}

void float3x3::setRotation(const float3& axis, float angle)
{
    // The unit quaternion of the rotation, written out as a matrix.
    const float3 n = axis / axis.length();
    const float s = std::sin(angle * 0.5f);
    const float w = std::cos(angle * 0.5f);
    const float x = s * n.x;
    const float y = s * n.y;
    const float z = s * n.z;

    // Example: angle π/2 about z gives s = w = z = √½, so m[0][1] = -1 and m[1][0] = 1, and
    // transform sends (1, 0, 0) to (0, 1, 0).
    m[0][0] = 1.f - 2.f * (y * y + z * z);
    m[0][1] = 2.f * (x * y - w * z);
    m[0][2] = 2.f * (x * z + w * y);

    m[1][0] = 2.f * (x * y + w * z);
    m[1][1] = 1.f - 2.f * (x * x + z * z);
    m[1][2] = 2.f * (y * z - w * x);

    m[2][0] = 2.f * (x * z - w * y);
    m[2][1] = 2.f * (y * z + w * x);
    m[2][2] = 1.f - 2.f * (x * x + y * y);
}

// The columns become u, v and dir. u is the first of hint, x, z, y whose cross with dir is not
// near zero, and v = dir × u has dir's length. Example: dir (0, 0, 1) with hint (0, 1, 0) gives u
// = (1, 0, 0) and v = (0, 1, 0).
void float3x3::generateBasis(const float3& dir, const float3& hint)
{
    const float3 candidates[4] = {hint, float3(1.f, 0.f, 0.f), float3(0.f, 0.f, 1.f), float3(0.f, 1.f, 0.f)};
    // A zero (or non-finite) dir is parallel to everything; keep x and y then.
    float3 u(1.f, 0.f, 0.f);
    float3 v(0.f, 1.f, 0.f);
    for (const float3& c : candidates)
    {
        const float3 side = c.cross(dir);
        // A squared length under 1e-10 counts the candidate as parallel to dir, so the next one is
        // tried.
        if (side.lengthSquared() >= 1e-10f)
        {
            u = normalize(side);
            v = dir.cross(u);
            break;
        }
    }
    setColumn(0, u);
    setColumn(1, v);
    setColumn(2, dir);
}

// Row times column, so (a * b).transform(v) equals a.transform(b.transform(v)).
float3x3 float3x3::operator*(const float3x3& o) const
{
    float3x3 p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c];
    return p;
}

// v is taken as a column vector multiplied on the right.
float3 float3x3::transform(const float3& v) const
{
    return float3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                  m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

float3x3 float3x3::transpose() const
{
    float3x3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = m[c][r];
    return t;
}

// Exact comparison: 0 equals -0, and a matrix holding a NaN is unequal even to itself.
bool float3x3::operator==(const float3x3& o) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != o.m[r][c])
                return false;
    return true;
}

} // namespace math
