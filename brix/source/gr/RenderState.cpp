// Defaults and the 2D transform of the render state.
#include <gr/RenderState.h>

#include <cmath>

namespace gr
{

// Delegates to reset so that the defaults are set in one place.
RenderState::RenderState()
{
    reset(*this);
}

void RenderState::reset(RenderState& rs)
{
    // The clip rectangle starts as the square from -32000 to 32000 on both axes.
    rs.clipLeft = -32000;
    rs.clipTop = -32000;
    rs.clipRight = 32000;
    rs.clipBottom = 32000;
    // The rotation is a 2x2 matrix in column order: elements 0 and 1 form the first column, as
    // placePoint reads them. The values here are the identity.
    rs.rotation[0] = 1.0f;
    rs.rotation[1] = 0.0f;
    rs.rotation[2] = 0.0f;
    rs.rotation[3] = 1.0f;
    rs.translationX = 0.0f;
    rs.translationY = 0.0f;
    rs.scaleX = 1.0f;
    rs.scaleY = 1.0f;
    rs.originX = 0.0f;
    rs.originY = 0.0f;
    rs.reserved0[0] = 0.0f;
    rs.reserved0[1] = 0.0f;
    rs.alpha = 1.0f;
    rs.reserved1 = 1.0f;
    rs.angle = 0.0f;
    rs.reserved2[0] = 1;
    rs.reserved2[1] = 1;
    rs.reserved2[2] = 5;
}

// Assigns a default-constructed state, so rs ends up as the constructor leaves it.
void RenderState::restoreDefaults(RenderState& rs)
{
    RenderState fresh;
    rs = fresh;
}

// Keeps angle in step with the matrix. For example, radians = pi/2 gives c = 0 and s = 1, so the
// offset (1, 0) from the origin is rotated to (0, 1).
void RenderState::setRotation(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    angle = radians;
    rotation[0] = c;
    rotation[1] = s;
    rotation[2] = -s;
    rotation[3] = c;
}

// Rotates the local point about the origin, then adds the origin, the translation and (x, y).
// Scale is not applied here. For example, origin (10, 0), local (11, 0) and a rotation of pi/2
// give dx = 1 and dy = 0, which places the point at (10, 1).
math::float2 RenderState::placePoint(float x, float y, float lx, float ly) const
{
    const float dx = lx - originX;
    const float dy = ly - originY;
    return math::float2(x + originX + translationX + rotation[0] * dx + rotation[2] * dy,
                        y + originY + translationY + rotation[1] * dx + rotation[3] * dy);
}

// Applies scale and maps pixels onto the -1..1 range, flipping y so that the top row is +1; depth
// is fixed at 0.001. For example, x = 400 with width 800 and scaleX 1 gives 0, and y = 0 gives 1.
math::float3 RenderState::toDevice(const math::float2& placed, int width, int height) const
{
    return math::float3(placed.x * 2.0f * scaleX / static_cast<float>(width) - 1.0f,
                        1.0f - placed.y * 2.0f * scaleY / static_cast<float>(height), 0.001f);
}

} // namespace gr
