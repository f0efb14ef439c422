// The Box2D build has the tolerances the game's levels were tuned with and a
// run-time maximum translation per step.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

namespace
{

float distanceAfterOneStep(float speed)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = false;
    def.linearVelocity.Set(speed, 0.0f);
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1.0f);
    world.Step(1.0f / 60.0f, 8, 3);
    return body->GetPosition().x;
}

struct MaxTranslationReset
{
    ~MaxTranslationReset()
    {
        b2_maxTranslation = 2.0f;
        b2_maxTranslationSquared = 4.0f;
    }
};

} // namespace

TEST(Box2DConfig, TunedConstants)
{
    EXPECT_FLOAT_EQ(0.05f, b2_linearSlop);
    EXPECT_FLOAT_EQ(0.1f, b2_linearSleepTolerance);
    EXPECT_FLOAT_EQ(0.25f, b2_timeToSleep);
    EXPECT_FLOAT_EQ(2.0f * b2_linearSlop, b2_polygonRadius);
    EXPECT_FLOAT_EQ(2.0f, b2_maxTranslation);
    EXPECT_FLOAT_EQ(4.0f, b2_maxTranslationSquared);
}

TEST(Box2DConfig, FastBodyMovesExactlyTheMaximumTranslationPerStep)
{
    MaxTranslationReset reset;
    // 6000 units/s for 1/60 s would be 100 units; the step clamps it to 2.
    EXPECT_NEAR(2.0f, distanceAfterOneStep(6000.0f), 1e-4f);

    b2_maxTranslation = 10.0f;
    b2_maxTranslationSquared = 100.0f;
    EXPECT_NEAR(10.0f, distanceAfterOneStep(6000.0f), 1e-3f);

    // Below the limit nothing is clamped.
    EXPECT_NEAR(1.0f, distanceAfterOneStep(60.0f), 1e-4f);
}
