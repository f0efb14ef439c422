// The game world's scene: the bodies in their passes (static ones, the masked
// ones through the masked image, the moving ones, projectiles and late-drawn
// bodies, far layers), the flight trails and the in-game particles.
#include "GameLua.h"

#include "MaskedImage.h"
#include "Particles.h"
#include "RenderObjectData.h"
#include "physics/PhysicsScene.h"

#include <game/Resources.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/RenderState.h>
#include <lang/toInt32.h>

#include <cmath>

namespace
{

// Physics coordinates to drawing units.
const float WORLD_TO_PIXELS = 20.0f;

// Bodies whose zOrder, clamped to a 32-bit integer, is below 5 are drawn by the first three
// passes. Bodies at 5 or more are drawn only by the last pass.
bool nearLayer(const GameLua::RenderObjectData& object)
{
    return lang::clampToInt32(object.zOrder) < 5;
}

// Rejects zero, NaN and both infinities. The scaled pass below divides positions by these values.
bool usableScale(float scale)
{
    return scale != 0 && std::isfinite(scale);
}

} // namespace

// Only sets the render state: the origin is the sprite's pivot and the rotation is the body's
// angle. The masked path calls this before updating the masked image, so the same placement is in
// force there as for a plain draw.
void GameLua::placeBody(const RenderObjectData& object)
{
    gr::RenderState& rs = m_context->getRenderState();
    rs.originX = static_cast<float>(object.sprite->getPivotX());
    rs.originY = static_cast<float>(object.sprite->getPivotY());
    rs.setRotation(object.angle);
}

void GameLua::drawBody(const RenderObjectData& object, float x, float y)
{
    placeBody(object);
    const game::Sprite& sprite = *object.sprite;
    // The sprite is drawn at its own full width and height at the given drawing position.
    sprite.draw(m_context, x, y, static_cast<float>(sprite.getWidth()), static_cast<float>(sprite.getHeight()), 4, 3);
}

void GameLua::drawGameNative()
{
    // The camera is set up for the world. Later passes that change it put these exact values back.
    gr::RenderState& rs = m_context->getRenderState();
    rs.translationX = -m_topLeftX;
    rs.translationY = -m_topLeftY;
    rs.scaleX = rs.scaleY = m_worldScale;

    typedef lang::Hashtable<lang::String, PhysicsBody*>::ConstIterator Objects;
    for (Objects it(m_scene->getBodies()); it.next();)
    {
        const RenderObjectData& o = static_cast<const RenderObjectData&>(*it.value());
        // First pass: static (zero-mass) near bodies. Static projectiles are skipped here and
        // drawn in the projectile pass instead.
        if (!o.sprite || !o.body || o.body->GetMass() != 0 || !nearLayer(o))
            continue;
        if (o.maskedTexture)
        {
            placeBody(o);
            // Physics positions are multiplied by 20, so x = 3.5 is drawn at 70.
            m_maskedImage->update(*o.sprite, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y, o.maskedTexture.get());
        }
        else if (!o.isProjectile)
        {
            drawBody(o, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y);
        }
    }
    // Drawn once, after every update. Masked static bodies therefore land on top of the unmasked
    // static ones.
    m_maskedImage->draw();

    for (Objects it(m_scene->getBodies()); it.next();)
    {
        const RenderObjectData& o = static_cast<const RenderObjectData&>(*it.value());
        // Second pass: moving near bodies, except projectiles and late-drawn ones.
        if (o.sprite && o.body && o.body->GetMass() != 0 && !o.isProjectile && !o.lateDrawn && nearLayer(o))
            drawBody(o, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y);
    }

    // Trails are drawn unrotated. Without this reset they would take the angle of the last body
    // drawn.
    rs.setRotation(0);
    for (int trail = 0; trail < 6; ++trail)
    {
        // The six trails share two name lists, three trails each: trails 0–2 use list 0 and trails
        // 3–5 use list 1. A list needs four names, three cycled along the points and the fourth
        // for puffs.
        const lang::Array<lang::String>& names = m_trailNames[trail / 3];
        if (names.size() < 4)
            continue;
        const lang::Array<math::float2>& points = m_trails[trail];
        for (int j = 0; j < points.size(); ++j)
            m_resources->drawSprite(names[j % 3], points[j].x, points[j].y, 4, 3);
        for (const math::float2& puff : m_puffs[trail])
            m_resources->drawSprite(names[3], puff.x, puff.y, 4, 3);
    }

    for (Objects it(m_scene->getBodies()); it.next();)
    {
        const RenderObjectData& o = static_cast<const RenderObjectData&>(*it.value());
        // Third pass: projectiles and late-drawn bodies, whether static or moving.
        if (!o.sprite || !(o.isProjectile || o.lateDrawn) || !nearLayer(o))
            continue;
        if (!o.scaledDrawing)
        {
            drawBody(o, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y);
            continue;
        }
        const float scaleX = o.drawingScales[0];
        const float scaleY = o.drawingScales[1];
        // A body scaled to nothing is not drawn (nor divided by).
        if (!usableScale(scaleX) || !usableScale(scaleY))
            continue;
        // The camera translation is folded into the position and divided by the body's scale, and
        // the translation itself is zeroed. For example, scaleX 2, 20·x = 100 and savedX = −40
        // give x = 30.
        const float savedX = rs.translationX;
        const float savedY = rs.translationY;
        const float savedScaleX = rs.scaleX;
        const float savedScaleY = rs.scaleY;
        rs.scaleX = m_worldScale * scaleX;
        rs.scaleY = m_worldScale * scaleY;
        rs.translationX = 0;
        rs.translationY = 0;
        drawBody(o, (WORLD_TO_PIXELS * o.x + savedX) / scaleX, (WORLD_TO_PIXELS * o.y + savedY) / scaleY);
        // Restored so the following bodies and passes see the plain camera again.
        rs.translationX = savedX;
        rs.translationY = savedY;
        rs.scaleX = savedScaleX;
        rs.scaleY = savedScaleY;
    }

    for (Objects it(m_scene->getBodies()); it.next();)
    {
        const RenderObjectData& o = static_cast<const RenderObjectData&>(*it.value());
        // Last pass: bodies at zOrder 5 or more, regardless of mass or projectile flag.
        if (!o.sprite || nearLayer(o))
            continue;
        if (!o.farLayer)
        {
            drawBody(o, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y);
            continue;
        }
        // Far-layer bodies use half the camera offset and half the position at twice the scale.
        // For example, topLeftX 100 gives a translation of −50.
        rs.translationX = -m_topLeftX / 2;
        rs.translationY = -m_topLeftY / 2;
        rs.scaleX = rs.scaleY = 2 * m_worldScale;
        drawBody(o, WORLD_TO_PIXELS / 2 * o.x, WORLD_TO_PIXELS / 2 * o.y);
        // The plain camera is put back for the next body.
        rs.translationX = -m_topLeftX;
        rs.translationY = -m_topLeftY;
        rs.scaleX = rs.scaleY = m_worldScale;
    }

    // Particles are drawn after every body, on top of them.
    m_particles->draw(m_context, false);
}
