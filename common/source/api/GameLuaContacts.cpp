// The scene's contact scorer on the script tables: what two named bodies do
// to each other's Lua tables, the score, the list of broken blocks and a
// projectile's speed when they begin to touch, and which bodies are
// immovable material.
#include "GameLua.h"

#include "CollisionScore.h"
#include "RenderObjectData.h"
#include "physics/PhysicsScene.h"

#include <cmath>

namespace
{

const char* const IMMOVABLE = "immovable";

const GameLua::RenderObjectData& objectOf(const PhysicsBody& body)
{
    return static_cast<const GameLua::RenderObjectData&>(body);
}

CollisionScore::Block blockOf(const lua::LuaTable& table)
{
    CollisionScore::Block block;
    block.hasStrength = table.isNumber("strength");
    block.strength = table.getNumber("strength");
    block.defence = table.getNumberOr("defence", 0.0f);
    return block;
}

// A factor of the projectile's factor table for the material, 1 when absent.
float factorFor(const lua::LuaTable& factors, const char* kind, const lang::String& material)
{
    lua::LuaTable table = factors.getTable(kind);
    return table.isNumber(material) ? table.getNumber(material) : 1.0f;
}

} // namespace

bool GameLua::isImmovable(const PhysicsBody& body)
{
    const lua::LuaTable& table = objectOf(body).table;
    return table.hasReference() && table.getString("materialName") == IMMOVABLE;
}

bool GameLua::scores(const PhysicsBody& a, const PhysicsBody& b)
{
    return !m_levelLoading && !m_editing && m_worldTable.isTable(a.name) && m_worldTable.isTable(b.name);
}

void GameLua::projectilesMet(PhysicsBody& a, PhysicsBody& b, float impact)
{
    call("projectileCollision", a.name, b.name, impact, 0.0f);
}

void GameLua::blocksMet(PhysicsBody& a, PhysicsBody& b, float damage)
{
    lua::LuaTable blocks = getTable("scoreTable").getTable("blocks");
    float score = blocks.getNumber("score");
    float total = 0;
    bool hit = false;
    for (PhysicsBody* object : {&a, &b})
    {
        lua::LuaTable table = m_worldTable.getTable(object->name);
        CollisionScore::BlockHit outcome = CollisionScore::hitBlock(blockOf(table), damage);
        hit = hit || !outcome.resisted;
        if (outcome.changed)
            table.setNumber("strength", outcome.newStrength);
        if (outcome.destroyed)
            m_deadBlocksTable.setTable(object->name, &table);
        total += outcome.score;
    }
    call("blockCollision", a.name, b.name, damage, hit);
    if (total > 0)
        blocks.setNumber("score", CollisionScore::scoreAfter(score, total));
}

void GameLua::projectileHitBlock(ProjectileContact& contact)
{
    const lang::String& projectile = contact.getProjectile().name;
    const lang::String& block = contact.getBlock().name;
    lua::LuaTable projectileTable = m_worldTable.getTable(projectile);
    lua::LuaTable blockTable = m_worldTable.getTable(block);
    lang::String material = blockTable.getString("materialName");
    lua::LuaTable factors =
        m_blockTableCopy.getTable("damageFactors").getTable(projectileTable.getString("damageFactors"));
    float damageMultiplier = factorFor(factors, "damageMultiplier", material);
    float velocityMultiplier = factorFor(factors, "velocityMultiplier", material);
    bool legacy =
        projectileTable.isBoolean("useLegacyCollisionPath") && projectileTable.getBoolean("useLegacyCollisionPath");

    float mass = contact.getMass();
    float damage = CollisionScore::impact(contact.getVelocity(), mass) * damageMultiplier;
    CollisionScore::ProjectileHit hit =
        CollisionScore::hitByProjectile(blockOf(blockTable), damage, mass, velocityMultiplier, legacy);
    if (hit.changed)
        blockTable.setNumber("strength", hit.newStrength);
    if (hit.destroyed)
    {
        m_deadBlocksTable.setTable(block, &blockTable);
        // The older rule slows the projectile at once; the newer one after the step.
        contact.breakThrough(hit.slowed, hit.speedFactor, !legacy);
    }
    call("projectileCollision", projectile, block, damage, std::floor(hit.result));
}
