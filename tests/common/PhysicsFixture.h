// Test fixture for the physics entries: a started host with physics on,
// collision functions that note their arguments, a "removeBlocks" that
// removes the listed dead blocks, a fake sprite provider, and helpers to run
// fixed steps and read the world's bodies.
#ifndef TESTS_COMMON_PHYSICSFIXTURE_H
#define TESTS_COMMON_PHYSICSFIXTURE_H

#include "HostFixture.h"
#include "physics/PhysicsJoint.h"

#include <game/Sprite.h>
#include <game/SpriteProvider.h>
#include <lang/Hashtable.h>

#include <string>

namespace test
{

// Sprites by name, made on demand for the names it was given.
class FakeSpriteProvider : public game::SpriteProvider
{
public:
    void add(const char* name) { m_sprites[name] = new game::Sprite(nullptr, 0, 0, 8, 8, 4, 4); }
    game::Sprite* getSprite(const lang::String& name) override
    {
        lang::Ptr<game::Sprite>* found = m_sprites.find(name);
        return found ? found->get() : nullptr;
    }

private:
    lang::Hashtable<lang::String, lang::Ptr<game::Sprite>> m_sprites;
};

const char* const PHYSICS_GAMELOGIC = R"(
collisions = ""
function projectileCollision(a, b, impact, result)
    collisions = collisions .. string.format("p %s %s %.4f %d;", a, b, impact, result)
end
function blockCollision(a, b, damage, hit)
    collisions = collisions .. string.format("b %s %s %.4f %s;", a, b, damage, tostring(hit))
end
removed = ""
function removeBlocks()
    for name in pairs(deadBlocks or {}) do
        removeObject(name)
        deadBlocks[name] = nil
        removed = removed .. name .. " "
    end
end
)";

// Two pairs of unit boxes without gravity, a driven against b and c against
// d, that meet in the first step: that step reports two contacts.
const char* const TWO_COLLIDING_PAIRS = R"(
setWorldGravity(0, 0)
createBox("a", "", 0, 0, 1, 1, 1, 0, 0, true, false, 0)
createBox("b", "", 1.1, 0, 1, 1, 1, 0, 0, true, false, 0)
createBox("c", "", 0, 5, 1, 1, 1, 0, 0, true, false, 0)
createBox("d", "", 1.1, 5, 1, 1, 1, 0, 0, true, false, 0)
setVelocity("a", 30, 0) setVelocity("c", 30, 0)
)";

class PhysicsTest : public HostTest
{
protected:
    FakeSpriteProvider sprites;

    void SetUp() override
    {
        HostTest::SetUp();
        start();
        // Defined through eval, so that they see the standard library too.
        eval(PHYSICS_GAMELOGIC);
        host->setSpriteProvider(&sprites);
        host->setPhysicsEnabled(true);
    }

    // The scoring tables as a level sets them up, bound as the level loader binds them.
    void bindLevel(const std::string& extra = "")
    {
        eval("objects.world = objects.world or {} deadBlocks = {} scoreTable = {blocks = {score = 0}} "
             "blockTable = {damageFactors = {}} " +
             extra);
        host->bindLevelTables();
    }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            frame(GameLua::STEP);
    }

    GameLua::RenderObjectData* object(const char* name) { return host->findObject(name); }
    b2Body* body(const char* name)
    {
        GameLua::RenderObjectData* record = host->findObject(name);
        return record ? record->body : nullptr;
    }
    std::string collisions() { return eval("return collisions"); }
};

} // namespace test

#endif
