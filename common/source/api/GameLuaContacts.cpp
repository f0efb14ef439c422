// The scene's contact scorer on the script tables: what two named bodies do
// to each other's Lua tables, the score, the list of broken blocks and a
// projectile's speed when they begin to touch, and which bodies are
// immovable material.
#include "GameLua.h"

#include "CollisionScore.h"
#include "RenderObjectData.h"
#include "physics/PhysicsScene.h"

#include <lua/LuaException.h>

#include <cmath>
#include <cstring>
#include <string>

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

// The table's own error names only the last key, and inside a physics step
// nothing else tells which bodies met: the contact and the whole path follow it.
[[noreturn]] void throwInContact(const lua::LuaException& e, const lang::String& a, const lang::String& b,
                                 const std::string& path)
{
    throw lua::LuaException(lang::Format("{0}, in the contact of {1} and {2}: {3} must be a table",
                                         e.getMessage().toString(), a, b, path.c_str()));
}

struct ProjectileFactors
{
    float damageMultiplier;
    float velocityMultiplier;
};

// blockTable.damageFactors[<the projectile's damageFactors>], its damage and
// speed factors for the material.
ProjectileFactors factorsOf(const lua::LuaTable& blockTable, const lua::LuaTable& projectileTable,
                            const lang::String& material, const lang::String& projectile, const lang::String& block)
{
    const lang::String key = projectileTable.getString("damageFactors");
    std::string path = "blockTable.damageFactors";
    try
    {
        lua::LuaTable all = blockTable.getTable("damageFactors");
        path += std::string("[\"") + key.c_str() + "\"]";
        lua::LuaTable factors = all.getTable(key);
        ProjectileFactors out;
        path += ".damageMultiplier";
        out.damageMultiplier = factorFor(factors, "damageMultiplier", material);
        path.replace(path.size() - std::strlen("damageMultiplier"), std::string::npos, "velocityMultiplier");
        out.velocityMultiplier = factorFor(factors, "velocityMultiplier", material);
        return out;
    }
    catch (const lua::LuaException& e)
    {
        throwInContact(e, projectile, block, path);
    }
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
    lua::LuaTable blocks;
    try
    {
        blocks = getTable("scoreTable").getTable("blocks");
    }
    catch (const lua::LuaException& e)
    {
        throwInContact(e, a.name, b.name, "scoreTable.blocks");
    }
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
    const ProjectileFactors factors = factorsOf(m_blockTableCopy, projectileTable, material, projectile, block);
    const float damageMultiplier = factors.damageMultiplier;
    const float velocityMultiplier = factors.velocityMultiplier;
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
