// The global "particles": its methods are the scene's particles' own, and a
// system's definition is read from "particleTable" the first time it is used.
#include "LuaParticles.h"

#include "GameLua.h"

#include <gr/Context.h>
#include <lang/toInt32.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>

// m_particles gets this object as its ParticleDefinitions; m_host is declared before m_particles,
// so it is already set when the particles are built.
LuaParticles::LuaParticles(GameLua* host, game::Resources* resources, const SceneView* view) :
    LuaObject(host->getState()), m_host(host), m_particles(this, resources, view)
{
    registerMethod("addParticles", &m_particles, &Particles::addParticles);
    registerMethod("addLevelParticles", &m_particles, &Particles::addLevelParticles);
    registerMethod("setSoftLimit", &m_particles, &Particles::setSoftLimit);
    registerMethod("setHardLimit", &m_particles, &Particles::setHardLimit);
    registerMethod("clear", &m_particles, &Particles::clear);
    // The global is set after every method is registered, so the scripts never see a "particles"
    // without its methods.
    host->getState()->getGlobals().setTable("particles", this);
}

void LuaParticles::define(const lang::String& name, const std::function<ParticleSystemData&()>& keep)
{
    lua::LuaTable t = m_host->getTable("particleTable").getTable("particles").getTable(name);
    // Kept before its keys are read: one that fails half-way stays as far as it got.
    ParticleSystemData& data = keep();
    // These keys are read unconditionally, unlike the optional ones below, which keep the data's
    // earlier value when absent.
    data.gravityX = t.getNumber("gravityX");
    data.gravityY = t.getNumber("gravityY");
    data.minAngleVel = t.getNumber("minAngleVel");
    data.maxAngleVel = t.getNumber("maxAngleVel");
    data.minScaleBegin = t.getNumber("minScaleBegin");
    data.maxScaleBegin = t.getNumber("maxScaleBegin");
    data.minScaleEnd = t.getNumber("minScaleEnd");
    data.maxScaleEnd = t.getNumber("maxScaleEnd");
    data.lifeTime = t.getNumber("lifeTime");
    if (t.isBoolean("randomizeBirthPosition"))
        data.randomizeBirthPosition = t.getBoolean("randomizeBirthPosition");

    // The emitter is chosen by which table is present: emitter_box wins over emitter_circle, and
    // with neither the target emitter is used and emitter_bat is read.
    if (t.isTable("emitter_box"))
    {
        lua::LuaTable box = t.getTable("emitter_box");
        data.emitter = ParticleSystemData::EMITTER_BOX;
        data.minVelX = box.getNumber("minVelX");
        data.maxVelX = box.getNumber("maxVelX");
        data.minVelY = box.getNumber("minVelY");
        data.maxVelY = box.getNumber("maxVelY");
    }
    else if (t.isTable("emitter_circle"))
    {
        lua::LuaTable circle = t.getTable("emitter_circle");
        data.emitter = ParticleSystemData::EMITTER_CIRCLE;
        data.minVel = circle.getNumber("minVel");
        data.maxVel = circle.getNumber("maxVel");
        // The emitter angles are optional; when not numbers they keep the values the data already
        // had.
        if (circle.isNumber("minAngleEmitter"))
            data.minAngleEmitter = circle.getNumber("minAngleEmitter");
        if (circle.isNumber("maxAngleEmitter"))
            data.maxAngleEmitter = circle.getNumber("maxAngleEmitter");
    }
    else
    {
        data.emitter = ParticleSystemData::EMITTER_TARGET;
        lua::LuaTable target = t.getTable("emitter_bat");
        gr::Context* device = m_host->getContext();
        // Fractions become context units: targetX 0.5 on a context 800 wide gives 400, and targetY
        // scales by the height the same way.
        if (target.isNumber("targetX"))
            data.targetX = target.getNumber("targetX") * static_cast<float>(device->getWidth());
        if (target.isNumber("targetY"))
            data.targetY = target.getNumber("targetY") * static_cast<float>(device->getHeight());
    }

    // A numeric "animation" is excluded by the number check; any string other than "lifeTime" sets
    // animated to false.
    if (t.isString("animation") && !t.isNumber("animation"))
        data.animated = t.getString("animation") == "lifeTime";
    // animationLoop keeps its earlier value when the key is not a number.
    if (t.isNumber("animationLoop"))
        data.animationLoop = lang::clampToInt32(t.getNumber("animationLoop"));

    lua::LuaTable sprites = t.getTable("sprites");
    // Names at indices 1 to size are collected and the list replaces data.sprites whole, never
    // adding to an earlier list.
    int size = sprites.size();
    lang::Array<lang::String> names;
    for (int i = 1; i <= size; ++i)
        names.add(sprites.getString(i));
    data.sprites = names;
}
