// Safe normalisation of a 3D vector.
#include <math/normalize.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace math
{

float3 normalize(const float3& v)
{
    const float len2 = v.lengthSquared();
    if (len2 >= FLT_MIN && len2 <= FLT_MAX)
        return v / std::sqrt(len2);

    // The squares underflowed or overflowed: measure the vector scaled by its
    // largest component instead, so that very short and very long vectors still
    // give their direction.
    const float largest = std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
    if (!(largest > 0.f && largest <= FLT_MAX))
        return float3(0.f, 0.f, 0.f);
    const float3 scaled = v / largest;
    const float scaledLength = scaled.length();
    if (largest * scaledLength < FLT_MIN)
        return float3(0.f, 0.f, 0.f);
    return scaled / scaledLength;
}

} // namespace math
