// Unit vector in the direction of v, safe for the zero vector.
#ifndef MATH_NORMALIZE_H
#define MATH_NORMALIZE_H

#include <math/float3.h>

namespace math
{

// v / length(v); the zero vector when the length is below the smallest normal float.
float3 normalize(const float3& v);

} // namespace math

#endif
