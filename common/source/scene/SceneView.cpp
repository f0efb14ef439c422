// The view's corner and scale as the scripts set them, and the zoom's rules:
// the wheel's eased steps and the pinch.
#include "SceneView.h"

#include <cmath>

namespace
{

// The smallest normal float and the largest finite float; the pinch uses them as bounds on its
// first distance.
const float MIN_NORMAL_FLOAT = 1.1754944e-38f;
const float MAX_FLOAT = 3.4028235e38f;

// Pulls the zoom into MIN_ZOOM..MAX_ZOOM, so 150 gives 100 and 0.001 gives 0.01.
float clampZoom(float zoom)
{
    return zoom < SceneView::MIN_ZOOM ? SceneView::MIN_ZOOM : zoom > SceneView::MAX_ZOOM ? SceneView::MAX_ZOOM : zoom;
}

} // namespace

void SceneView::setTopLeft(float x, float y)
{
    m_topLeftX = x;
    m_topLeftY = y;
}

void SceneView::setWorldScale(float scale, float minWorldScale)
{
    m_minWorldScale = minWorldScale;
    m_worldScale = scale;
    m_zoom = scale;
    m_zoomAtLastWheel = scale;
}

void SceneView::wheel(int clicks, bool fine)
{
    m_zoomAtLastWheel = m_zoom;
    // The step size depends on the current zoom, not the target, so a click at zoom 0.9 moves by
    // 0.1 even when the animation is heading above 1.
    float step = m_zoom < 1.0f ? 0.1f : 0.2f;
    if (fine)
        step *= 0.05f;
    // A zoom time above -1 means an animation is running.
    if (m_zoomTime > -1.0f && m_zoom > 0.6f && m_zoom < m_zoomUpperBound)
    {
        step *= 0.5f;
        // The target grows from the previous target, not from the current zoom, so quick clicks
        // add up.
        m_zoomTarget = clampZoom(m_zoomTarget + clicks * step);
        m_zoomStart = m_zoom;
        m_zoomDuration = 1.0f - m_zoomTime;
        m_zoomTime = 0;
    }
    else
    {
        m_zoomTarget = clampZoom(m_zoom + clicks * step);
        m_zoomStart = m_zoom;
        m_zoomTime = 0;
        m_zoomDuration = 0.5f;
    }
}

void SceneView::animateZoom(float dt)
{
    if (m_zoomTime <= -1.0f)
        return;
    m_zoomTime += dt;
    // u runs from -1 to 0 over the duration, which gives a cubic ease-out. Halfway through, u is
    // -0.5 and the factor is 0.875, so most of the change comes early.
    float u = m_zoomTime / m_zoomDuration - 1.0f;
    m_zoom = m_zoomStart + (u * u * u + 1.0f) * (m_zoomTarget - m_zoomStart);
    // Past the duration the zoom lands exactly on the target and the animation stops.
    if (m_zoomTime > m_zoomDuration)
    {
        m_zoomTime = -1.0f;
        m_zoom = m_zoomTarget;
    }
    m_zoom = clampZoom(m_zoom);
}

void SceneView::pinch(const math::float2* touches, int count)
{
    if (count != 2)
    {
        m_pinching = false;
        return;
    }
    const float dx = touches[0].x - touches[1].x;
    const float dy = touches[0].y - touches[1].y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The first frame with two touches records the distance and zoom that later frames scale from.
    if (!m_pinching)
    {
        m_pinching = true;
        m_pinchStartDistance = distance;
        m_pinchStartZoom = m_zoom;
    }
    // This skips a zero, tiny or infinite first distance, which would make the quotient blow up or
    // vanish.
    if (m_pinchStartDistance > MIN_NORMAL_FLOAT && m_pinchStartDistance < MAX_FLOAT)
        m_zoom = distance / m_pinchStartDistance * m_pinchStartZoom;
}
