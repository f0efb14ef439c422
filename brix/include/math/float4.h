// Four-component float vector: homogeneous points of the 4x4 transforms and
// colours handed to the shaders. A plain value, copied freely.
#ifndef MATH_FLOAT4_H
#define MATH_FLOAT4_H

#include <math/float3.h>

namespace math
{

class float4
{
public:
    float x, y, z, w;

    float4() : x(0.f), y(0.f), z(0.f), w(0.f) {}
    float4(float x0, float y0, float z0, float w0) : x(x0), y(y0), z(z0), w(w0) {}
    // Extends a float3 with the given w, so the same xyz becomes a point or a direction depending
    // on the w passed.
    float4(const float3& v, float w0) : x(v.x), y(v.y), z(v.z), w(w0) {}

    // Indexes 0 to 3 map to x, y, z and w from the address of x, so the fields must stay adjacent
    // in this order; the index is not range-checked.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    // Drops w without dividing by it, e.g. (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    float3 xyz() const { return float3(x, y, z); }

    float4 operator+(const float4& o) const { return float4(x + o.x, y + o.y, z + o.z, w + o.w); }
    float4 operator-(const float4& o) const { return float4(x - o.x, y - o.y, z - o.z, w - o.w); }
    float4 operator-() const { return float4(-x, -y, -z, -w); }
    float4 operator*(float s) const { return float4(x * s, y * s, z * s, w * s); }
    float4 operator/(float s) const { return float4(x / s, y / s, z / s, w / s); }

    float4& operator+=(const float4& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    float4& operator-=(const float4& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    float4& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }

    // Compares all four components exactly, w included, so the same point with a different w
    // compares unequal.
    bool operator==(const float4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const float4& o) const { return !(*this == o); }

    float dot(const float4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Counts w too, e.g. (1, 2, 2, 4) gives 25, so for a point with w = 1 this is not its 3D
    // squared length.
    float lengthSquared() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSquared()); }
};

// Puts the scalar first, as 2 * v, by forwarding to v * s.
inline float4 operator*(float s, const float4& v)
{
    return v * s;
}

} // namespace math

#endif
