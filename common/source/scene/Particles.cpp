// The scene's particles: emission under the list limits, the per-frame update
// and the drawing through the render state and the view.
#include "Particles.h"

#include "SceneView.h"

#include <game/Resources.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/RenderState.h>
#include <lang/debugPrint.h>
#include <lang/toInt32.h>
#include <math/constants.h>
#include <math/random.h>

#include <cmath>

namespace
{

// Moves from low toward high by the fraction randomUnit returns; with equal bounds it always gives
// low.
float between(float low, float high)
{
    return low + math::randomUnit() * (high - low);
}

} // namespace

Particles::Particles(ParticleDefinitions* definitions, game::Resources* resources, const SceneView* view) :
    m_source(definitions), m_resources(resources), m_view(view)
{
}

Particles::~Particles()
{
    // An ordinary exit with every sprite found says nothing.
    if (m_missingSprites.size() > 0)
        lang::debugPrint("Missing particle sprites:\n");
    // Each missing sprite name is kept once in m_missingSprites, so each appears once in this
    // list.
    for (lang::Hashtable<lang::String, bool>::Iterator it(m_missingSprites); it.next();)
        lang::debugPrint("%s\n", it.key().c_str());
}

void Particles::addParticles(const lang::String& name, float count, float x, float y, float width, float height,
                             float angle, bool ignoreLimits, bool menu)
{
    emit(menu ? m_menu : m_ingame, name, 0, count, x, y, width, height, angle, ignoreLimits);
}

void Particles::addLevelParticles(const lang::String& name, float count, float x, float y, float width, float height,
                                  float angle, bool ignoreLimits)
{
    // Level particles are split about evenly between layers 1 and 2. drawList uses the layer to
    // pick particles and to scale their drawing.
    int layer = math::randomUnit() > 0.5f ? 1 : 2;
    emit(m_level, name, layer, count, x, y, width, height, angle, ignoreLimits);
}

void Particles::setSoftLimit(float limit, float factor)
{
    m_softLimit = lang::clampToInt32(limit);
    m_softLimitFactor = factor;
}

void Particles::setHardLimit(float limit)
{
    m_hardLimit = lang::clampToInt32(limit);
}

void Particles::clear(const lang::String& listName)
{
    if (listName == "ingame")
        m_ingame.clear();
    else if (listName == "menu")
        m_menu.clear();
    else if (listName == "level")
        m_level.clear();
}

void Particles::clearAll()
{
    m_ingame.clear();
    m_menu.clear();
    m_level.clear();
}

void Particles::resetLimits()
{
    m_softLimitFactor = START_SOFT_LIMIT_FACTOR;
    m_softLimit = START_SOFT_LIMIT;
    m_hardLimit = START_HARD_LIMIT;
}

const ParticleSystemData& Particles::definition(const lang::String& name)
{
    // Definitions are read from the source once per name and then served from m_definitions.
    if (const ParticleSystemData* known = m_definitions.find(name))
        return *known;
    ParticleSystemData* kept = nullptr;
    // The source gets a function that creates and names the entry only when the source asks for
    // storage, so the definition is filled in place.
    m_source->define(name,
                     [&]() -> ParticleSystemData&
                     {
                         kept = &m_definitions[name];
                         kept->name = name;
                         return *kept;
                     });
    // A source that never kept one gave nothing: as a system without sprites.
    if (!kept)
    {
        // The empty entry is stored too. Later calls for this name find it, and emit returns at
        // its empty sprite list without asking the source again.
        kept = &m_definitions[name];
        kept->name = name;
    }
    return *kept;
}

game::Sprite* Particles::lookUp(const lang::String& spriteName)
{
    // Without resources, every sprite counts as missing. Each missing name is printed once, at its
    // first lookup.
    game::Sprite* sprite = m_resources ? m_resources->getSprite(spriteName) : nullptr;
    if (!sprite && !m_missingSprites.containsKey(spriteName))
    {
        m_missingSprites[spriteName] = true;
        lang::debugPrint("!!! Missing particle sprite: %s\n", spriteName.c_str());
    }
    return sprite;
}

void Particles::emit(List& list, const lang::String& name, int layer, float count, float x0, float y0, float width,
                     float height, float angle, bool ignoreLimits)
{
    if (!ignoreLimits)
    {
        float n = static_cast<float>(list.size());
        // Example: soft limit 100, factor 0.5, hard limit 95, 90 particles in the list and 20
        // asked for. 110 passes the soft limit, so 10 remain; 100 passes the hard limit, so 5
        // remain. A list already past the hard limit gives a negative count, which is refused
        // below.
        if (static_cast<float>(m_softLimit) < n + count)
            count *= m_softLimitFactor;
        if (static_cast<float>(m_hardLimit) < n + count)
            count = static_cast<float>(m_hardLimit) - n;
    }
    // Also refuses NaN.
    if (!(count > 0))
        return;

    const ParticleSystemData& data = definition(name);
    const int spriteCount = data.sprites.size();
    if (spriteCount == 0)
        return;

    // A fractional count rounds up, so 2.3 gives 3 particles. room caps this at what
    // MAX_LIST_LENGTH still allows, and a cut is reported.
    const double wanted = std::ceil(static_cast<double>(count));
    const int room = list.size() < MAX_LIST_LENGTH ? MAX_LIST_LENGTH - list.size() : 0;
    int total = room;
    if (wanted <= room)
        total = static_cast<int>(wanted);
    else
        lang::debugPrint("Particles: %.0f of %s cut to %d, as a particle list holds at most %d\n", wanted, name.c_str(),
                         room, MAX_LIST_LENGTH);

    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int i = 0; i < total; ++i)
    {
        Particle p;
        p.x = x0;
        p.y = y0;
        if (data.randomizeBirthPosition)
        {
            // The birth offset spans the width and height around (x0, y0) and is rotated by angle,
            // so the box may be tilted.
            float dx = (math::randomUnit() - 0.5f) * width;
            float dy = (math::randomUnit() - 0.5f) * height;
            p.x = x0 + c * dx - s * dy;
            p.y = y0 + s * dx + c * dy;
        }
        switch (data.emitter)
        {
        case ParticleSystemData::EMITTER_BOX:
            p.vx = between(data.minVelX, data.maxVelX);
            p.vy = between(data.minVelY, data.maxVelY);
            break;
        case ParticleSystemData::EMITTER_CIRCLE:
        {
            float speed = between(data.minVel, data.maxVel);
            // The direction and the particle's facing are drawn separately from the same emitter
            // angle range, in degrees converted to radians.
            float direction = between(data.minAngleEmitter, data.maxAngleEmitter) * math::DEGREES_TO_RADIANS;
            p.vx = std::cos(direction) * speed;
            p.vy = std::sin(direction) * speed;
            p.angle = between(data.minAngleEmitter, data.maxAngleEmitter) * math::DEGREES_TO_RADIANS;
            break;
        }
        default:
            // A particle without a life to cross it in stays where it is born.
            if (data.lifeTime != 0)
            {
                // The target emitter sets a velocity that carries the particle from its birth
                // position to (targetX, targetY) in lifeTime, before any gravity is added.
                p.vx = (data.targetX - p.x) / data.lifeTime;
                p.vy = (data.targetY - p.y) / data.lifeTime;
            }
            break;
        }
        p.layer = layer;
        p.angularVelocity = between(data.minAngleVel, data.maxAngleVel);
        p.scaleBegin = between(data.minScaleBegin, data.maxScaleBegin);
        p.scaleEnd = between(data.minScaleEnd, data.maxScaleEnd);
        p.scale = p.scaleBegin;
        p.lifetime = data.lifeTime;
        p.animated = data.animated;
        p.systemName = name;
        if (data.animated)
        {
            p.spriteName = data.sprites[0];
        }
        else
        {
            // An index equal to spriteCount, as a unit value of 1 would give, falls back to the
            // last sprite.
            int index = lang::clampToInt32(static_cast<float>(spriteCount) * math::randomUnit());
            p.spriteName = data.sprites[index < spriteCount ? index : spriteCount - 1];
        }
        // The looked-up sprite is stored with the particle, so drawing needs no name lookup. A
        // missing sprite leaves it null, and the particle is skipped when drawn.
        p.sprite = lookUp(p.spriteName);
        list.add(p);
    }
}

void Particles::updateList(List& list, float dt, bool screenList)
{
    // The survivors move down over the removed ones in one pass, in their
    // order: a burst that ends in one frame costs one shift of the list, not
    // one per particle.
    int kept = 0;
    for (int i = 0; i < list.size(); ++i)
    {
        Particle& p = list[i];
        p.age += dt;
        // A particle dies once its age passes its lifetime. In a list that is not a screen list,
        // it also dies once its y is above 0.
        if (p.lifetime < p.age || (!screenList && p.y > 0))
            continue;
        // Gravity applies only while the system's definition is found. Without it, the particle
        // keeps moving at its last velocity.
        const ParticleSystemData* data = m_definitions.find(p.systemName);
        if (data)
        {
            p.vx += data->gravityX * dt;
            p.vy += data->gravityY * dt;
        }
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.angle += p.angularVelocity * dt;
        // t runs from 0 to 1 over the life, so the scale moves linearly from scaleBegin to
        // scaleEnd.
        float t = p.age / p.lifetime;
        p.scale = p.scaleBegin + t * (p.scaleEnd - p.scaleBegin);
        const int spriteCount = data ? data->sprites.size() : 0;
        const double frames = data ? static_cast<double>(data->animationLoop) * spriteCount : 0;
        if (p.animated && frames >= 1)
        {
            // Example: 4 sprites and animationLoop 2 give 8 frames. At t = 0.3 the frame is
            // ceil(2.4) = 3, which shows sprite (3 - 1) % 4 = 2. The animation cycles through the
            // sprites twice per life.
            double f = std::ceil(static_cast<double>(t) * frames);
            // NaN (a particle without a life, not yet aged) shows the first frame.
            if (!(f >= 1))
                f = 1;
            if (f > frames)
                f = frames;
            // A huge "animationLoop" gives more frames than an int counts.
            int frame = lang::clampToInt32(f);
            // The sprite is looked up again only when the frame changes, not on every update.
            if (frame != p.frame)
            {
                p.spriteName = data->sprites[(frame - 1) % spriteCount];
                p.sprite = lookUp(p.spriteName);
                p.frame = frame;
            }
        }
        if (kept != i)
            list[kept] = p;
        ++kept;
    }
    list.resize(kept);
}

void Particles::draw(gr::Context* device, bool menu, float menuScale)
{
    // Menu particles are drawn in screen space at menuScale. In-game particles are drawn in the
    // world with layer 0, which draws every layer.
    if (menu)
        drawList(device, m_menu, false, 0, menuScale);
    else
        drawList(device, m_ingame, true, 0);
}

void Particles::drawList(gr::Context* device, const List& list, bool world, int layer, float menuScale)
{
    gr::RenderState& rs = device->getRenderState();
    const float layerScale = layer > 0 ? static_cast<float>(layer) : 1.0f;
    for (const Particle& p : list)
    {
        if (!p.sprite || (world && layer != 0 && p.layer != layer))
            continue;
        // The position is divided by the drawing scale: at 0 (or an infinite
        // or NaN one) there is nothing sensible to draw.
        float divisor = world ? p.scale : menuScale * p.scale;
        if (divisor == 0 || !std::isfinite(divisor))
            continue;
        float x;
        float y;
        if (world)
        {
            // The view's top-left corner and the particle's position are both divided by p.scale,
            // the factor that the scale set below multiplies in.
            rs.translationX = -m_view->getTopLeftX() / p.scale;
            rs.translationY = -m_view->getTopLeftY() / p.scale;
            rs.scaleX = rs.scaleY = p.scale * m_view->getWorldScale() * layerScale;
            x = p.x / p.scale;
            y = p.y / p.scale;
        }
        else
        {
            rs.translationX = 0;
            rs.translationY = 0;
            rs.scaleX = rs.scaleY = divisor;
            x = p.x / divisor;
            y = p.y / divisor;
        }
        rs.setRotation(p.angle);
        // The origin is the sprite's pivot, so the rotation set above turns the sprite about its
        // pivot.
        rs.originX = static_cast<float>(p.sprite->getPivotX());
        rs.originY = static_cast<float>(p.sprite->getPivotY());
        p.sprite->draw(device, x, y, static_cast<float>(p.sprite->getWidth()),
                       static_cast<float>(p.sprite->getHeight()), 4, 3);
    }
}
