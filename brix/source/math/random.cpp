// Random values and points drawn from the engine's generator, one draw at a
// time in a fixed order (each draw is its own statement, never two in one expression).
#include <math/constants.h>
#include <math/random.h>

#include <math/float3x3.h>
#include <math/normalize.h>

#include <platform/CrtRandom.h>

#include <cmath>

namespace math
{

namespace
{
// 2π as the emitters were tuned with.
} // namespace

// Divides by 32768, so the result stays below 1 while the draw is below 32768. Example: a draw of
// 16384 gives 0.5.
float randomUnit()
{
    return static_cast<float>(brix_crt_rand()) / 32768.f;
}

float randomFloat(float min, float max)
{
    return min + (max - min) * randomUnit();
}

void randomCircleOffset(float r0, float r1, float& x, float& y)
{
    const float ur = randomUnit();
    // ur of 0 gives r1 and ur near 1 gives r0; squaring pulls radii toward r1. Example: ur 0.5
    // goes a quarter of the way, so r0 0 and r1 4 give 3.
    const float r = r1 + (r0 - r1) * (ur * ur);
    // The radius draw comes before the angle draw; swapping them changes every point a given
    // generator sequence yields.
    const float t = math::TWO_PI * randomUnit();
    x = r * std::cos(t);
    y = r * std::sin(t);
}

float2 randomPointInCircle(const float2& center, float r0, float r1)
{
    float x, y;
    randomCircleOffset(r0, r1, x, y);
    return float2(center.x + x, center.y + y);
}

float3 randomPointInDisc(const float3& normal, const float3& center, float r0, float r1)
{
    const float3 n = normalize(normal);
    float3x3 basis;
    // A zero normal makes normalize return zero, and generateBasis then keeps x and y, so the disc
    // lies in the xy plane.
    basis.generateBasis(n, float3(0.f, 1.f, 0.f));
    float x, y;
    randomCircleOffset(r0, r1, x, y);
    return center + basis.getColumn(0) * x + basis.getColumn(1) * y;
}

float3 randomPointInSphere(float r0, float r1)
{
    // z uniform in [-1, 1) with a uniform angle spreads the direction evenly over the unit sphere.
    // Cubing ur pulls radii toward r1: ur 0.5 goes an eighth of the way to r0.
    const float z = 2.f * randomUnit() - 1.f;
    const float t = math::TWO_PI * randomUnit();
    const float ur = randomUnit();
    const float r = r1 + (r0 - r1) * (ur * ur * ur);
    const float s = std::sqrt(1.f - z * z);
    return float3(s * std::cos(t), s * std::sin(t), z) * r;
}

float2 randomPointOnLine(const float2& a, const float2& b)
{
    const float u = randomUnit();
    // u of 0 gives b, and u near 1 gives a.
    return b + (a - b) * u;
}

float3 randomPointOnLine(const float3& a, const float3& b)
{
    const float u = randomUnit();
    return b + (a - b) * u;
}

float2 randomPointInBox(const float2& a, const float2& b)
{
    const float ux = randomUnit();
    const float uy = randomUnit();
    return float2(b.x + (a.x - b.x) * ux, b.y + (a.y - b.y) * uy);
}

float3 randomPointInBox(const float3& a, const float3& b)
{
    const float ux = randomUnit();
    const float uy = randomUnit();
    const float uz = randomUnit();
    return float3(b.x + (a.x - b.x) * ux, b.y + (a.y - b.y) * uy, b.z + (a.z - b.z) * uz);
}

float3 randomPointInCylinder(const float3& a, const float3& b, float r0, float r1)
{
    // d runs from b to a, and t places the point along it after the two circle draws. When a
    // equals b, the offset lies in the xy plane and t is still drawn.
    const float3 d = a - b;
    const float3 n = normalize(d);
    float3x3 basis;
    basis.generateBasis(n, float3(0.f, 1.f, 0.f));
    float x, y;
    randomCircleOffset(r0, r1, x, y);
    const float t = randomUnit();
    return b + d * t + basis.getColumn(0) * x + basis.getColumn(1) * y;
}

float2 randomPointInParallelogram(const float2& origin, const float2& e1, const float2& e2)
{
    const float u1 = randomUnit();
    const float u2 = randomUnit();
    return origin + e1 * u1 + e2 * u2;
}

float3 randomPointInParallelogram(const float3& origin, const float3& e1, const float3& e2)
{
    const float u1 = randomUnit();
    const float u2 = randomUnit();
    return origin + e1 * u1 + e2 * u2;
}

namespace
{
// Reflects a point of the far half of the unit square into the near triangle.
void foldIntoTriangle(float& u1, float& u2)
{
    // Example: u1 0.7 and u2 0.6 sum to 1.3 and become 0.3 and 0.4, so origin + e1 u1 + e2 u2
    // stays inside the triangle origin, origin + e1, origin + e2.
    if (u1 + u2 >= 1.f)
    {
        u1 = 1.f - u1;
        u2 = 1.f - u2;
    }
}
} // namespace

float2 randomPointInTriangle(const float2& origin, const float2& e1, const float2& e2)
{
    float u1 = randomUnit();
    float u2 = randomUnit();
    foldIntoTriangle(u1, u2);
    return origin + e1 * u1 + e2 * u2;
}

float3 randomPointInTriangle(const float3& origin, const float3& e1, const float3& e2)
{
    float u1 = randomUnit();
    float u2 = randomUnit();
    foldIntoTriangle(u1, u2);
    return origin + e1 * u1 + e2 * u2;
}

} // namespace math
