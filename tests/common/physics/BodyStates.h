// Test helper of the physics tests: the state of every body of a world, in
// the world's order, for comparing two runs bit for bit.
#ifndef TESTS_COMMON_PHYSICS_BODYSTATES_H
#define TESTS_COMMON_PHYSICS_BODYSTATES_H

#include <box2d/box2d.h>

#include <vector>

namespace test
{

// Position, angle and horizontal speed of each body.
inline std::vector<float> bodyStates(const b2World& world)
{
    std::vector<float> state;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    {
        state.push_back(b->GetPosition().x);
        state.push_back(b->GetPosition().y);
        state.push_back(b->GetAngle());
        state.push_back(b->GetLinearVelocity().x);
    }
    return state;
}

} // namespace test

#endif
