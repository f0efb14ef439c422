// The 2D drawing state of a device (clip rectangle, rotation, translation,
// scale, origin, alpha): a plain record that every 2D operation applies.
#ifndef GR_RENDERSTATE_H
#define GR_RENDERSTATE_H

#include <math/float2.h>
#include <math/float3.h>

namespace gr
{

class RenderState
{
public:
    // Clip rectangle in pixels; clearing and every 2D flush scissor to it.
    int clipLeft;
    int clipTop;
    int clipRight;
    int clipBottom;
    // 2x2 matrix m00, m01, m10, m11; for an angle a it holds (cos a, sin a, -sin a, cos a).
    float rotation[4];
    float translationX;
    float translationY;
    // Scale of the mapping from pixels to the screen, about the top-left corner.
    float scaleX;
    float scaleY;
    // Pivot of the rotation, relative to the anchor point of the drawn item.
    float originX;
    float originY;
    float reserved0[2];
    // Opacity multiplied into everything drawn in 2D.
    float alpha;
    float reserved1;
    // The angle the rotation was built from; 0 selects the unrotated image paths.
    float angle;
    int reserved2[3];

    // The defaults.
    RenderState();

    // Fills rs with the defaults.
    static void reset(RenderState& rs);
    // Overwrites rs with a freshly reset record.
    static void restoreDefaults(RenderState& rs);

    // Whether both clip rectangles are the same four integers (the 2D batches
    // draw items of one clip rectangle together).
    bool clipEquals(const RenderState& other) const
    {
        return clipLeft == other.clipLeft && clipTop == other.clipTop && clipRight == other.clipRight &&
               clipBottom == other.clipBottom;
    }

    // Stores the angle together with its matrix.
    void setRotation(float radians);
    // Translation (0, 0) and scale 1: what follows is drawn in screen pixels.
    void setIdentityTransform()
    {
        translationX = translationY = 0;
        scaleX = scaleY = 1;
    }

    // Where the local point (lx, ly) of an item anchored at (x, y) lands, in pixels.
    math::float2 placePoint(float x, float y, float lx, float ly) const;
    // A placed point in the device's normalised coordinates for a drawable of
    // width x height (as the orientation shows it); z is 0.001.
    math::float3 toDevice(const math::float2& placed, int width, int height) const;
};

} // namespace gr

#endif
