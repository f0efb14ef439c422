// The aiming dots' path: the physics scene's fixed steps, each step's
// displacement plus gravity's (and the extra pull's) growing share, a dot
// every 0.2 seconds for three seconds, shrinking towards the end.
#include "SlingScope.h"

#include "physics/PhysicsScene.h"

#include <game/Anchor.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <gr/RenderState.h>
#include <gr/TransformScope.h>

#include <cmath>

namespace
{

// The scene's step, in seconds; the extra pull and gravity act per step squared.
const float STEP = PhysicsScene::STEP;
const float STEP_SQUARED = STEP * STEP;
const float DOT_SPACING = 0.2f;
const float FLIGHT_SECONDS = 3;
// Forces this small are no pull at all.
const float LEAST_FORCE = 0.01f;

} // namespace

void SlingScope::draw(const Aim& aim) const
{
    float vx = aim.velocityX;
    float vy = aim.velocityY;
    const float maxSpeed = aim.maxTranslation / STEP;
    const float speed = std::sqrt(vx * vx + vy * vy);
    if (speed > maxSpeed)
    {
        vx = vx / speed * maxSpeed;
        vy = vy / speed * maxSpeed;
    }
    const float u = vx * STEP;
    const float v = vy * STEP;

    const float gravityStep = aim.gravityY * STEP_SQUARED;
    float extra = 0;
    // A static shot has no mass to push: no extra pull.
    if (std::fabs(aim.force) > LEAST_FORCE && aim.projectileMass != 0)
        extra = aim.force * STEP_SQUARED / aim.projectileMass;
    const float phase = std::fmod(aim.animation * DOT_SPACING, DOT_SPACING);
    const float k = aim.physicsToWorld;

    gr::RenderState& rs = m_device->getRenderState();
    const gr::TransformScope saved(rs);
    auto xAt = [&](float step) { return aim.startX + step * u; };
    auto yAt = [&](float step) { return aim.startY + step * v + (step + step * step) / 2 * (gravityStep + extra); };
    for (int i = 0;; ++i)
    {
        const float t = phase + DOT_SPACING * static_cast<float>(i);
        if (!(t < FLIGHT_SECONDS))
            break;
        const float steps = t / STEP;
        const float whole = std::floor(steps);
        const float fraction = steps - whole;
        const float x = xAt(whole) + (xAt(whole + 1) - xAt(whole)) * fraction;
        const float y = yAt(whole) + (yAt(whole + 1) - yAt(whole)) * fraction;
        const float q = 1 - t / FLIGHT_SECONDS;
        rs.translationX = saved.getTranslationX() / q;
        rs.translationY = saved.getTranslationY() / q;
        rs.scaleX = saved.getScaleX() * q;
        rs.scaleY = saved.getScaleY() * q;
        m_resources->drawSprite(DOT_SPRITE, x * k / q, y * k / q, game::ANCHOR_VPIVOT, game::ANCHOR_HPIVOT);
    }
}
