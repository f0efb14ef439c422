// The arithmetic of contact scoring, apart from the Lua tables it reads and
// writes: the impact of a projectile, the damage of two blocks meeting, what
// a hit does to one block's strength and the score, and how much of its
// speed a projectile keeps when it breaks through a block.
#ifndef COMMON_COLLISIONSCORE_H
#define COMMON_COLLISIONSCORE_H

#include <math/float2.h>

class CollisionScore
{
public:
    static constexpr float IMPACT_DIVISOR = 10.0f;
    static constexpr float BLOCK_DAMAGE_FACTOR = 0.1f;
    static constexpr float SCORE_MULTIPLIER = 10.0f;
    static constexpr float LEGACY_SPEED_FACTOR = 1.75f;

    // What a block's Lua table says about it.
    struct Block
    {
        // Only a block with a number "strength" takes damage.
        bool hasStrength = false;
        float strength = 0;
        float defence = 0;
    };

    // What one hit did to a block.
    struct BlockHit
    {
        // The defence held: nothing changed.
        bool resisted = false;
        // "strength" is to be written back as newStrength.
        bool changed = false;
        float newStrength = 0;
        // Broken: the block goes into "deadBlocks".
        bool destroyed = false;
        // Added to the contact's score total.
        float score = 0;
    };

    // What a projectile did to a block, and to its own speed.
    struct ProjectileHit
    {
        bool changed = false;
        float newStrength = 0;
        bool destroyed = false;
        // The fourth argument of "projectileCollision", before flooring.
        float result = 0;
        // Whether the projectile's velocity is scaled by speedFactor (never
        // above 1); false also when there is no finite factor.
        bool slowed = false;
        float speedFactor = 1;
    };

    // Speed times mass over the divisor.
    static float impact(const math::float2& velocity, float mass);
    // The size of the momentum difference, scaled down for blocks.
    static float blockDamage(float massA, const math::float2& velocityA, float massB, const math::float2& velocityB);
    // A block against a block, at damage D. A block without strength does not
    // resist and adds nothing; one already broken adds nothing either.
    static BlockHit hitBlock(const Block& block, float damage);
    // The score after a contact whose hits added total (nothing when total is
    // not above 0): whole points times the multiplier.
    static float scoreAfter(float score, float total);
    // A projectile of the mass at damage D against a block. legacy picks the
    // older rule, which scales the speed by what is left of the overshoot.
    static ProjectileHit hitByProjectile(const Block& block, float damage, float projectileMass,
                                         float velocityMultiplier, bool legacy);
};

#endif
