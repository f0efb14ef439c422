// Three-component float vector: points, directions and axes of the 3D
// transforms and the particle emitters. A plain value, copied freely.
#ifndef MATH_FLOAT3_H
#define MATH_FLOAT3_H

#include <cmath>

namespace math
{

class float3
{
public:
    float x, y, z;

    float3() : x(0.f), y(0.f), z(0.f) {}
    float3(float x0, float y0, float z0) : x(x0), y(y0), z(z0) {}

    // Indexes 0, 1 and 2 map to x, y and z from the address of x, so the fields must stay adjacent
    // in this order; the index is not range-checked.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    float3 operator+(const float3& o) const { return float3(x + o.x, y + o.y, z + o.z); }
    float3 operator-(const float3& o) const { return float3(x - o.x, y - o.y, z - o.z); }
    float3 operator-() const { return float3(-x, -y, -z); }
    float3 operator*(float s) const { return float3(x * s, y * s, z * s); }
    float3 operator/(float s) const { return float3(x / s, y / s, z / s); }

    float3& operator+=(const float3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    float3& operator-=(const float3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    float3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    float3& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Exact comparison of all three components: no tolerance, 0 equals -0, and a NaN component
    // never compares equal.
    bool operator==(const float3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const float3& o) const { return !(*this == o); }

    // Zero for perpendicular vectors, e.g. (1, 0, 0) with (0, 1, 0) gives 0; for unit vectors it
    // is the cosine of the angle between them.
    float dot(const float3& o) const { return x * o.x + y * o.y + z * o.z; }

    // this x o, right-handed.
    float3 cross(const float3& o) const { return float3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }

    // No square root, e.g. (1, 2, 2) gives 9 where length gives 3, so it is the cheaper choice for
    // comparing distances.
    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }
};

// Puts the scalar first, as 2 * v, by forwarding to v * s.
inline float3 operator*(float s, const float3& v)
{
    return v * s;
}

} // namespace math

#endif
