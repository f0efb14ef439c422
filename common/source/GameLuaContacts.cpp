// The world's contact filter and listener: which named bodies collide, and
// what two of them do to each other's Lua tables, the score, the list of
// broken blocks and a projectile's speed when they begin to touch.
#include "GameLua.h"

#include "CollisionScore.h"
#include "RenderObjectData.h"

#include <cmath>

namespace
{

// The materialName value that lets a far-layer body pass through a block.
const char* const IMMOVABLE = "immovable";

// Fixtures carry their RenderObjectData pointer in the user data, so a fixture that was given none
// yields a null record.
GameLua::RenderObjectData* recordOf(b2Fixture* fixture)
{
    return reinterpret_cast<GameLua::RenderObjectData*>(fixture->GetUserData().pointer);
}

// Far-layer circles pass through immovable material.
bool passesThrough(const GameLua::RenderObjectData* mover, const GameLua::RenderObjectData* other)
{
    // This check runs one way only: the mover must be on the far layer and the other body's table
    // must name the immovable material. ShouldCollide therefore tries both orders.
    return mover->farLayer && other->table.hasReference() && other->table.getString("materialName") == IMMOVABLE;
}

// strength is read even when it is absent; hasStrength tells CollisionScore whether that value
// counts. defence falls back to 0.
CollisionScore::Block blockOf(const lua::LuaTable& table)
{
    CollisionScore::Block block;
    block.hasStrength = table.isNumber("strength");
    block.strength = table.getNumber("strength");
    block.defence = table.isNumber("defence") ? table.getNumber("defence") : 0.0f;
    return block;
}

// A factor of the projectile's factor table for the material, 1 when absent.
float factorFor(const lua::LuaTable& factors, const char* kind, const lang::String& material)
{
    // For example, with factors.damageMultiplier = { wood = 2 }, the material "wood" gives 2 and
    // any other material gives 1.
    lua::LuaTable table = factors.getTable(kind);
    return table.isNumber(material) ? table.getNumber(material) : 1.0f;
}

} // namespace

bool GameLua::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // The default stands when either record is missing or the guarded body returns early, so those
    // pairs collide.
    bool collide = true;
    guardWorldCallback(
        [&]
        {
            RenderObjectData* a = recordOf(fixtureA);
            RenderObjectData* b = recordOf(fixtureB);
            if (!a || !b)
                return;
            // Passing through overrides both bodies' collides flags.
            if (passesThrough(a, b) || passesThrough(b, a))
                collide = false;
            else
                collide = a->collides && b->collides;
        });
    return collide;
}

void GameLua::BeginContact(b2Contact* contact)
{
    // After a failure the step runs on without the scripts.
    if (m_callbackError || m_levelLoading || m_editing)
        return;
    // Records are fetched outside the guard so that bodies without one are dropped cheaply.
    RenderObjectData* a = recordOf(contact->GetFixtureA());
    RenderObjectData* b = recordOf(contact->GetFixtureB());
    if (!a || !b)
        return;
    guardWorldCallback(
        [&]
        {
            // A body whose name is no longer in the world table is ignored, and nothing is scored
            // for the pair.
            if (!m_worldTable.isTable(a->name) || !m_worldTable.isTable(b->name))
                return;
            // The pair is scored by kind: two projectiles, two blocks, or a mixed pair with the
            // projectile always passed first.
            if (a->isProjectile && b->isProjectile)
                scoreProjectiles(a, b);
            else if (!a->isProjectile && !b->isProjectile)
                scoreBlocks(a, b);
            else if (a->isProjectile)
                scoreProjectileHit(contact, a, b);
            else
                scoreProjectileHit(contact, b, a);
        });
}

void GameLua::scoreProjectiles(RenderObjectData* a, RenderObjectData* b)
{
    // Only the faster body's impact counts. On equal speeds the strict comparison picks b.
    b2Body* faster =
        b->body->GetLinearVelocity().LengthSquared() < a->body->GetLinearVelocity().LengthSquared() ? a->body : b->body;
    float impact = CollisionScore::impact(faster->GetLinearVelocity(), faster->GetMass());
    call("projectileCollision", a->name, b->name, impact, 0.0f);
}

void GameLua::scoreBlocks(RenderObjectData* a, RenderObjectData* b)
{
    // One damage value is worked out from both bodies and applied to each of the two blocks.
    float damage = CollisionScore::blockDamage(a->body->GetMass(), a->body->GetLinearVelocity(), b->body->GetMass(),
                                               b->body->GetLinearVelocity());
    lua::LuaTable blocks = getTable("scoreTable").getTable("blocks");
    float score = blocks.getNumber("score");
    float total = 0;
    bool hit = false;
    for (RenderObjectData* object : {a, b})
    {
        lua::LuaTable table = m_worldTable.getTable(object->name);
        CollisionScore::BlockHit outcome = CollisionScore::hitBlock(blockOf(table), damage);
        // The script's hit flag is true when at least one block did not resist.
        hit = hit || !outcome.resisted;
        if (outcome.changed)
            table.setNumber("strength", outcome.newStrength);
        if (outcome.destroyed)
            m_deadBlocksTable.setTable(object->name, &table);
        total += outcome.score;
    }
    call("blockCollision", a->name, b->name, damage, hit);
    // The score table changes only when the pair earned points, starting from the score read
    // before the loop.
    if (total > 0)
        blocks.setNumber("score", CollisionScore::scoreAfter(score, total));
}

void GameLua::scoreProjectileHit(b2Contact* contact, RenderObjectData* projectile, RenderObjectData* block)
{
    lua::LuaTable projectileTable = m_worldTable.getTable(projectile->name);
    lua::LuaTable blockTable = m_worldTable.getTable(block->name);
    lang::String material = blockTable.getString("materialName");
    // The factor set is chosen by the projectile's damageFactors string in the copy of the block
    // table.
    lua::LuaTable factors =
        m_blockTableCopy.getTable("damageFactors").getTable(projectileTable.getString("damageFactors"));
    float damageMultiplier = factorFor(factors, "damageMultiplier", material);
    float velocityMultiplier = factorFor(factors, "velocityMultiplier", material);
    bool legacy =
        projectileTable.isBoolean("useLegacyCollisionPath") && projectileTable.getBoolean("useLegacyCollisionPath");

    b2Body* body = projectile->body;
    b2Vec2 velocity = body->GetLinearVelocity();
    // For example, an impact of 10 with a damageMultiplier of 1.5 deals 15.
    float damage = CollisionScore::impact(velocity, body->GetMass()) * damageMultiplier;
    CollisionScore::ProjectileHit hit =
        CollisionScore::hitByProjectile(blockOf(blockTable), damage, body->GetMass(), velocityMultiplier, legacy);
    if (hit.changed)
        blockTable.setNumber("strength", hit.newStrength);
    if (hit.destroyed)
    {
        m_deadBlocksTable.setTable(block->name, &blockTable);
        // Legacy projectiles are slowed at once through setVelocity. Other projectiles only store
        // the slowed velocity and mark it pending.
        if (hit.slowed && legacy)
        {
            setVelocity(projectile->name, hit.speedFactor * velocity.x, hit.speedFactor * velocity.y);
        }
        else if (hit.slowed)
        {
            projectile->storedVelocity = hit.speedFactor * velocity;
            projectile->velocityPending = true;
        }
        // The projectile passes through the broken block for this step.
        contact->SetEnabled(false);
    }
    // The script receives the hit result rounded down.
    call("projectileCollision", projectile->name, block->name, damage, std::floor(hit.result));
}
