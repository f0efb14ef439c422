// The viewer as the visuals see it.
#include <hgr/Camera.h>

namespace hgr
{

Camera::Camera() :
    m_nearDistance(1.f), m_worldTransform(math::float4x4::identity()), m_viewTransform(math::float4x4::identity())
{
}

void Camera::setWorldTransform(const math::float4x4& worldTransform)
{
    m_worldTransform = worldTransform;
    // The inverse of a rotation and translation: the transposed rotation, and
    // the translation turned back by it.
    math::float4x4 view = math::float4x4::identity();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            view.m[r][c] = worldTransform.m[c][r];
    }
    for (int r = 0; r < 3; ++r)
    {
        view.m[r][3] = -(view.m[r][0] * worldTransform.m[0][3] + view.m[r][1] * worldTransform.m[1][3] +
                         view.m[r][2] * worldTransform.m[2][3]);
    }
    m_viewTransform = view;
}

math::float3 Camera::getXAxis() const
{
    return math::float3(m_worldTransform.m[0][0], m_worldTransform.m[1][0], m_worldTransform.m[2][0]);
}

math::float3 Camera::getUpAxis() const
{
    return math::float3(m_worldTransform.m[0][1], m_worldTransform.m[1][1], m_worldTransform.m[2][1]);
}

math::float3 Camera::getViewAxis() const
{
    return math::float3(m_worldTransform.m[0][2], m_worldTransform.m[1][2], m_worldTransform.m[2][2]);
}

} // namespace hgr
