// How the picture is turned on the physical drawable: the four orientations,
// the size seen through each and their rotation matrices.
#ifndef GR_ORIENTATION_H
#define GR_ORIENTATION_H

#include <math/float4x4.h>

namespace gr
{

class Orientation
{
public:
    enum Type
    {
        ORIENTATION_0 = 0,   // upright
        ORIENTATION_90 = 1,  // turned by 90 degrees
        ORIENTATION_180 = 2, // turned by 180 degrees
        ORIENTATION_270 = 3  // turned by 270 degrees
    };

    // Turned by 90 or 270 degrees: width and height trade places.
    static bool swapsSides(int orientation) { return orientation == ORIENTATION_90 || orientation == ORIENTATION_270; }
    // The drawable's size as seen through the orientation.
    static int getWidth(int orientation, int physicalWidth, int physicalHeight)
    {
        return swapsSides(orientation) ? physicalHeight : physicalWidth;
    }
    static int getHeight(int orientation, int physicalWidth, int physicalHeight)
    {
        return swapsSides(orientation) ? physicalWidth : physicalHeight;
    }

    // The rotation about z of an orientation: -pi/2, pi and +pi/2 (as single-
    // precision angles) for 1, 2 and 3; the identity for 0 and other values.
    // Devices build their set once and keep it.
    static math::float4x4 makeRotation(int orientation);
};

} // namespace gr

#endif
