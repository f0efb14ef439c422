// What a physics scene tells the game when two named bodies begin to touch,
// as Box2D tells its contact listener: two projectiles met, two blocks met,
// or a projectile hit a block, with the contact's figures. The scorer may
// let a projectile break through the block it hit. It also says which bodies
// are immovable material, which far-layer circles pass through.
//
// A scorer's failure inside the step is held by the scene until the step has
// ended and then rethrown; the step's later contacts are not scored.
#ifndef COMMON_PHYSICS_CONTACTSCORER_H
#define COMMON_PHYSICS_CONTACTSCORER_H

struct PhysicsBody;
// What a projectile's contact with a block offers (ProjectileContact.h).
class ProjectileContact;

class ContactScorer
{
public:
    virtual ~ContactScorer() = default;

    // Whether a contact of the two bodies is scored at all.
    virtual bool scores(const PhysicsBody& a, const PhysicsBody& b) = 0;
    // impact: that of the faster projectile.
    virtual void projectilesMet(PhysicsBody& a, PhysicsBody& b, float impact) = 0;
    // damage: the size of the two blocks' momentum difference, scaled.
    virtual void blocksMet(PhysicsBody& a, PhysicsBody& b, float damage) = 0;
    virtual void projectileHitBlock(ProjectileContact& contact) = 0;
    virtual bool isImmovable(const PhysicsBody& body) = 0;
};

#endif
