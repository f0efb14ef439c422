// What a physics world is doing, told the same way for every engine of the
// physics bench: the touching contacts, the islands (dynamic bodies joined
// by touching contacts; a static body joins nothing, as in the solver) and
// the awake dynamic bodies; and a digest of every body's position, angle and
// velocities, which two runs of the same scene share only when their
// trajectories are the same bit for bit.
#ifndef BENCH_PHYSICSCOUNTS_H
#define BENCH_PHYSICSCOUNTS_H

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench
{

// The steps at which the scene's work is told, besides its last.
const int COUNTED_STEPS[] = {60, 300};

inline bool isCountedStep(int step, int lastStep)
{
    return step == COUNTED_STEPS[0] || step == COUNTED_STEPS[1] || step == lastStep;
}

// "step=<n> contacts=<c> islands=<i> awake=<a>".
inline std::string countsOf(b2World& world, int step)
{
    std::unordered_map<const b2Body*, int> index;
    std::vector<int> parent;
    int awake = 0;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext())
    {
        if (body->GetType() != b2_dynamicBody)
            continue;
        index[body] = static_cast<int>(parent.size());
        parent.push_back(static_cast<int>(parent.size()));
        awake += body->IsAwake() ? 1 : 0;
    }
    auto root = [&](int i)
    {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    int touching = 0;
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext())
    {
        if (!contact->IsTouching())
            continue;
        ++touching;
        const auto a = index.find(contact->GetFixtureA()->GetBody());
        const auto b = index.find(contact->GetFixtureB()->GetBody());
        if (a != index.end() && b != index.end())
            parent[root(a->second)] = root(b->second);
    }
    int islands = 0;
    for (int i = 0; i < static_cast<int>(parent.size()); ++i)
        islands += root(i) == i ? 1 : 0;
    char text[128];
    std::snprintf(text, sizeof(text), "step=%d contacts=%d islands=%d awake=%d", step, touching, islands, awake);
    return text;
}

// FNV-1a over the bits of every body's state, in the world's body order.
inline uint64_t stateDigest(b2World& world)
{
    uint64_t digest = 14695981039346656037ull;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext())
    {
        const float values[] = {body->GetPosition().x,       body->GetPosition().y,       body->GetAngle(),
                                body->GetLinearVelocity().x, body->GetLinearVelocity().y, body->GetAngularVelocity()};
        unsigned char bytes[sizeof(values)];
        std::memcpy(bytes, values, sizeof(values));
        for (unsigned char byte : bytes)
            digest = (digest ^ byte) * 1099511628211ull;
    }
    return digest;
}

} // namespace bench

#endif
