// The steps of the game world's frame: which bodies each pass draws and the
// render state it draws them under.
#include "SceneRenderer.h"

#include "DrawnBody.h"
#include "FlightTrails.h"
#include "MaskedImage.h"
#include "Particles.h"
#include "SceneView.h"

#include <game/Resources.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/RenderState.h>
#include <gr/TransformScope.h>
#include <lang/toInt32.h>

#include <cmath>

namespace
{

// Each PhysicsBody pointer in Bodies is taken as a DrawnBody without a runtime check, so every
// body put in must really be one.
typedef SceneRenderer::Bodies::ConstIterator BodyIterator;

const DrawnBody& drawnOf(const BodyIterator& it)
{
    return static_cast<const DrawnBody&>(*it.value());
}

// Near layers are z-orders that come below 5 once clamped to the int32 range. The still, moving
// and projectile passes draw only these, and drawFarBodies draws the rest.
bool nearLayer(const DrawnBody& body)
{
    return lang::clampToInt32(body.zOrder) < 5;
}

// Zero, NaN and infinity are refused because drawScaledBody divides the position by the scale.
bool usableScale(float scale)
{
    return scale != 0 && std::isfinite(scale);
}

// A body without mass does not move: a static one.
bool still(const DrawnBody& body)
{
    return body.getMass() == 0;
}

} // namespace

SceneRenderer::SceneRenderer(gr::Context* device, game::Resources* resources, const SceneView* view,
                             MaskedImage* maskedImage, const FlightTrails* trails, Particles* particles) :
    m_device(device),
    m_resources(resources), m_view(view), m_maskedImage(maskedImage), m_trails(trails), m_particles(particles)
{
}

// placeView must come first, because the body passes set only pivot and rotation and rely on the
// view's translation and scale already being in the render state. drawFarBodies puts the view's
// transform back after each far-layer body, so the particles still get it.
void SceneRenderer::drawGame(const Bodies& bodies)
{
    placeView();
    drawStillBodies(bodies);
    drawMovingBodies(bodies);
    drawTrails();
    drawProjectiles(bodies);
    drawFarBodies(bodies);
    drawParticles();
}

// Translation and scale are left as the calling pass set them.
void SceneRenderer::placeBody(const DrawnBody& body)
{
    gr::RenderState& rs = m_device->getRenderState();
    rs.originX = static_cast<float>(body.sprite->getPivotX());
    rs.originY = static_cast<float>(body.sprite->getPivotY());
    rs.setRotation(body.angle);
}

void SceneRenderer::drawBody(const DrawnBody& body, float x, float y)
{
    placeBody(body);
    const game::Sprite& sprite = *body.sprite;
    sprite.draw(m_device, x, y, static_cast<float>(sprite.getWidth()), static_cast<float>(sprite.getHeight()), 4, 3);
}

void SceneRenderer::placeView()
{
    gr::RenderState& rs = m_device->getRenderState();
    rs.translationX = -m_view->getTopLeftX();
    rs.translationY = -m_view->getTopLeftY();
    rs.scaleX = rs.scaleY = m_view->getWorldScale();
}

void SceneRenderer::drawStillBodies(const Bodies& bodies)
{
    for (BodyIterator it(bodies); it.next();)
    {
        const DrawnBody& o = drawnOf(it);
        // Masked still bodies go to the masked image even when they are projectiles; unmasked
        // projectiles are left to drawProjectiles.
        if (!o.sprite || !still(o) || !nearLayer(o))
            continue;
        if (o.maskedTexture)
        {
            placeBody(o);
            m_maskedImage->update(*o.sprite, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y, o.maskedTexture.get());
        }
        else if (!o.isProjectile)
        {
            drawBody(o, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y);
        }
    }
    // The masked bodies collected in the loop are drawn together, after the unmasked still bodies.
    m_maskedImage->draw();
}

void SceneRenderer::drawMovingBodies(const Bodies& bodies)
{
    for (BodyIterator it(bodies); it.next();)
    {
        const DrawnBody& o = drawnOf(it);
        // Projectiles and late-drawn bodies are left for drawProjectiles, which runs after the
        // trails.
        if (o.sprite && !still(o) && !o.isProjectile && !o.lateDrawn && nearLayer(o))
            drawBody(o, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y);
    }
}

void SceneRenderer::drawTrails()
{
    // The last drawBody left its body's angle in the render state, so it is reset before the
    // trails are drawn.
    m_device->getRenderState().setRotation(0);
    m_trails->draw(m_resources);
}

void SceneRenderer::drawProjectiles(const Bodies& bodies)
{
    for (BodyIterator it(bodies); it.next();)
    {
        const DrawnBody& o = drawnOf(it);
        if (!o.sprite || !(o.isProjectile || o.lateDrawn) || !nearLayer(o))
            continue;
        if (o.scaledDrawing)
            drawScaledBody(o);
        else
            drawBody(o, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y);
    }
}

void SceneRenderer::drawScaledBody(const DrawnBody& o)
{
    const float scaleX = o.drawingScales[0];
    const float scaleY = o.drawingScales[1];
    // A body scaled to nothing is not drawn (nor divided by).
    if (!usableScale(scaleX) || !usableScale(scaleY))
        return;
    gr::RenderState& rs = m_device->getRenderState();
    const gr::TransformScope saved(rs);
    rs.scaleX = m_view->getWorldScale() * scaleX;
    rs.scaleY = m_view->getWorldScale() * scaleY;
    rs.translationX = 0;
    rs.translationY = 0;
    // The view's translation is folded into the position and divided by the body's scale. With x =
    // 2, translation -10 and scaleX 2, (40 - 10) / 2 = 15, and the state's scale of 2 * worldScale
    // turns that back into (40 - 10) * worldScale.
    drawBody(o, (WORLD_TO_PIXELS * o.x + saved.getTranslationX()) / scaleX,
             (WORLD_TO_PIXELS * o.y + saved.getTranslationY()) / scaleY);
}

void SceneRenderer::drawFarBodies(const Bodies& bodies)
{
    gr::RenderState& rs = m_device->getRenderState();
    for (BodyIterator it(bodies); it.next();)
    {
        const DrawnBody& o = drawnOf(it);
        if (!o.sprite || nearLayer(o))
            continue;
        if (!o.farLayer)
        {
            drawBody(o, WORLD_TO_PIXELS * o.x, WORLD_TO_PIXELS * o.y);
            continue;
        }
        // With the translation applied before the scale, (10x - left / 2) * 2s equals (20x - left)
        // * s. The body therefore lands where placeView would put it, while its sprite is drawn
        // twice as large.
        rs.translationX = -m_view->getTopLeftX() / 2;
        rs.translationY = -m_view->getTopLeftY() / 2;
        rs.scaleX = rs.scaleY = 2 * m_view->getWorldScale();
        drawBody(o, WORLD_TO_PIXELS / 2 * o.x, WORLD_TO_PIXELS / 2 * o.y);
        // Restores the view's transform for the next body and for drawParticles.
        placeView();
    }
}

void SceneRenderer::drawParticles()
{
    // false selects the in-game list, drawn in world coordinates.
    m_particles->draw(m_device, false);
}
