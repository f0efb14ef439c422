// Two-component float vector: positions and offsets in the 2D layers and the
// particle emitters. A plain value, copied freely.
#ifndef MATH_FLOAT2_H
#define MATH_FLOAT2_H

#include <cmath>

namespace math
{

class float2
{
public:
    float x, y;

    float2() : x(0.f), y(0.f) {}
    float2(float x0, float y0) : x(x0), y(y0) {}

    // Index 0 is x and 1 is y, read from the address of x, so the two fields must stay first and
    // adjacent; the index is not range-checked.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    float2 operator+(const float2& o) const { return float2(x + o.x, y + o.y); }
    float2 operator-(const float2& o) const { return float2(x - o.x, y - o.y); }
    float2 operator-() const { return float2(-x, -y); }
    float2 operator*(float s) const { return float2(x * s, y * s); }
    // Divides each component by s; a zero s gives infinities or NaN by float rules, with no check.
    float2 operator/(float s) const { return float2(x / s, y / s); }

    float2& operator+=(const float2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    float2& operator-=(const float2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    float2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    float2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    // Exact comparison with no tolerance: 0 equals -0, and a NaN component makes the vectors
    // unequal.
    bool operator==(const float2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const float2& o) const { return !(*this == o); }

    float dot(const float2& o) const { return x * o.x + y * o.y; }
    // No square root, e.g. (3, 4) gives 25 where length gives 5.
    float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
};

// Puts the scalar first, as 2 * v, by forwarding to v * s.
inline float2 operator*(float s, const float2& v)
{
    return v * s;
}

} // namespace math

#endif
