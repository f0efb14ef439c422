// A projectile's contact with a block as the physics scene hands it to its
// scorer (ContactScorer.h): the two bodies, the projectile's velocity and
// mass, and the one change the scorer may make, breaking through.
#ifndef COMMON_PHYSICS_PROJECTILECONTACT_H
#define COMMON_PHYSICS_PROJECTILECONTACT_H

#include "PhysicsBody.h"

#include <box2d/box2d.h>

class ProjectileContact
{
public:
    ProjectileContact(b2Contact* contact, PhysicsBody& projectile, PhysicsBody& block) :
        m_contact(contact), m_projectile(projectile), m_block(block)
    {
    }

    PhysicsBody& getProjectile() const { return m_projectile; }
    PhysicsBody& getBlock() const { return m_block; }
    math::float2 getVelocity() const { return m_projectile.getVelocity(); }
    float getMass() const { return m_projectile.body->GetMass(); }

    // The projectile passes through the broken block for this step, keeping
    // speedFactor of its velocity: at once, or (whenLater) once the step has
    // ended, as the solver would otherwise undo it.
    void breakThrough(bool slowed, float speedFactor, bool whenLater);

private:
    b2Contact* m_contact;
    PhysicsBody& m_projectile;
    PhysicsBody& m_block;
};

#endif
