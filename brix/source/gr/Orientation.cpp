// Rotation matrices of the screen orientations.
#include <gr/Orientation.h>

#include <math/constants.h>
#include <math/float3.h>
#include <math/float3x3.h>

namespace gr
{

// Rotates about the z axis with zero translation. ORIENTATION_90 turns by -pi/2, ORIENTATION_180
// by pi and ORIENTATION_270 by +pi/2. Any other value, including an unknown one, takes the default
// branch and returns the identity matrix.
math::float4x4 Orientation::makeRotation(int orientation)
{
    float angle;
    switch (orientation)
    {
    case ORIENTATION_90:
        angle = -math::PI / 2.0f;
        break;
    case ORIENTATION_180:
        angle = math::PI;
        break;
    case ORIENTATION_270:
        angle = math::PI / 2.0f;
        break;
    default:
        return math::float4x4::identity();
    }
    math::float3x3 rotation;
    rotation.setRotation(math::float3(0.0f, 0.0f, 1.0f), angle);
    return math::float4x4(rotation, math::float3(0.0f, 0.0f, 0.0f));
}

} // namespace gr
