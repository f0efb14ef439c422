// The arithmetic of contact scoring (CollisionScore.h).
#include "CollisionScore.h"

#include <algorithm>
#include <cmath>

float CollisionScore::impact(const math::float2& velocity, float mass)
{
    // Example: velocity (3,4) and mass 2 give 5*2/10 = 1.
    return velocity.length() * mass / IMPACT_DIVISOR;
}

float CollisionScore::blockDamage(float massA, const math::float2& velocityA, float massB,
                                  const math::float2& velocityB)
{
    // Example: mass 1 at (10,0) against mass 2 at (2,0) leaves (6,0), whose length 6 gives damage
    // 0.6.
    return (massA * velocityA - massB * velocityB).length() * BLOCK_DAMAGE_FACTOR;
}

CollisionScore::BlockHit CollisionScore::hitBlock(const Block& block, float damage)
{
    BlockHit hit;
    if (!block.hasStrength)
        return hit;
    // A defence equal to the damage does not resist: strength changes by zero and the score is
    // zero.
    if (block.defence > damage)
    {
        hit.resisted = true;
        return hit;
    }
    float taken = damage - block.defence;
    hit.changed = true;
    hit.newStrength = block.strength - taken;
    // Example: strength 5, defence 2 and damage 10 give taken 8 and new strength -3, so the block
    // is destroyed and scores 5.
    if (hit.newStrength <= 0)
    {
        hit.destroyed = true;
        // A block broken earlier and not yet removed has no strength left to give.
        hit.score = std::max(block.strength, 0.0f);
    }
    else
    {
        hit.score = taken;
    }
    return hit;
}

float CollisionScore::scoreAfter(float score, float total)
{
    if (total <= 0)
        return score;
    // Example: score 100 after a total of 3.7 becomes 100 + 3*10 = 130.
    return score + std::floor(total) * SCORE_MULTIPLIER;
}

CollisionScore::ProjectileHit CollisionScore::hitByProjectile(const Block& block, float damage, float projectileMass,
                                                              float velocityMultiplier, bool legacy)
{
    ProjectileHit hit;
    if (!block.hasStrength)
        return hit;
    hit.result = damage - block.defence;
    if (hit.result <= 0)
        return hit;
    float strength = block.strength;
    hit.changed = true;
    hit.newStrength = strength - hit.result;
    if (hit.newStrength > 0)
        return hit;
    hit.destroyed = true;
    // On destruction, result becomes the strength the block had, not the damage that went through.
    hit.result = strength;
    // Both rules divide by the damage, the older one by the mass too: without
    // either the velocity is kept.
    if (damage == 0 || projectileMass == 0)
        return hit;
    hit.slowed = true;
    // Example: strength 4, no defence, damage 10 and mass 2 leave an overshoot of 6; legacy gives
    // 6/2/10*10*1.75 = 5.25, capped at 1, and the other rule with multiplier 1 gives 0.6.
    if (legacy)
        hit.speedFactor = std::min(1.0f, (-hit.newStrength / projectileMass / damage) * 10.0f * LEGACY_SPEED_FACTOR);
    else
        hit.speedFactor = std::min(1.0f, ((damage - strength) / damage) * velocityMultiplier);
    return hit;
}
