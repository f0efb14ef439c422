// The particles' definitions without a script host: a system is asked for
// once when it is found, asked for again when finding it failed, and kept as
// far as it got when filling it failed.
#include "scene/Particles.h"

#include "SceneParts.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace
{

// Systems by name: "found" is a dot, "half" fails after it was kept, any
// other name is not found.
class Systems : public ParticleDefinitions
{
public:
    std::map<std::string, int> asked;

    void define(const lang::String& name, const std::function<ParticleSystemData&()>& keep) override
    {
        ++asked[name.c_str()];
        if (name != "found" && name != "half")
            throw std::runtime_error("no such system");
        ParticleSystemData& data = keep();
        data.lifeTime = 9;
        if (name == "half")
            throw std::runtime_error("broken half-way");
        lang::Array<lang::String> sprites;
        sprites.add("dot");
        data.sprites = sprites;
    }
};

TEST(ParticlesNativeTest, ASystemIsDefinedOnceItIsFound)
{
    test::SceneParts parts;
    Systems systems;
    Particles particles(&systems, &parts.resources, &parts.view);
    struct Case
    {
        const char* name;
        // Whether the first and the second emission fail.
        bool throws[2];
        int askedAfterTwo;
        int emittedAfterTwo;
    };
    const Case cases[] = {
        {"found", {false, false}, 1, 2},
        {"missing", {true, true}, 2, 0},
        // Kept without sprites: the second emission asks nothing and shows nothing.
        {"half", {true, false}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        particles.clearAll();
        for (int i = 0; i < 2; ++i)
        {
            const bool threw = [&]()
            {
                try
                {
                    particles.emit(particles.getIngame(), c.name, 0, 1, 0, -10, 0, 0, 0, true);
                }
                catch (const std::runtime_error&)
                {
                    return true;
                }
                return false;
            }();
            EXPECT_EQ(c.throws[i], threw) << i;
        }
        EXPECT_EQ(c.askedAfterTwo, systems.asked[c.name]);
        EXPECT_EQ(c.emittedAfterTwo, particles.getIngame().size());
    }
}

} // namespace
