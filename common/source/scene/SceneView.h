// The camera of a game scene: where the world's top-left corner lies, the
// world's drawing scale and the smallest scale the level allows, and the
// player's zoom with the wheel's animation and the two-finger pinch that move
// it. The scripts set the corner and the scale; the wheel and the touches
// move the zoom, whose change since the last wheel event the host hands to
// the scripts. Every part of the scene that draws in world coordinates reads
// this one view.
#ifndef COMMON_SCENE_SCENEVIEW_H
#define COMMON_SCENE_SCENEVIEW_H

#include <math/float2.h>

class SceneView
{
public:
    // The zoom never leaves these bounds once the wheel has moved it.
    static constexpr float MIN_ZOOM = 0.01f;
    static constexpr float MAX_ZOOM = 100.0f;

    void setTopLeft(float x, float y);
    // The scripts' scale and the level's smallest one. The zoom and the zoom
    // at the last wheel event become the scale too, so that the next frame
    // sees no zoom change.
    void setWorldScale(float scale, float minWorldScale);

    float getTopLeftX() const { return m_topLeftX; }
    float getTopLeftY() const { return m_topLeftY; }
    float getWorldScale() const { return m_worldScale; }
    float getMinWorldScale() const { return m_minWorldScale; }

    // One wheel event of clicks (signed): the zoom eases to a step per click
    // (0.1 below zoom 1, else 0.2; fine: a twentieth of it) in half a second.
    // A click while an animation runs between zoom 0.6 and the upper bound
    // moves its target by half a step and stretches it to end a second after
    // it began.
    void wheel(int clicks, bool fine);
    // The wheel's animation, dt seconds on.
    void animateZoom(float dt);
    // This frame's touches. Exactly two make a pinch: the zoom is the zoom of
    // the pinch's first frame times the fingers' distance over their first
    // distance (none while that distance is 0 or not finite). Any other count
    // ends the pinch.
    void pinch(const math::float2* touches, int count);

    float getZoom() const { return m_zoom; }
    float getZoomAtLastWheel() const { return m_zoomAtLastWheel; }

private:
    // ---- Data ----
    // Set by the scripts: the world's top-left corner, in drawing units.
    float m_topLeftX = 0;
    float m_topLeftY = 0;
    float m_worldScale = 1.0f;
    // The level's "minWorldScale" at the last scale change; the drift of the
    // theme sprites wraps at the screen's width at this scale.
    float m_minWorldScale = 1.0f;
    // The player's zoom, and its value when the last wheel event came.
    float m_zoom = 1.0f;
    float m_zoomAtLastWheel = 1.0f;
    // The wheel's animation, eased out from start to target over duration
    // seconds; time is -1 while none runs.
    float m_zoomStart = 1.0f;
    float m_zoomTarget = 1.0f;
    float m_zoomTime = -1.0f;
    float m_zoomDuration = -1.0f;
    // Inside this bound a wheel click extends a running animation.
    float m_zoomUpperBound = MAX_ZOOM;
    // A two-finger gesture in progress, with its first distance and zoom.
    bool m_pinching = false;
    float m_pinchStartDistance = 0;
    float m_pinchStartZoom = 0;
};

#endif
