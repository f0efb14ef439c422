// The scene's 2D particles: short-lived sprites under simple physics, emitted
// by system name into three lists ("ingame" and "level" in world coordinates
// through the scene's view, "menu" on the screen), advanced by the host's
// frame update and drawn through the device's render state. A system's
// definition is asked for once, the first time its name is emitted.
#ifndef COMMON_SCENE_PARTICLES_H
#define COMMON_SCENE_PARTICLES_H

#include "ParticleSystemData.h"

#include <game/SpriteReference.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/String.h>

#include <functional>

namespace gr
{
class Context;
}

namespace game
{
class Resources;
}

class SceneView;

// Where the particle systems' definitions come from.
class ParticleDefinitions
{
public:
    virtual ~ParticleDefinitions() = default;
    // Finds the named system, then calls keep, which keeps a definition
    // under the name and hands it out to be filled. A failure propagates to
    // emit: one before keep keeps nothing (the name is asked for again next
    // time), one after it leaves the definition as far as it got. A
    // definition without sprite names emits nothing.
    virtual void define(const lang::String& name, const std::function<ParticleSystemData&()>& keep) = 0;
};

class Particles
{
public:
    // One live particle.
    struct Particle
    {
        lang::String systemName;
        lang::String spriteName;
        float x = 0;
        float y = 0;
        // Per second.
        float vx = 0;
        float vy = 0;
        // 0 in "ingame" and "menu"; 1 or 2 in "level".
        int layer = 0;
        float angle = 0;
        float angularVelocity = 0;
        float scaleBegin = 0;
        float scaleEnd = 0;
        float scale = 0;
        // Held across frames (a sheet may be released under it); null when the
        // sprite name is unknown: such a particle lives but is not drawn.
        game::SpriteReference sprite;
        float age = 0;
        float lifetime = 0;
        // 1-based.
        int frame = 1;
        bool animated = false;
    };

    typedef lang::Array<Particle> List;

    static constexpr int START_SOFT_LIMIT = 40;
    static constexpr int START_HARD_LIMIT = 125;
    static constexpr float START_SOFT_LIMIT_FACTOR = 0.5f;
    // What one list ever holds, whatever the count, the limits or
    // ignoreLimits: particles are made, drawn and aged one by one, so a
    // burst beyond this would freeze the frame (or exhaust memory) rather
    // than show anything more.
    static constexpr int MAX_LIST_LENGTH = 4096;

    // None of the three is owned; resources may be null (no sprite is found).
    Particles(ParticleDefinitions* definitions, game::Resources* resources, const SceneView* view);
    // Logs the sprite names that were asked for and not found.
    ~Particles();

    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // The scripts' methods: "menu" or "ingame"; "level" on layer 1 or 2 at
    // random; the limits (counts truncated); a list by name.
    void addParticles(const lang::String& name, float count, float x, float y, float width, float height, float angle,
                      bool ignoreLimits, bool menu);
    void addLevelParticles(const lang::String& name, float count, float x, float y, float width, float height,
                           float angle, bool ignoreLimits);
    void setSoftLimit(float limit, float factor);
    void setHardLimit(float limit);
    void clear(const lang::String& listName);

    // Emits up to count particles (fewer under the limits, and never so many
    // that the list outgrows MAX_LIST_LENGTH, which is logged) of the named
    // system into list. The system's definition is asked for the first time
    // the name is used; its failure propagates.
    void emit(List& list, const lang::String& name, int layer, float count, float x, float y, float width, float height,
              float angle, bool ignoreLimits);
    // Ages, moves, scales and animates every particle of the list by dt;
    // removes the expired ones and, unless screenList, those that went below
    // y = 0 in the previous step.
    void updateList(List& list, float dt, bool screenList);
    // The "menu" list on the screen at menuScale (the scripts'
    // "g_menu_particle_scale"), or the "ingame" list in the world.
    void draw(gr::Context* device, bool menu, float menuScale = 0);
    // The particles with a sprite, in world mode only those of layer when it
    // is not 0, on the screen scaled by menuScale. The render state keeps the
    // last particle's values.
    void drawList(gr::Context* device, const List& list, bool world, int layer, float menuScale = 0);
    // Empties the three lists.
    void clearAll();
    // The start limits again.
    void resetLimits();

    List& getIngame() { return m_ingame; }
    List& getMenu() { return m_menu; }
    List& getLevel() { return m_level; }
    int getSoftLimit() const { return m_softLimit; }
    int getHardLimit() const { return m_hardLimit; }
    float getSoftLimitFactor() const { return m_softLimitFactor; }

private:
    // ---- Data ----
    ParticleDefinitions* m_source;
    game::Resources* m_resources;
    const SceneView* m_view;
    List m_ingame;
    List m_menu;
    List m_level;
    // Every definition asked for, by system name.
    lang::Hashtable<lang::String, ParticleSystemData> m_definitions;
    float m_softLimitFactor = START_SOFT_LIMIT_FACTOR;
    int m_softLimit = START_SOFT_LIMIT;
    int m_hardLimit = START_HARD_LIMIT;
    // Sprite names already reported missing, so each is logged once.
    lang::Hashtable<lang::String, bool> m_missingSprites;

    const ParticleSystemData& definition(const lang::String& name);
    game::Sprite* lookUp(const lang::String& spriteName);
};

#endif
