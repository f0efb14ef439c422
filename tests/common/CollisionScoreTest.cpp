// The arithmetic of contact scoring: impacts and block damage, what a hit
// does to one block and to the score, and what a projectile does to a block
// and keeps of its speed, by both rules.
#include "CollisionScore.h"

#include <gtest/gtest.h>

namespace
{

// Sets the three fields these cases vary; every other field keeps Block's defaults.
CollisionScore::Block block(bool hasStrength, float strength, float defence)
{
    CollisionScore::Block b;
    b.hasStrength = hasStrength;
    b.strength = strength;
    b.defence = defence;
    return b;
}

TEST(CollisionScoreTest, ImpactsAndBlockDamage)
{
    // Speed 5 and mass 5 give 2.5, that is 5 * 5 / 10, the same scale of ten as blockDamage below;
    // zero mass gives zero.
    EXPECT_FLOAT_EQ(2.5f, CollisionScore::impact(math::float2(3, 4), 5));
    EXPECT_FLOAT_EQ(0, CollisionScore::impact(math::float2(3, 4), 0));
    // |2 (3, 0) - 1 (-4, 0)| / 10
    EXPECT_FLOAT_EQ(1.0f, CollisionScore::blockDamage(2, math::float2(3, 0), 1, math::float2(-4, 0)));
    EXPECT_FLOAT_EQ(0, CollisionScore::blockDamage(2, math::float2(0, 0), 1, math::float2(0, 0)));
}

TEST(CollisionScoreTest, ABlockHitByABlock)
{
    struct Case
    {
        const char* what;
        CollisionScore::Block block;
        float damage;
        bool resisted, changed;
        float newStrength;
        bool destroyed;
        float score;
    };
    // A hit is resisted when the damage is below the defence (2 < 3), and then nothing changes.
    // Otherwise strength falls by damage minus defence, and the score gains what was lost, at most
    // the strength there was: 5 - (3 - 1) = 3 scores 2, and 4 - (10 - 1) = -5 scores 4. A block
    // already at or below zero loses more but scores nothing.
    const Case cases[] = {
        {"touching at rest", block(true, 5, 0), 0, false, true, 5, false, 0},
        {"the defence holds", block(true, 5, 3), 2, true, false, 0, false, 0},
        {"the defence just gives", block(true, 5, 2), 2, false, true, 5, false, 0},
        {"damaged", block(true, 5, 1), 3, false, true, 3, false, 2},
        {"broken", block(true, 4, 1), 10, false, true, -5, true, 4},
        {"broken exactly", block(true, 4, 0), 4, false, true, 0, true, 4},
        {"broken before, not yet removed", block(true, -5, 0), 3, false, true, -8, true, 0},
        {"no strength", block(false, 0, 9), 10, false, false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CollisionScore::BlockHit hit = CollisionScore::hitBlock(c.block, c.damage);
        EXPECT_EQ(c.resisted, hit.resisted);
        EXPECT_EQ(c.changed, hit.changed);
        // newStrength is checked only when the hit changed the block.
        if (c.changed)
        {
            EXPECT_FLOAT_EQ(c.newStrength, hit.newStrength);
        }
        EXPECT_EQ(c.destroyed, hit.destroyed);
        EXPECT_FLOAT_EQ(c.score, hit.score);
    }
}

TEST(CollisionScoreTest, TheScoreGrowsByWholePoints)
{
    // The points added are ten times the whole part of the damage: 4 and 4.9 both add 40, 0.5 adds
    // nothing, and a negative damage never lowers the score.
    EXPECT_EQ(140.0f, CollisionScore::scoreAfter(100, 4));
    EXPECT_EQ(140.0f, CollisionScore::scoreAfter(100, 4.9f));
    EXPECT_EQ(100.0f, CollisionScore::scoreAfter(100, 0.5f));
    EXPECT_EQ(100.0f, CollisionScore::scoreAfter(100, 0));
    EXPECT_EQ(100.0f, CollisionScore::scoreAfter(100, -3));
}

TEST(CollisionScoreTest, ABlockHitByAProjectile)
{
    struct Case
    {
        const char* what;
        CollisionScore::Block block;
        float damage, mass, velocityMultiplier;
        bool legacy;
        bool changed;
        float newStrength;
        bool destroyed;
        float result;
        bool slowed;
        float speedFactor;
    };
    // The damage above the defence comes off the strength and is the result: 10 - (5 - 1) = 6,
    // result 4. At or below the defence the result is that difference, here 5 - 7 = -2, and
    // nothing changes. A broken block caps the result at its strength (3) and scales the
    // projectile's speed by a factor never above 1: 0.4, halved to 0.2 by a multiplier of 0.5. By
    // the older rule the factor depends on the mass: 0.7 at 10, and at mass 2 it reaches the cap
    // of 1.
    const Case cases[] = {
        {"strength left", block(true, 10, 1), 5, 2, 1, false, true, 6, false, 4, false, 1},
        {"not above the defence", block(true, 10, 7), 5, 2, 1, false, false, 0, false, -2, false, 1},
        {"no strength", block(false, 0, 0), 5, 2, 1, false, false, 0, false, 0, false, 1},
        {"broken", block(true, 3, 0), 5, 2, 1, false, true, -2, true, 3, true, 0.4f},
        {"broken, slowed further by the material", block(true, 3, 0), 5, 2, 0.5f, false, true, -2, true, 3, true, 0.2f},
        {"broken, never sped up", block(true, 1, 0), 5, 2, 4, false, true, -4, true, 1, true, 1},
        {"broken, the older rule", block(true, 3, 0), 5, 10, 1, true, true, -2, true, 3, true, 0.7f},
        {"broken, the older rule at most 1", block(true, 3, 0), 5, 2, 1, true, true, -2, true, 3, true, 1},
        {"no damage yet broken by a negative defence", block(true, 1, -1), 0, 2, 1, false, true, 0, true, 1, false, 1},
        {"a massless projectile, the older rule", block(true, 1, -3), 0, 0, 1, true, true, -2, true, 1, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CollisionScore::ProjectileHit hit =
            CollisionScore::hitByProjectile(c.block, c.damage, c.mass, c.velocityMultiplier, c.legacy);
        EXPECT_EQ(c.changed, hit.changed);
        if (c.changed)
        {
            EXPECT_FLOAT_EQ(c.newStrength, hit.newStrength);
        }
        EXPECT_EQ(c.destroyed, hit.destroyed);
        EXPECT_FLOAT_EQ(c.result, hit.result);
        EXPECT_EQ(c.slowed, hit.slowed);
        // speedFactor is checked only when the projectile was slowed. The two cases with zero
        // damage break the block through a non-positive defence, yet do not slow the projectile.
        if (c.slowed)
        {
            EXPECT_FLOAT_EQ(c.speedFactor, hit.speedFactor);
        }
    }
}

} // namespace
