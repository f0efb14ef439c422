// The scripts' side of the scene's particles: the global "particles" with its
// methods, and the systems' definitions read from the scripts'
// "particleTable".
#ifndef COMMON_LUAPARTICLES_H
#define COMMON_LUAPARTICLES_H

#include "scene/Particles.h"

#include <lua/LuaObject.h>

class GameLua;

class LuaParticles : public lua::LuaObject, public ParticleDefinitions
{
public:
    // Registers the particles' own members (addParticles, addLevelParticles,
    // setSoftLimit, setHardLimit, clear) as the methods and stores the object
    // as the global "particles". host and resources are not owned; the
    // particles read view.
    LuaParticles(GameLua* host, game::Resources* resources, const SceneView* view);

    Particles& getParticles() { return m_particles; }

    // particleTable.particles[name] (lua::LuaException when it is not a
    // table); a target emitter's target is in screen fractions.
    void define(const lang::String& name, const std::function<ParticleSystemData&()>& keep) override;

private:
    GameLua* m_host;
    Particles m_particles;
};

#endif
