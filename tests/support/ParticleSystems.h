// Particle systems as plain data for the particles' tests: each name hands
// out the definition a test gave it; a name without one is not found (a
// failure before anything is kept, so it is asked for again), and a name
// marked broken fails after it was kept with only its lifetime filled in.
#ifndef TESTS_SUPPORT_PARTICLESYSTEMS_H
#define TESTS_SUPPORT_PARTICLESYSTEMS_H

#include "scene/Particles.h"

#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace test
{

class ParticleSystems : public ParticleDefinitions
{
public:
    std::map<std::string, ParticleSystemData> systems;
    std::set<std::string> broken;
    // How often each name was asked for.
    std::map<std::string, int> asked;

    // A system of the sprites that lives lifeTime seconds and, unlike the
    // definitions' default, is born where it is emitted.
    static ParticleSystemData of(float lifeTime, std::initializer_list<const char*> sprites)
    {
        ParticleSystemData data;
        data.lifeTime = lifeTime;
        data.randomizeBirthPosition = false;
        lang::Array<lang::String> names;
        for (const char* sprite : sprites)
            names.add(sprite);
        data.sprites = names;
        return data;
    }

    void define(const lang::String& name, const std::function<ParticleSystemData&()>& keep) override
    {
        ++asked[name.c_str()];
        auto found = systems.find(name.c_str());
        if (found == systems.end())
            throw std::runtime_error("no such system");
        ParticleSystemData& data = keep();
        if (broken.count(name.c_str()))
        {
            data.lifeTime = found->second.lifeTime;
            throw std::runtime_error("broken half-way");
        }
        const lang::String kept = data.name;
        data = found->second;
        data.name = kept;
    }
};

} // namespace test

#endif
