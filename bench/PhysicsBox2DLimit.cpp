// The physics bench's limit: the engine's physics scene on the bare physics
// library the engine links, with the engine's constants (its build of the
// library) and the body definitions its box entry makes, stepped as the
// engine steps it (1/30 s, 10 velocity and 10 position iterations), with no
// scripts, no contact callbacks and no drawing. Run by bench_physics as a
// child; SCALE, BODIES and STEPS as for the scene. Prints the counts of
// bench/PhysicsCounts.h at the counted steps, the time per step and the
// digest of the last state, which the engine's run of the scene must share.
// The steps are timed in the thread's processor time, as the engine's are.
#include "PhysicsCounts.h"

#include <box2d/box2d.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{

double threadMillis()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

float fromEnvironment(const char* name, float fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? static_cast<float>(std::atof(text)) : fallback;
}

// As the engine's box entry: a box of the given size on a body of angular
// damping 1, dynamic unless its density is 0.
void createBox(b2World& world, float x, float y, float width, float height, float density, float friction)
{
    b2BodyDef definition;
    definition.type = density != 0 ? b2_dynamicBody : b2_staticBody;
    definition.position.Set(x, y);
    definition.angularDamping = 1.0f;
    b2Body* body = world.CreateBody(&definition);
    b2PolygonShape box;
    box.SetAsBox(width / 2, height / 2);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = density;
    fixture.friction = friction;
    fixture.restitution = 0;
    body->CreateFixture(&fixture);
}

} // namespace

int main()
{
    // The scene's numbers as its script computes them (Lua numbers are
    // floats in the engine).
    const float k = fromEnvironment("SCALE", 1);
    const int wanted = static_cast<int>(fromEnvironment("BODIES", 1000));
    const int steps = static_cast<int>(fromEnvironment("STEPS", 600));
    const float step = 1.0f / 30.0f;

    b2World world(b2Vec2(0, 20));
    world.SetAllowSleeping(true);
    world.SetGravity(b2Vec2(0, 10 * k));
    createBox(world, 0, 0.5f * k, 200 * k, k, 0, 0.2f);
    const int rows = static_cast<int>(std::floor((std::sqrt(8.0f * wanted + 1) - 1) / 2));
    int bodies = 0;
    for (int row = 0; row < rows; ++row)
    {
        for (int i = 0; i < rows - row && bodies < wanted; ++i)
        {
            ++bodies;
            const float x = (static_cast<float>(i) - static_cast<float>(rows - row) / 2) * 1.05f * k;
            const float y = (-0.5f - static_cast<float>(row)) * k;
            createBox(world, x, y, k, k, 1, 0.2f);
        }
    }

    double stepping = 0;
    std::vector<std::string> counts;
    for (int n = 1; n <= steps; ++n)
    {
        const double began = threadMillis();
        world.Step(step, 10, 10);
        stepping += threadMillis() - began;
        if (bench::isCountedStep(n, steps))
            counts.push_back(bench::countsOf(world, n));
    }
    for (const std::string& line : counts)
        std::printf("box2d physics counts %s\n", line.c_str());
    std::printf("box2d physics bodies=%d steps=%d ms_per_step=%.4f state=%016" PRIx64 "\n", bodies, steps,
                stepping / steps, bench::stateDigest(world));
    return 0;
}
