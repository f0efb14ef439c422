// The frame's side of a bare physics scene: the fixed steps a frame's time
// brings, the interpolation between the last two snapshots (also across the
// half turn), and the account of the motion: the scene's flags by their
// thresholds, which bodies have left the level, how loud each would roll.
#include "physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace test
{
namespace
{

class CountingListener : public PhysicsSceneListener
{
public:
    int steps = 0;
    void beforeStep() override { ++steps; }
};

class PhysicsSceneMotionTest : public ::testing::Test
{
protected:
    CountingListener listener;
    PhysicsScene scene{&listener};

    void SetUp() override { scene.setGravity(0, 0); }

    PhysicsBody* circle(const char* name, float x, float y, float radius = 0.5f, bool projectile = false)
    {
        BodyDefinition definition;
        definition.name = name;
        definition.shape = BodyDefinition::CIRCLE;
        definition.x = x;
        definition.y = y;
        definition.radius = radius;
        definition.density = 1;
        definition.projectile = projectile;
        return scene.createBody(definition);
    }

    // A frame as the host runs it, up to the account.
    void frame(float dt)
    {
        scene.advance(dt);
        scene.clearForces();
        scene.interpolate(dt);
    }

    // The frame's account, with the motion of the named body.
    FrameMotion report(const char* name, BodyMotion* motion)
    {
        return scene.reportMotion(
            [&](PhysicsBody& body, const BodyMotion& told)
            {
                if (body.name == name)
                    *motion = told;
            });
    }
};

TEST_F(PhysicsSceneMotionTest, HundredthsStepInTheFourthAndSeventhFrameAndInterpolateBetween)
{
    PhysicsBody* ball = circle("ball", 0, 0);
    scene.setVelocity("ball", math::float2(3, 0));
    // At 3 units/s the body is at 0.1 after the first step and 0.2 after the second.
    const float expectedX[] = {0, 0, 0, 0.02f, 0.05f, 0.08f, 0.11f};
    const int expectedSteps[] = {0, 0, 0, 1, 1, 1, 2};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i + 1);
        frame(0.01f);
        EXPECT_EQ(expectedSteps[i], listener.steps);
        EXPECT_NEAR(expectedX[i], ball->x, 2e-4);
    }
}

TEST_F(PhysicsSceneMotionTest, AnglesInterpolateAcrossTheHalfTurn)
{
    PhysicsBody* wheel = circle("wheel", 0, 0);
    wheel->body->SetAngularDamping(0);
    scene.turnBody("wheel", 3.0f);
    scene.setAngularVelocity("wheel", 3.0f);
    frame(0.05f);        // one step: 3.1
    frame(1.0f / 30.0f); // one step: 3.2, stored as -3.083; halfway between them
    EXPECT_NEAR(-3.1332f, wheel->angle, 2e-3);
}

TEST_F(PhysicsSceneMotionTest, TheScenesFlagsByTheirThresholds)
{
    struct Case
    {
        const char* what;
        float angularVelocity;
        math::float2 velocity;
        bool projectile, jointed;
        bool moving, aboveTolerance;
    };
    const Case cases[] = {
        {"turning forwards slowly", 0.2f, math::float2(0, 0), false, false, true, false},
        {"turning backwards slowly does not count", -0.2f, math::float2(0, 0), false, false, false, false},
        {"turning on a joint does not count", 0.2f, math::float2(0, 0), false, true, false, false},
        {"drifting", 0, math::float2(0, 0.1f), false, false, false, true},
        {"a projectile drifting is settled", 0, math::float2(0, 0.1f), true, false, false, false},
        {"drifting on a joint is settled", 0, math::float2(0, 0.1f), false, true, false, false},
        {"fast", 0, math::float2(0, 4), false, false, true, true},
        {"a projectile fast", 0, math::float2(0, 4), true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene.removeAll();
        circle("block", 0, 0, 0.5f, c.projectile);
        if (c.jointed)
        {
            // A rope from a fixed point along x: motion along y stays free.
            BodyDefinition anchor;
            anchor.name = "anchor";
            anchor.x = 5;
            scene.createBody(anchor);
            JointDefinition rope = JointDefinition::of(PhysicsJoint::DISTANCE);
            rope.name = "rope";
            rope.end1 = "anchor";
            rope.end2 = "block";
            rope.frequency = 0;
            scene.createJoint(rope);
        }
        scene.setAngularVelocity("block", c.angularVelocity);
        scene.setVelocity("block", c.velocity);
        frame(0.04f);
        BodyMotion motion;
        FrameMotion flags = report("block", &motion);
        EXPECT_EQ(c.moving, flags.movingObjects);
        EXPECT_EQ(c.aboveTolerance, flags.movingAboveTolerance);
        EXPECT_TRUE(flags.awakeObjects);
        EXPECT_TRUE(motion.awake);
        EXPECT_TRUE(motion.movingOn);
    }
}

// A body that has just gone to sleep still moves on in the report after:
// its last place and speed are told once more, then no longer.
TEST_F(PhysicsSceneMotionTest, ABodyGoneToSleepMovesOnForOneReportMore)
{
    PhysicsBody* ball = circle("ball", 0, 0);
    scene.setVelocity("ball", math::float2(3, 0));
    frame(0.04f);
    BodyMotion motion;
    EXPECT_TRUE(report("ball", &motion).awakeObjects);
    EXPECT_TRUE(motion.awake);
    EXPECT_TRUE(motion.movingOn);

    ball->body->SetAwake(false);
    const bool expected[] = {true, false};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i == 0 ? "the first report asleep" : "the second report asleep");
        FrameMotion flags = report("ball", &motion);
        EXPECT_FALSE(motion.awake);
        EXPECT_EQ(expected[i], motion.movingOn);
        EXPECT_EQ(expected[i], flags.awakeObjects);
    }
}

TEST_F(PhysicsSceneMotionTest, ABodyWithMassBelowTheDepthOrBeyondTheLimitsHasLeftTheLevel)
{
    scene.setLevelLimits(-10.9f, 10.9f);
    struct Case
    {
        const char* what;
        float x, y;
        float density;
        bool frozen;
    };
    // Each moves down at 3 units/s for three steps: 0.3 further.
    const Case cases[] = {
        {"falling below the depth", 0, 19.9f, 1, true}, {"above the depth", 0, 19.5f, 1, false},
        {"beyond the right limit", 10.5f, 0, 1, true},  {"at the right limit", 10, 0, 1, false},
        {"beyond the left limit", -10.5f, 0, 1, true},  {"a static body below the depth", 0, 25, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene.removeAll();
        BodyDefinition definition;
        definition.name = "body";
        definition.x = c.x;
        definition.y = c.y;
        definition.density = c.density;
        scene.createBody(definition);
        scene.setVelocity("body", math::float2(0, 3));
        frame(0.1f);
        BodyMotion motion;
        report("body", &motion);
        EXPECT_TRUE(motion.movingOn);
        EXPECT_EQ(c.frozen, motion.frozen);
    }
}

TEST_F(PhysicsSceneMotionTest, ARollingBodyIsAsLoudAsItsMassSpinAndRadius)
{
    struct Case
    {
        const char* what;
        BodyDefinition::Shape shape;
        float radius, spin;
        bool projectile;
        float loudness; // below 0: its mass, spin and radius -1 over 400
    };
    const Case cases[] = {
        {"a circle", BodyDefinition::CIRCLE, 2, 10, false, 1},
        {"turning the other way", BodyDefinition::CIRCLE, 2, -10, false, 1},
        {"at most 1", BodyDefinition::CIRCLE, 4, 100, false, 1},
        {"a projectile", BodyDefinition::CIRCLE, 2, 10, true, 0},
        {"a box has no radius", BodyDefinition::BOX, 2, 10, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene.removeAll();
        BodyDefinition definition;
        definition.name = "roller";
        definition.shape = c.shape;
        definition.radius = c.radius;
        definition.density = 1;
        definition.projectile = c.projectile;
        PhysicsBody* roller = scene.createBody(definition);
        scene.setAngularVelocity("roller", c.spin);
        frame(0.04f);
        BodyMotion motion;
        report("roller", &motion);
        float rule = std::fmin(1.0f, roller->getMass() * std::fabs(roller->body->GetAngularVelocity()) *
                                         roller->radius / 400.0f);
        EXPECT_NEAR(c.loudness == 0 ? 0.0f : rule, motion.rollingVolume, 1e-6);
        if (c.loudness != 0)
        {
            EXPECT_EQ(c.loudness > 0, motion.rollingVolume > 0.3f);
            EXPECT_EQ(c.loudness < 0, motion.rollingVolume < 0);
        }
    }
}

} // namespace
} // namespace test
