// The rules of the physics scene on a bare PhysicsScene, without a script
// host: sleep and wake, type changes, the translation limit, the changes
// that wait for the step and their order, repeatable runs and joint limits.
#include "physics/PhysicsScene.h"
#include "BodyStates.h"

#include <lang/Exception.h>
#include <lang/Format.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test
{
namespace
{

// A scorer that notes what it is told and runs a test's action inside the step.
class NotingScorer : public ContactScorer
{
public:
    // Gathers one "what first second;" entry per callback, in the order the callbacks came.
    std::string told;
    // An action to run during the step. It runs at most once, at the first callback after it is
    // set.
    std::function<void()> inside;

    // Every pair scores, so every contact reaches the callbacks below.
    bool scores(const PhysicsBody&, const PhysicsBody&) override { return true; }
    void projectilesMet(PhysicsBody& a, PhysicsBody& b, float) override { note("projectiles", a, b); }
    void blocksMet(PhysicsBody& a, PhysicsBody& b, float) override { note("blocks", a, b); }
    void projectileHitBlock(ProjectileContact& contact) override
    {
        note("hit", contact.getProjectile(), contact.getBlock());
    }
    // No body counts as immovable for this scorer.
    bool isImmovable(const PhysicsBody&) override { return false; }

private:
    // The action is swapped out before it runs, so it runs only once. A callback it triggers, or
    // an exception it throws, cannot run it again, and a later step finds inside empty.
    void note(const char* what, const PhysicsBody& a, const PhysicsBody& b)
    {
        told += std::string(what) + " " + a.name.c_str() + " " + b.name.c_str() + ";";
        if (inside)
        {
            std::function<void()> action;
            action.swap(inside);
            action();
        }
    }
};

// Gathers the moves, turns and joint removals the scene reports, in order, to show what happened
// and when.
class NotingListener : public PhysicsSceneListener
{
public:
    std::string heard;
    void bodyMoved(PhysicsBody& body) override { heard += std::string("moved ") + body.name.c_str() + ";"; }
    void bodyTurned(PhysicsBody& body) override { heard += std::string("turned ") + body.name.c_str() + ";"; }
    void jointRemoved(const lang::String& name) override { heard += std::string("joint ") + name.c_str() + ";"; }
};

// The scorer and listener are declared before the scene, so they are built first and destroyed
// after it, and the pointers the scene holds stay valid for its whole life.
class PhysicsSceneTest : public ::testing::Test
{
protected:
    NotingScorer scorer;
    NotingListener listener;
    std::unique_ptr<PhysicsScene> scene{new PhysicsScene(&listener, &scorer)};

    // A box with friction 1. Some tests pass density 0 for a ground body that stays put.
    PhysicsBody* box(const char* name, float x, float y, float width, float height, float density)
    {
        BodyDefinition definition;
        definition.name = name;
        definition.x = x;
        definition.y = y;
        definition.width = width;
        definition.height = height;
        definition.density = density;
        definition.friction = 1;
        return scene->createBody(definition);
    }

    PhysicsBody* circle(const char* name, float x, float y, float radius, bool projectile)
    {
        BodyDefinition definition;
        definition.name = name;
        definition.shape = BodyDefinition::CIRCLE;
        definition.x = x;
        definition.y = y;
        definition.radius = radius;
        definition.density = 1;
        definition.friction = 0.5f;
        definition.projectile = projectile;
        return scene->createBody(definition);
    }

    // Builds a joint of the given kind between two named bodies, leaving every other setting at
    // its default.
    static JointDefinition jointOf(int kind, const char* name, const char* end1, const char* end2)
    {
        JointDefinition definition = JointDefinition::of(kind);
        definition.name = name;
        definition.end1 = end1;
        definition.end2 = end2;
        return definition;
    }

    // Calls advance only, unlike the runs compared bit for bit, which also clear forces and
    // interpolate after each step.
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            scene->advance(PhysicsScene::STEP);
    }

    // Null when no body of that name exists, so tests can check that a body is gone.
    b2Body* body(const char* name)
    {
        PhysicsBody* record = scene->findBody(name);
        return record ? record->body : nullptr;
    }

    // A hinge's or slider's lower and upper limit.
    static std::pair<float, float> limitsOf(const b2Joint* joint)
    {
        if (joint->GetType() == e_revoluteJoint)
        {
            const b2RevoluteJoint* hinge = static_cast<const b2RevoluteJoint*>(joint);
            return std::make_pair(hinge->GetLowerLimit(), hinge->GetUpperLimit());
        }
        const b2PrismaticJoint* slider = static_cast<const b2PrismaticJoint*>(joint);
        return std::make_pair(slider->GetLowerLimit(), slider->GetUpperLimit());
    }
};

TEST_F(PhysicsSceneTest, TheDefinitionsShapeDecidesTheProjectileRules)
{
    // With no gravity, any velocity after the step comes only from the pending velocity set below.
    scene->setGravity(0, 0);
    struct Case
    {
        const char* name;
        BodyDefinition::Shape shape;
        bool projectile;
        float zOrder;
        float angularDamping;
        bool waitsForVelocity, collides, farLayer;
        float radius;
    };
    // Made in this order: the projectile list keeps creation order.
    const Case cases[] = {
        {"box shot", BodyDefinition::BOX, true, 999, 1, false, false, false, -1},
        {"circle shot", BodyDefinition::CIRCLE, true, 999.5f, 2, true, true, true, 0.5f},
        {"polygon shot", BodyDefinition::POLYGON, true, 0, 2, false, false, false, -1},
        {"circle", BodyDefinition::CIRCLE, false, 998.9f, 1, false, true, false, 0.5f},
        {"second circle shot", BodyDefinition::CIRCLE, true, 0, 2, true, true, false, 0.5f},
        {"circle far beyond the far layer", BodyDefinition::CIRCLE, false, 1999, 1, false, true, false, 0.5f},
    };
    // Every definition gets the triangle's points, but only the polygon shape uses them. Every
    // definition says collides is false, and the table expects circles to collide anyway, because
    // the shape decides.
    for (const Case& c : cases)
    {
        BodyDefinition definition;
        definition.name = c.name;
        definition.shape = c.shape;
        definition.density = 1;
        definition.collides = false;
        definition.projectile = c.projectile;
        definition.zOrder = c.zOrder;
        definition.vertices.add(math::float2(0, 0));
        definition.vertices.add(math::float2(1, 0));
        definition.vertices.add(math::float2(0, 1));
        // The pointer difference is the case's index, so the bodies stand at x 0, 3, 6, 9, 12 and
        // 15, apart from one another.
        definition.x = 3.0f * (&c - cases);
        definition.y = 2;
        scene->createBody(definition);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsBody* record = scene->findBody(c.name);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.angularDamping, record->body->GetAngularDamping());
        EXPECT_EQ(c.projectile, record->isProjectile);
        EXPECT_EQ(c.collides, record->collides);
        EXPECT_EQ(c.farLayer, record->farLayer);
        EXPECT_EQ(c.radius, record->radius);
        // The fixture's user data points back to the scene's own record of the body.
        EXPECT_EQ(record, reinterpret_cast<PhysicsBody*>(record->body->GetFixtureList()->GetUserData().pointer));
        EXPECT_EQ(b2_dynamicBody, record->body->GetType());
        EXPECT_EQ(0.0f, record->body->GetLinearDamping());
        // Placed where defined, also in both snapshots.
        const float x = 3.0f * (&c - cases);
        EXPECT_EQ(b2Vec2(x, 2), record->body->GetPosition());
        for (const PhysicsBody::Snapshot& snapshot : record->snapshots)
            EXPECT_TRUE(snapshot.x == x && snapshot.y == 2 && snapshot.angle == 0);
        EXPECT_TRUE(record->x == x && record->y == 2);
        // A pending velocity is set by hand. After one step, only the cases marked
        // waitsForVelocity have cleared the flag and moved at 5; the others keep the flag set and
        // stay still.
        record->storedVelocity = b2Vec2(5, 0);
        record->velocityPending = true;
    }
    steps(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsBody* record = scene->findBody(c.name);
        EXPECT_EQ(c.waitsForVelocity, !record->velocityPending);
        EXPECT_EQ(c.waitsForVelocity ? 5.0f : 0.0f, record->body->GetLinearVelocity().x);
    }
}

// "old" exists before each case, so each refusal must leave that body in place.
TEST_F(PhysicsSceneTest, PolygonsTakeThreeToEightPointsSpanningAnArea)
{
    box("old", 0, 0, 1, 1, 1);
    struct Case
    {
        const char* what;
        std::vector<math::float2> points;
        const char* refusal; // null: made
    };
    // Nine and eight points spread evenly on the unit circle: 0.69813 is about 2π/9 and 0.78540
    // about 2π/8.
    std::vector<math::float2> nine, eight;
    for (int i = 0; i < 9; ++i)
        nine.push_back(math::float2(std::cos(i * 0.69813f), std::sin(i * 0.69813f)));
    for (int i = 0; i < 8; ++i)
        eight.push_back(math::float2(std::cos(i * 0.78540f), std::sin(i * 0.78540f)));
    const Case cases[] = {
        {"nine", nine, "createPolygon: body \"old\" has 9 vertices; a polygon takes 3 to 8"},
        {"two", {{0, 0}, {1, 1}}, "createPolygon: body \"old\" has 2 vertices; a polygon takes 3 to 8"},
        {"three in a line", {{0, 0}, {1, 1}, {2, 2}}, "createPolygon: the vertices of body \"old\" span no area"},
        {"two of three one point",
         {{0, 0}, {1, 0}, {1, 0.01f}},
         "createPolygon: the vertices of body \"old\" span no area"},
        {"four, two left once welded",
         {{0, 0}, {1, 0}, {0.01f, 0}, {1, 0.01f}},
         "createPolygon: the vertices of body \"old\" span no area"},
        {"clockwise", {{0, 0}, {0, 2}, {2, 0}}, nullptr},
        {"eight", eight, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BodyDefinition definition;
        definition.name = "old";
        definition.shape = BodyDefinition::POLYGON;
        definition.density = 1;
        for (const math::float2& point : c.points)
            definition.vertices.add(point);
        // A valid case replaces "old" with a polygon; a box named "old" is then made again for the
        // next case. The body counts of 1 show that creating under a taken name replaces the old
        // body.
        if (!c.refusal)
        {
            EXPECT_NE(nullptr, scene->createBody(definition));
            EXPECT_EQ(b2Shape::e_polygon, body("old")->GetFixtureList()->GetType());
            box("old", 0, 0, 1, 1, 1);
            continue;
        }
        // The record is kept so the test can prove that the refused call neither replaced nor
        // removed it.
        PhysicsBody* before = scene->findBody("old");
        try
        {
            scene->createBody(definition);
            ADD_FAILURE() << "made";
        }
        catch (const lang::Exception& e)
        {
            EXPECT_EQ(c.refusal, std::string(e.getMessage().toString().c_str()));
        }
        EXPECT_EQ(before, scene->findBody("old")) << "the old body stays";
        EXPECT_EQ(1, scene->getWorld()->GetBodyCount());
    }
}

// A static body alone stays awake; under a settled box it sleeps with it,
// and what lands on the box wakes both. The frame's account counts a body
// for one report more after it fell asleep.
TEST_F(PhysicsSceneTest, BodiesAtRestSleepAndWhatLandsOnThemWakesThem)
{
    // Only the report's count of awake objects matters here, so the per-body callback does
    // nothing.
    auto awakeObjects = [&] { return scene->reportMotion([](PhysicsBody&, const BodyMotion&) {}).awakeObjects; };
    box("ground", 0, 10, 20, 1, 0);
    // Sixty steps alone do not put the ground to sleep.
    steps(60);
    EXPECT_TRUE(body("ground")->IsAwake()) << "alone";
    EXPECT_TRUE(awakeObjects());

    box("box", 0, 9, 1, 1, 1);
    steps(90);
    EXPECT_FALSE(body("box")->IsAwake()) << "settled on the ground";
    EXPECT_FALSE(body("ground")->IsAwake()) << "under a settled box";
    // The first report after the bodies fell asleep still counts them; the next one does not.
    EXPECT_TRUE(awakeObjects()) << "awake at the last report";
    EXPECT_FALSE(awakeObjects());

    // Dropped from y 5 onto the box resting near y 9.
    box("drop", 0, 5, 1, 1, 1);
    steps(1);
    EXPECT_FALSE(body("box")->IsAwake()) << "before the drop arrives";
    int woken = 0;
    // The loop counts from 2 because one step has already run; woken holds the step at which both
    // bodies were first seen awake.
    for (int i = 2; i <= 60 && !woken; ++i)
    {
        steps(1);
        if (body("box")->IsAwake() && body("ground")->IsAwake())
            woken = i;
    }
    // The drop falls about 14 steps before it lands.
    EXPECT_GT(woken, 10) << "the drop landed on them";
}

TEST_F(PhysicsSceneTest, ATypeChangeUnderARestingBoxKeepsItsContact)
{
    box("ground", 0, 10, 20, 1, 0);
    box("box", 0, 9, 1, 1, 1);
    steps(10);
    // The ground-box contact was scored once while the box settled.
    ASSERT_EQ("blocks ground box;", scorer.told);
    scene->setBodyDynamic("ground", true);
    EXPECT_EQ(b2_dynamicBody, body("ground")->GetType());
    steps(3);
    scene->setBodyDynamic("ground", false);
    // The box is turned static and back to dynamic at once, with no step between the two changes.
    scene->setBodyDynamic("box", false);
    scene->setBodyDynamic("box", true);
    steps(3);
    // The box still rests on the ground: the contact begun once is not begun again.
    EXPECT_EQ("blocks ground box;", scorer.told);
    // The box stayed on the ground through both changes of type.
    EXPECT_NEAR(9.0f, body("box")->GetPosition().y, 0.2f);
}

TEST_F(PhysicsSceneTest, TheTranslationPerStepIsTheScenesOwn)
{
    scene->setGravity(0, 0);
    // One circle with no gravity, so the limit alone decides how far it moves in one step.
    circle("shot", 0, 0, 0.5f, false);
    struct Case
    {
        float limit;
        float expected;
    };
    // 150 per second is 5 per step: cut to the limit, or kept below it.
    const Case cases[] = {{PhysicsScene::DEFAULT_MAX_TRANSLATION, 2.0f}, {10.0f, 5.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        scene->setMaxTranslation(c.limit);
        // Each case starts back at the origin, so the distance moved is the position after one
        // step.
        scene->moveBody("shot", 0, 0);
        body("shot")->SetLinearVelocity(b2Vec2(150, 0));
        steps(1);
        EXPECT_NEAR(c.expected, body("shot")->GetPosition().x, 1e-5f);
        // Other worlds of the process keep Box2D's own setting.
        EXPECT_EQ(2.0f, b2_maxTranslation);
        EXPECT_EQ(4.0f, b2_maxTranslationSquared);
    }
}

TEST_F(PhysicsSceneTest, InsideTheStepCreatingFailsAndChangesWaitInCallOrder)
{
    box("ground", 0, 10, 20, 1, 0);
    // At y 9.4 the box starts slightly above the ground, and landing on it starts a contact, which
    // runs the scorer's inside action during a step.
    box("box", 0, 9.4f, 1, 1, 1);
    box("other", 5, 0, 1, 1, 1);
    box("far", 20, 0, 1, 1, 1);
    scene->createJoint(jointOf(PhysicsJoint::HINGE, "h", "other", "far"));
    std::vector<std::string> failures;
    // Runs inside the world's step. Making a body or joint must fail there, while moves, turns,
    // type changes and removals wait until the step ends.
    scorer.inside = [&]
    {
        BodyDefinition late;
        late.name = "late";
        late.vertices.add(math::float2(0, 0));
        late.vertices.add(math::float2(1, 0));
        late.vertices.add(math::float2(0, 1));
        // Every shape is tried, so each create entry must give its own refusal.
        for (BodyDefinition::Shape shape : {BodyDefinition::BOX, BodyDefinition::CIRCLE, BodyDefinition::POLYGON})
        {
            late.shape = shape;
            try
            {
                scene->createBody(late);
            }
            catch (const lang::Exception& e)
            {
                failures.push_back(e.getMessage().toString().c_str());
            }
        }
        try
        {
            scene->createJoint(jointOf(PhysicsJoint::WELD, "late", "ground", "other"));
        }
        catch (const lang::Exception& e)
        {
            failures.push_back(e.getMessage().toString().c_str());
        }
        // Queued in this order: two moves around a turn. The listener must hear them in the same
        // order after the step.
        scene->moveBody("other", 1, 2);
        scene->turnBody("other", 7);
        scene->moveBody("other", 3, 4);
        scene->setBodyDynamic("other", false);
        scene->destroyJoint("h");
        scene->removeBody("box");
        // The box is moved after its removal was queued, so this move is dropped.
        scene->moveBody("box", 5, 5);
        EXPECT_NE(nullptr, scene->findBody("box")) << "still there inside the step";
        EXPECT_EQ(1, scene->getWorld()->GetJointCount()) << "still there inside the step";
        EXPECT_EQ("", listener.heard) << "nothing moved inside the step";
    };
    // The action runs at the first contact callback within these ten steps.
    steps(10);
    const std::vector<std::string> expected = {
        "createBox: cannot create \"late\" while the physics world steps; create it after the step",
        "createCircle: cannot create \"late\" while the physics world steps; create it after the step",
        "createPolygon: cannot create \"late\" while the physics world steps; create it after the step",
        "createJoint: cannot create \"late\" while the physics world steps; create it after the step",
    };
    EXPECT_EQ(expected, failures);
    EXPECT_EQ(nullptr, scene->findBody("late"));
    EXPECT_EQ(nullptr, scene->findBody("box"));
    // The box moved after its removal is gone: nothing to move.
    EXPECT_EQ("moved other;turned other;moved other;joint h;", listener.heard);
    // The later of the two moves wins.
    EXPECT_EQ(b2Vec2(3, 4), body("other")->GetPosition());
    // The turn to 7 radians comes back as 7 - 2π.
    EXPECT_NEAR(7 - 6.2831855f, body("other")->GetAngle(), 1e-6f);
    EXPECT_EQ(b2_staticBody, body("other")->GetType());
    // Ground, other and far remain; box is gone and late was never made.
    EXPECT_EQ(3, scene->getWorld()->GetBodyCount());
    EXPECT_EQ(0, scene->getWorld()->GetJointCount());
    EXPECT_TRUE(scene->getJoints().isEmpty());
}

TEST_F(PhysicsSceneTest, TheWholeSceneClearedInsideTheStepGoesAfterIt)
{
    box("ground", 0, 10, 20, 1, 0);
    box("box", 0, 9.4f, 1, 1, 1);
    // removeAll during the step only queues the removal; both bodies are still in the world until
    // the step ends.
    scorer.inside = [&]
    {
        scene->removeAll();
        EXPECT_EQ(2, scene->getWorld()->GetBodyCount());
    };
    steps(10);
    EXPECT_EQ(0, scene->getWorld()->GetBodyCount());
    EXPECT_EQ(0, scene->getBodies().size());
}

TEST_F(PhysicsSceneTest, AScorerFailureIsThrownAfterTheChangesThatWaited)
{
    // Two pairs that meet in the same step.
    scene->setGravity(0, 0);
    // Round 2 makes the same names again over the bodies left from round 1, checking that the
    // scene stays usable after a throw.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        box("a", 0, 0, 1, 1, 1);
        box("b", 1.1f, 0, 1, 1, 1);
        box("c", 0, 5, 1, 1, 1);
        box("d", 1.1f, 5, 1, 1, 1);
        // Both a and c meet their neighbours in the same step, giving two contacts within one
        // step.
        scene->setVelocity("a", math::float2(30, 0));
        scene->setVelocity("c", math::float2(30, 0));
        scorer.told.clear();
        scorer.inside = [&]
        {
            // The removal is queued before the throw and must still be carried out once the
            // exception leaves the step.
            scene->removeBody("d");
            throw lang::Exception(lang::Format("scoring failed"));
        };
        EXPECT_THROW(steps(1), lang::Exception);
        EXPECT_FALSE(scene->isStepping());
        EXPECT_EQ(nullptr, scene->findBody("d"));
        // The throw ends scoring after the first contact, so the second is never scored.
        EXPECT_EQ(1, std::count(scorer.told.begin(), scorer.told.end(), ';')) << "the second contact was not scored";
        // Making a body must work again once the failed step is over.
        box("e", 40, 0, 1, 1, 1);
        EXPECT_NE(nullptr, scene->findBody("e"));
        // inside was cleared when it ran, so these steps must not throw.
        steps(100);
    }
}

TEST_F(PhysicsSceneTest, TwoIdenticalScenesMatchBitForBit)
{
    auto run = []
    {
        PhysicsScene scene;
        BodyDefinition ground;
        ground.name = "ground";
        ground.y = 10;
        ground.width = 40;
        ground.friction = 0.8f;
        scene.createBody(ground);
        BodyDefinition block;
        block.density = 1;
        block.friction = 0.5f;
        block.restitution = 0.1f;
        // A pyramid of six rows with 6 - row blocks each, 21 blocks in all, named b<row>_<i>.
        for (int row = 0; row <= 5; ++row)
        {
            for (int i = 0; i <= 5 - row; ++i)
            {
                block.name = ("b" + std::to_string(row) + "_" + std::to_string(i)).c_str();
                block.x = i * 1.05f - row * 0.5f;
                block.y = 9.0f - row;
                scene.createBody(block);
            }
        }
        BodyDefinition shot;
        shot.name = "shot";
        shot.shape = BodyDefinition::CIRCLE;
        shot.x = -15;
        shot.y = 7;
        shot.density = 3;
        shot.friction = 0.5f;
        shot.restitution = 0.2f;
        scene.createBody(shot);
        scene.setVelocity("shot", math::float2(25, -2));
        for (int i = 0; i < 300; ++i)
        {
            scene.advance(PhysicsScene::STEP);
            scene.clearForces();
            scene.interpolate(PhysicsScene::STEP);
        }
        return test::bodyStates(*scene.getWorld());
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Two separate scenes run the same calls, and they must give the same bytes.
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
}

// Driven back and forth: each reversal comes within a few steps of reaching
// the limit, and the joint never passes the limit by more than the slop.
TEST_F(PhysicsSceneTest, MotorsReversedAtTheirLimitsStayWithinTheSlop)
{
    scene->setGravity(0, 0);
    box("base", 0, 0, 1, 1, 0);
    struct Case
    {
        const char* what;
        int kind;
        math::float2 axis;
        // In the definition's units; Box2D's upper limit is upper / |axis|.
        float speed, upper, boxUpper, slop;
    };
    // The hinge ignores its axis. Along the axis of length 2, speed 6 and upper 4 become a Box2D
    // speed of 3 and upper limit of 2.
    const Case cases[] = {
        {"hinge", PhysicsJoint::HINGE, math::float2(0, 0), 3, 1, 1, b2_angularSlop},
        {"slider", PhysicsJoint::SLIDER, math::float2(1, 0), 3, 2, 2, b2_linearSlop},
        {"slider along a long axis", PhysicsJoint::SLIDER, math::float2(2, 0), 6, 4, 2, b2_linearSlop},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        box("arm", 2, 0, 2, 0.5f, 1);
        JointDefinition definition = jointOf(c.kind, "j", "base", "arm");
        definition.axis = c.axis;
        definition.motor.motor = true;
        definition.motor.limit = true;
        definition.motor.speed = c.speed;
        definition.motor.maxTorque = 1000;
        definition.motor.upper = c.upper;
        b2Joint* joint = scene->createJoint(definition).joint;
        // Reads the joint's angle or translation, depending on its type.
        auto position = [&]
        {
            return joint->GetType() == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(joint)->GetJointAngle()
                                                       : static_cast<b2PrismaticJoint*>(joint)->GetJointTranslation();
        };
        int reversals = 0;
        float previous = 0;
        bool rising = true;
        for (int i = 0; i < 150; ++i)
        {
            steps(1);
            // Called after every step, so the motor turns within a step of reaching either limit.
            scene->reverseAtLimit("j");
            float now = position();
            EXPECT_LE(now, c.boxUpper + c.slop);
            EXPECT_GE(now, -c.slop);
            // A fall or rise larger than 1e-4 counts as a reversal. The value just before it must
            // lie within twice the slop of the limit being left.
            if ((rising && now < previous - 1e-4f) || (!rising && now > previous + 1e-4f))
            {
                EXPECT_NEAR(rising ? c.boxUpper : 0.0f, previous, 2 * c.slop) << "turned back at the limit";
                rising = !rising;
                ++reversals;
            }
            previous = now;
        }
        // Half a second per sweep at 3 rad/s (or 3 units/s along the slider).
        EXPECT_GE(reversals, 6);
        // Removing the arm takes the joint along, which the listener hears once per case.
        scene->removeBody("arm");
        EXPECT_TRUE(scene->getJoints().isEmpty());
    }
    EXPECT_EQ("joint j;joint j;joint j;", listener.heard);
}

TEST_F(PhysicsSceneTest, BadJointDefinitionsChangeNothing)
{
    box("a", 0, 0, 1, 1, 1);
    box("b", 2, 0, 1, 1, 1);
    struct Case
    {
        const char* what;
        int kind;
        const char* end1;
        const char* end2;
        int coordType;
        float lower, upper;
    };
    // Each case has one fault. The limits are crossed only in the last two, so that is the only
    // thing wrong there.
    const Case cases[] = {
        {"kind 0", 0, "a", "b", 0, 0, 1},
        {"unknown kind", 6, "a", "b", 0, 0, 1},
        {"no such body", PhysicsJoint::WELD, "a", "c", 0, 0, 1},
        {"no first body", PhysicsJoint::TIMED_LINK, "c", "b", 0, 0, 1},
        {"both ends on one body", PhysicsJoint::WELD, "a", "a", 0, 0, 1},
        {"unknown coordinate type", PhysicsJoint::DISTANCE, "a", "b", 3, 0, 1},
        {"limits crossed", PhysicsJoint::HINGE, "a", "b", 0, 2, 1},
        {"a slider's limits crossed", PhysicsJoint::SLIDER, "a", "b", 0, 6, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        JointDefinition definition = jointOf(c.kind, "j", c.end1, c.end2);
        definition.coordType = c.coordType;
        definition.motor.limit = true;
        definition.motor.lower = c.lower;
        definition.motor.upper = c.upper;
        // Besides throwing, the call must leave no joint in the world, in the scene's joint list,
        // or among the timed links.
        EXPECT_THROW(scene->createJoint(definition), lang::Exception);
        EXPECT_EQ(0, scene->getWorld()->GetJointCount());
        EXPECT_TRUE(scene->getJoints().isEmpty());
        EXPECT_TRUE(scene->getTimedLinks().isEmpty());
    }
}

// A change that would cross a hinge's limits changes nothing of it, also
// not the keys beside the limit; the limits are checked after all keys.
TEST_F(PhysicsSceneTest, AChangeCrossingTheLimitsChangesNothing)
{
    box("a", 0, 0, 1, 1, 0);
    box("b", 2, 0, 1, 1, 1);
    JointDefinition definition = jointOf(PhysicsJoint::HINGE, "h", "a", "b");
    definition.motor.limit = true;
    definition.motor.upper = 1;
    // The hinge starts with the limit on, limits [0, 1], the motor off and speed 0.
    b2RevoluteJoint* hinge = static_cast<b2RevoluteJoint*>(scene->createJoint(definition).joint);
    struct Case
    {
        const char* what;
        JointChange change;
    };
    // Each change crosses the limits and carries one other key, motor or speed, which must not be
    // applied either.
    Case cases[2] = {{"lower above upper", {}}, {"upper below lower", {}}};
    cases[0].change.hasLower = true;
    cases[0].change.lower = 2;
    cases[0].change.hasMotor = cases[0].change.motor = true;
    cases[1].change.hasUpper = true;
    cases[1].change.upper = -1;
    cases[1].change.hasSpeed = true;
    cases[1].change.speed = 5;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(scene->changeJoint("h", c.change), lang::Exception);
        EXPECT_EQ(0.0f, hinge->GetLowerLimit());
        EXPECT_EQ(1.0f, hinge->GetUpperLimit());
        EXPECT_FALSE(hinge->IsMotorEnabled());
        EXPECT_EQ(0.0f, hinge->GetMotorSpeed());
    }
    JointChange both;
    both.hasLower = both.hasUpper = true;
    both.lower = 2;
    both.upper = 3;
    // Lower 2 alone would cross the upper limit of 1. Checked together with upper 3, the pair
    // holds, so the change is taken and returned with both flags set.
    JointChange taken = scene->changeJoint("h", both);
    EXPECT_EQ(2.0f, hinge->GetLowerLimit());
    EXPECT_EQ(3.0f, hinge->GetUpperLimit());
    EXPECT_TRUE(taken.hasLower && taken.hasUpper);
}

// Crossed limits matter only while the limit holds; a timed link names
// bodies, not a Box2D joint, so both its ends may be one body.
TEST_F(PhysicsSceneTest, CrossedLimitsAreTakenWhileTheLimitIsOff)
{
    box("a", 0, 0, 1, 1, 0);
    box("b", 2, 0, 1, 1, 1);
    struct Case
    {
        const char* what;
        int kind;
        float lower, upper;
    };
    const Case cases[] = {
        {"hinge", PhysicsJoint::HINGE, 2, 1},
        {"slider", PhysicsJoint::SLIDER, 6, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        JointDefinition definition = jointOf(c.kind, c.what, "a", "b");
        definition.motor.limit = false;
        definition.motor.lower = c.lower;
        definition.motor.upper = c.upper;
        EXPECT_NO_THROW(scene->createJoint(definition));

        JointChange lower;
        lower.hasLower = true;
        // Hinge: lower becomes 3 against upper 1. The change is taken because the limit is still
        // off.
        lower.lower = c.lower + 1;
        EXPECT_NO_THROW(scene->changeJoint(c.what, lower)) << "the limit stays off";
        JointChange on;
        on.hasLimit = on.limit = true;
        // Turning the limit on alone would enforce 3 against 1, so it is refused.
        EXPECT_THROW(scene->changeJoint(c.what, on), lang::Exception) << "turned on crossed";
        // The lower limit changed while the limit was off holds once an
        // upper one above it turns the limit on.
        on.hasUpper = true;
        // Hinge: upper becomes 4 above the lower limit of 3. Both take effect together with the
        // limit.
        on.upper = c.lower + 2;
        EXPECT_NO_THROW(scene->changeJoint(c.what, on)) << "turned on in order";
        EXPECT_EQ(std::make_pair(c.lower + 1, c.lower + 2),
                  limitsOf(scene->getJoints()[scene->getJoints().size() - 1].joint));
        JointChange cross;
        cross.hasUpper = true;
        // Hinge: an upper limit of 2 is below the lower limit of 3, so the change is refused and
        // the limits stay [3, 4].
        cross.upper = c.lower;
        EXPECT_THROW(scene->changeJoint(c.what, cross), lang::Exception) << "crossed while on";
        EXPECT_EQ(std::make_pair(c.lower + 1, c.lower + 2),
                  limitsOf(scene->getJoints()[scene->getJoints().size() - 1].joint));
    }
    EXPECT_EQ(2, scene->getJoints().size());

    // A timed link whose two ends are the same body is allowed, and removing that body clears the
    // link.
    scene->createJoint(jointOf(PhysicsJoint::TIMED_LINK, "self", "b", "b"));
    ASSERT_EQ(1, scene->getTimedLinks().size());
    scene->removeBody("b");
    EXPECT_TRUE(scene->getTimedLinks().isEmpty());
    EXPECT_EQ(nullptr, scene->findBody("b"));
}

TEST_F(PhysicsSceneTest, RemovingABodyStartsTheTimerAtTheOtherEndOfItsTimedLinks)
{
    for (const char* name : {"a", "b", "c", "d"})
        box(name, 0, 0, 1, 1, 1);
    auto join = [&](int kind, const char* name, const char* end1, const char* end2, float delay)
    {
        JointDefinition definition = jointOf(kind, name, end1, end2);
        definition.destroyTimer = delay;
        scene->createJoint(definition);
    };
    // The weld and hinge are real joints; fuse and back are timed links, one with a as its first
    // end and one with a as its second end.
    join(PhysicsJoint::WELD, "weld", "b", "a", 1);
    join(PhysicsJoint::HINGE, "hinge", "c", "d", 1);
    join(PhysicsJoint::TIMED_LINK, "fuse", "a", "c", 0.5f);
    join(PhysicsJoint::TIMED_LINK, "back", "d", "a", 2);
    // Removing a ends fuse, back and weld. The listener hears the timed links first, in creation
    // order, then the joint.
    scene->removeBody("a");
    EXPECT_EQ(nullptr, scene->findBody("a"));
    PhysicsBody* c = scene->findBody("c");
    ASSERT_NE(nullptr, c);
    EXPECT_TRUE(c->destroyTimerActive) << "a was the fuse's first end";
    // The timer takes the fuse's delay of 0.5.
    EXPECT_EQ(0.5f, c->destroyTimer);
    EXPECT_FALSE(scene->findBody("d")->destroyTimerActive) << "a was the back link's second end";
    EXPECT_TRUE(scene->getTimedLinks().isEmpty());
    ASSERT_EQ(1, scene->getJoints().size());
    EXPECT_EQ("hinge", std::string(scene->getJoints()[0].name.c_str()));
    EXPECT_EQ("joint fuse;joint back;joint weld;", listener.heard);
    // b, c and d remain.
    EXPECT_EQ(3, scene->getWorld()->GetBodyCount());

    // The other end of a joint takes it along; a name that names nothing changes nothing.
    scene->removeBody("d");
    scene->removeBody("nobody");
    EXPECT_TRUE(scene->getJoints().isEmpty());
    EXPECT_EQ("joint fuse;joint back;joint weld;joint hinge;", listener.heard);
}

} // namespace
} // namespace test
