// What a visual needs of the viewer to draw: the near distance and the
// camera's world and view transforms.
#ifndef HGR_CAMERA_H
#define HGR_CAMERA_H

#include <math/float3.h>
#include <math/float4x4.h>

namespace hgr
{

class Camera
{
public:
    // Both transforms are the identity, the near distance 1.
    Camera();

    float getNearDistance() const { return m_nearDistance; }
    void setNearDistance(float distance) { m_nearDistance = distance; }
    // Camera to world: columns 0, 1 and 2 are the camera's x, up and viewing
    // axes, column 3 its position; the last row is (0, 0, 0, 1).
    const math::float4x4& getWorldTransform() const { return m_worldTransform; }
    // World to camera; the last row is (0, 0, 0, 1).
    const math::float4x4& getViewTransform() const { return m_viewTransform; }
    // Sets the world transform and its inverse as the view transform (the
    // upper 3x3 must be a rotation).
    void setWorldTransform(const math::float4x4& worldTransform);

    math::float3 getXAxis() const;
    math::float3 getUpAxis() const;
    math::float3 getViewAxis() const;

private:
    float m_nearDistance;
    math::float4x4 m_worldTransform;
    math::float4x4 m_viewTransform;
};

} // namespace hgr

#endif
