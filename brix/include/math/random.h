// Random values and points for the particle emitters, drawn from the engine's
// generator (the one Lua's math.random uses): each u is rand() / 32768 in [0, 1).
// The order of the draws is fixed, so a seeded sequence replays exactly.
#ifndef MATH_RANDOM_H
#define MATH_RANDOM_H

#include <math/float2.h>
#include <math/float3.h>

namespace math
{

// One draw: rand() / 32768.
float randomUnit();

// min + (max - min) u.
float randomFloat(float min, float max);

// A point around the origin in the ring between radius r1 and r0: first draw the
// radius r1 + (r0 - r1) u², then the angle 2π u. With r0 > r1 points crowd toward r1.
void randomCircleOffset(float r0, float r1, float& x, float& y);

// center + randomCircleOffset(r0, r1).
float2 randomPointInCircle(const float2& center, float r0, float r1);

// A ring offset in the plane perpendicular to normal, around center.
float3 randomPointInDisc(const float3& normal, const float3& center, float r0, float r1);

// A point in the shell around the origin: draws z in [-1, 1), the angle, then the
// radius r1 + (r0 - r1) u³.
float3 randomPointInSphere(float r0, float r1);

// b + (a - b) u with one u for every axis: always on the segment.
float2 randomPointOnLine(const float2& a, const float2& b);
float3 randomPointOnLine(const float3& a, const float3& b);

// Per axis (x, y, z in that order) b + (a - b) u with its own u: fills the box.
float2 randomPointInBox(const float2& a, const float2& b);
float3 randomPointInBox(const float3& a, const float3& b);

// A ring offset around the axis from b to a, at a random point along it
// (the offset is drawn first, then the position on the axis).
float3 randomPointInCylinder(const float3& a, const float3& b, float r0, float r1);

// origin + e1 u1 + e2 u2.
float2 randomPointInParallelogram(const float2& origin, const float2& e1, const float2& e2);
float3 randomPointInParallelogram(const float3& origin, const float3& e1, const float3& e2);

// As the parallelogram, with (u1, u2) folded to (1 - u1, 1 - u2) when u1 + u2 >= 1,
// so the point stays in the triangle origin, origin + e1, origin + e2.
float2 randomPointInTriangle(const float2& origin, const float2& e1, const float2& e2);
float3 randomPointInTriangle(const float3& origin, const float3& e1, const float3& e2);

} // namespace math

#endif
