// The numbers a bare physics scene refuses: each entry kind's arguments with
// NaN, infinities, numbers beyond the float range and sizes Box2D cannot
// take, each refused with a text naming the entry and the argument, nothing
// made or changed, and a world that steps afterwards as one that never saw
// the calls.
#include "BodyStates.h"
#include "physics/ArgumentCheck.h"
#include "physics/PhysicsScene.h"

#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace test
{
namespace
{

// NaN is the first bad kind; the expected texts print NaN as "nan" even when its sign bit is set,
// as the zOrder case with -nan shows.
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
// Negated inside the cases to give -inf, and the refusal texts then read "got -inf".
const float INFINITE = std::numeric_limits<float>::infinity();
// What 1e300 from a script becomes as a float.
const float BEYOND_FLOAT = static_cast<float>(1e300);

// A ground, two blocks on it, a projectile and a hinge: what the refused
// calls run against.
void buildScene(PhysicsScene& scene)
{
    // The ground is 40 wide at y 10, and the blocks at y 9 sit just above it. It is the only body
    // whose density is left unset.
    BodyDefinition ground;
    ground.name = "ground";
    ground.y = 10;
    ground.width = 40;
    ground.friction = 0.8f;
    scene.createBody(ground);
    // One definition serves both blocks; only the name and x change between passes. Pass 0 gives
    // "block" at x 0 and pass 1 gives "other" at x 2, so the hinge joins two separate bodies.
    BodyDefinition block;
    block.density = 1;
    block.friction = 0.5f;
    for (int i = 0; i < 2; ++i)
    {
        block.name = i == 0 ? "block" : "other";
        block.x = 2.0f * i;
        block.y = 9;
        scene.createBody(block);
    }
    // A dense circle given a velocity of 20 right and 1 down, so the stepped states include a
    // moving body and not only resting ones.
    BodyDefinition shot;
    shot.name = "shot";
    shot.shape = BodyDefinition::CIRCLE;
    shot.x = -10;
    shot.y = 8;
    shot.density = 3;
    shot.projectile = true;
    scene.createBody(shot);
    scene.setVelocity("shot", math::float2(20, -1));
    // The scene's only joint. The "change" cases target it by name, and the test expects exactly
    // one joint after every case.
    JointDefinition hinge = JointDefinition::of(PhysicsJoint::HINGE);
    hinge.name = "hinge";
    hinge.end1 = "block";
    hinge.end2 = "other";
    scene.createJoint(hinge);
}

// Both scenes must run this same sequence of advance, clearForces and interpolate, 60 rounds, so
// that any difference in the returned states can come only from the refused calls.
std::vector<float> stepped(PhysicsScene& scene)
{
    for (int i = 0; i < 60; ++i)
    {
        scene.advance(PhysicsScene::STEP);
        scene.clearForces();
        scene.interpolate(PhysicsScene::STEP);
    }
    return bodyStates(*scene.getWorld());
}

// A right triangle on (0,0), (1,0) and (0,1), with area 0.5. The polygon cases replace some of its
// points or all of them.
BodyDefinition triangle(const char* name)
{
    BodyDefinition definition;
    definition.name = name;
    definition.shape = BodyDefinition::POLYGON;
    definition.density = 1;
    definition.vertices.add(math::float2(0, 0));
    definition.vertices.add(math::float2(1, 0));
    definition.vertices.add(math::float2(0, 1));
    return definition;
}

// The label for the trace, the call that must be refused, and the exact refusal text.
struct Case
{
    const char* what;
    std::function<void(PhysicsScene&)> call;
    const char* refusal;
};

// One case per bad value of each argument kind; every call would otherwise succeed.
std::vector<Case> badCalls()
{
    // Each builder returns a call that makes a body named "new" with density 1. The case's change
    // runs last so that it overrides those defaults. The name "new" is what the test later looks
    // for to prove nothing was made.
    auto box = [](std::function<void(BodyDefinition&)> change)
    {
        return [change](PhysicsScene& scene)
        {
            BodyDefinition definition;
            definition.name = "new";
            definition.density = 1;
            change(definition);
            scene.createBody(definition);
        };
    };
    // Same as box, but the body is a circle, so the refusals name createCircle.
    auto circle = [](std::function<void(BodyDefinition&)> change)
    {
        return [change](PhysicsScene& scene)
        {
            BodyDefinition definition;
            definition.name = "new";
            definition.shape = BodyDefinition::CIRCLE;
            definition.density = 1;
            change(definition);
            scene.createBody(definition);
        };
    };
    // Starts from the valid triangle, so only the changed point or number can cause the refusal.
    auto polygon = [](std::function<void(BodyDefinition&)> change)
    {
        return [change](PhysicsScene& scene)
        {
            BodyDefinition definition = triangle("new");
            change(definition);
            scene.createBody(definition);
        };
    };
    // A distance joint between two existing bodies that would be made if the changed number were
    // good.
    auto joint = [](std::function<void(JointDefinition&)> change)
    {
        return [change](PhysicsScene& scene)
        {
            JointDefinition definition = JointDefinition::of(PhysicsJoint::DISTANCE);
            definition.name = "new";
            definition.end1 = "ground";
            definition.end2 = "shot";
            change(definition);
            scene.createJoint(definition);
        };
    };
    // Only the fields whose has-flag a case sets are meant to be read, so each case sets the flag
    // together with its one bad value.
    auto change = [](std::function<void(JointChange&)> set)
    {
        return [set](PhysicsScene& scene)
        {
            JointChange joint;
            set(joint);
            scene.changeJoint("hinge", joint);
        };
    };
    // Copied into the [=] lambdas. huge is 1e300 narrowed to float, which overflows to infinity,
    // so those cases expect "got inf" although they start from 1e300.
    const float nan = NOT_A_NUMBER, inf = INFINITE, huge = BEYOND_FLOAT;
    return {
        // Bodies: positions, sizes, material and layer.
        {"box x nan", box([=](BodyDefinition& d) { d.x = nan; }),
         "createBox: argument 'x' must be a finite number, got nan"},
        {"box y -inf", box([=](BodyDefinition& d) { d.y = -inf; }),
         "createBox: argument 'y' must be a finite number, got -inf"},
        {"box width 1e300", box([=](BodyDefinition& d) { d.width = huge; }),
         "createBox: argument 'width' must be a finite number, got inf"},
        {"box width -1", box([](BodyDefinition& d) { d.width = -1; }),
         "createBox: argument 'width' must be above 0, got -1"},
        {"box height 0", box([](BodyDefinition& d) { d.height = 0; }),
         "createBox: argument 'height' must be above 0, got 0"},
        {"box height -1e300", box([=](BodyDefinition& d) { d.height = -huge; }),
         "createBox: argument 'height' must be a finite number, got -inf"},
        {"box beyond the extent", box([](BodyDefinition& d) { d.width = 1e30f; }),
         "createBox: argument 'width' must be at most 1e+18, got 1e+30"},
        // A static body has no mass to check: only the side's own check stands.
        {"static box width inf", box([=](BodyDefinition& d) { d.density = 0, d.width = inf; }),
         "createBox: argument 'width' must be a finite number, got inf"},
        {"static box height beyond the extent", box([](BodyDefinition& d) { d.density = 0, d.height = 1e30f; }),
         "createBox: argument 'height' must be at most 1e+18, got 1e+30"},
        {"box of no area", box([](BodyDefinition& d) { d.width = d.height = 1e-30f; }),
         "createBox: body \"new\" of width 1e-30 and height 1e-30 spans no area"},
        {"box too heavy", box([](BodyDefinition& d) { d.width = d.height = 1e17f; }),
         "createBox: body \"new\" is too large or too dense: its mass is beyond float range"},
        {"box density -1", box([](BodyDefinition& d) { d.density = -1; }),
         "createBox: argument 'density' must not be below 0, got -1"},
        {"box density inf", box([=](BodyDefinition& d) { d.density = inf; }),
         "createBox: argument 'density' must be a finite number, got inf"},
        {"box friction -0.5", box([](BodyDefinition& d) { d.friction = -0.5f; }),
         "createBox: argument 'friction' must not be below 0, got -0.5"},
        {"box restitution nan", box([=](BodyDefinition& d) { d.restitution = nan; }),
         "createBox: argument 'restitution' must be a finite number, got nan"},
        {"box z-order -nan", box([=](BodyDefinition& d) { d.zOrder = -nan; }),
         "createBox: argument 'zOrder' must be a finite number, got nan"},
        {"circle radius nan", circle([=](BodyDefinition& d) { d.radius = nan; }),
         "createCircle: argument 'radius' must be a finite number, got nan"},
        {"circle radius -0.5", circle([](BodyDefinition& d) { d.radius = -0.5f; }),
         "createCircle: argument 'radius' must be above 0, got -0.5"},
        {"circle radius 0", circle([](BodyDefinition& d) { d.radius = 0; }),
         "createCircle: argument 'radius' must be above 0, got 0"},
        {"circle density 1e300", circle([=](BodyDefinition& d) { d.density = huge; }),
         "createCircle: argument 'density' must be a finite number, got inf"},
        {"polygon width inf", polygon([=](BodyDefinition& d) { d.width = inf; }),
         "createPolygon: argument 'width' must be a finite number, got inf"},
        {"polygon friction -inf", polygon([=](BodyDefinition& d) { d.friction = -inf; }),
         "createPolygon: argument 'friction' must be a finite number, got -inf"},
        // Box2D's hull runs past its buffer on a NaN among good points.
        {"a NaN vertex among good ones",
         polygon(
             [=](BodyDefinition& d)
             {
                 // The old points are cleared so that the NaN comes second among four. Vertices
                 // are counted from 1 in the text, so the refusal names 'vertex 2 x'.
                 d.vertices.clear();
                 // Besides the NaN, these points would make a valid polygon, so the finiteness
                 // check is the only thing that refuses it.
                 for (math::float2 point :
                      {math::float2(0, 0), math::float2(nan, 0), math::float2(1, 0), math::float2(0, 1)})
                     d.vertices.add(point);
             }),
         "createPolygon: argument 'vertex 2 x' must be a finite number, got nan"},
        {"a NaN vertex first", polygon([=](BodyDefinition& d) { d.vertices[0] = math::float2(0, nan); }),
         "createPolygon: argument 'vertex 1 y' must be a finite number, got nan"},
        {"an infinite vertex", polygon([=](BodyDefinition& d) { d.vertices[2] = math::float2(0, inf); }),
         "createPolygon: argument 'vertex 3 y' must be a finite number, got inf"},
        {"a vertex beyond the extent", polygon([](BodyDefinition& d) { d.vertices[1] = math::float2(-1e20f, 0); }),
         "createPolygon: argument 'vertex 2 x' must not be below -1e+18, got -1e+20"},
        {"a polygon too heavy",
         polygon(
             [](BodyDefinition& d) {
                 // Each coordinate stays within the 1e18 extent, so no single argument is refused;
                 // only the check on the whole body's size and mass refuses it.
                 d.vertices[1] = math::float2(1e15f, 0), d.vertices[2] = {0, 1e15f};
             }),
         "createPolygon: body \"new\" is too large or too dense: its mass is beyond float range"},
        // Motion.
        {"setPosition x nan", [=](PhysicsScene& s) { s.moveBody("block", nan, 0); },
         "setPosition: argument 'x' must be a finite number, got nan"},
        {"setPosition y of no body", [=](PhysicsScene& s) { s.moveBody("nobody", 0, inf); },
         "setPosition: argument 'y' must be a finite number, got inf"},
        {"setRotation inf", [=](PhysicsScene& s) { s.turnBody("block", inf); },
         "setRotation: argument 'angle' must be a finite number, got inf"},
        {"setVelocity vy -1e300", [=](PhysicsScene& s) { s.setVelocity("block", math::float2(0, -huge)); },
         "setVelocity: argument 'vy' must be a finite number, got -inf"},
        {"setAngularVelocity nan", [=](PhysicsScene& s) { s.setAngularVelocity("block", nan); },
         "setAngularVelocity: argument 'velocity' must be a finite number, got nan"},
        {"setLinearDamping inf", [=](PhysicsScene& s) { s.setLinearDamping("block", inf); },
         "setLinearDamping: argument 'damping' must be a finite number, got inf"},
        {"applyImpulse ix nan", [=](PhysicsScene& s) { s.applyImpulse("block", math::float2(nan, 0)); },
         "applyImpulse: argument 'x' must be a finite number, got nan"},
        {"applyImpulse at py inf",
         [=](PhysicsScene& s) { s.applyImpulse("block", math::float2(1, 0), math::float2(0, inf)); },
         "applyImpulse: argument 'pointY' must be a finite number, got inf"},
        {"applyForceNative fy 1e300",
         [=](PhysicsScene& s) { s.applyForce("block", math::float2(0, huge), math::float2(0, 0)); },
         "applyForceNative: argument 'fy' must be a finite number, got inf"},
        {"applyForceNative px nan",
         [=](PhysicsScene& s) { s.applyForce("block", math::float2(1, 0), math::float2(nan, 0)); },
         "applyForceNative: argument 'px' must be a finite number, got nan"},
        {"getWorldPoint ly nan", [=](PhysicsScene& s) { s.worldPoint("block", math::float2(0, nan)); },
         "getWorldPoint: argument 'y' must be a finite number, got nan"},
        {"getLocalPoint wx -inf", [=](PhysicsScene& s) { s.localPoint("block", math::float2(-inf, 0)); },
         "getLocalPoint: argument 'x' must be a finite number, got -inf"},
        // The world's settings and the clock.
        {"setWorldGravity y nan", [=](PhysicsScene& s) { s.setGravity(0, nan); },
         "setWorldGravity: argument 'y' must be a finite number, got nan"},
        {"setMaxTranslation inf", [=](PhysicsScene& s) { s.setMaxTranslation(inf); },
         "setMaxTranslation: argument 'distance' must be a finite number, got inf"},
        {"setMaxTranslation -1", [](PhysicsScene& s) { s.setMaxTranslation(-1); },
         "setMaxTranslation: argument 'distance' must not be below 0, got -1"},
        {"setLevelLimits left nan", [=](PhysicsScene& s) { s.setLevelLimits(nan, 10); },
         "setLevelLimits: argument 'left' must be a finite number, got nan"},
        {"setLevelLimits right -1e300", [=](PhysicsScene& s) { s.setLevelLimits(-10, -huge); },
         "setLevelLimits: argument 'right' must be a finite number, got -inf"},
        {"an infinite time", [=](PhysicsScene& s) { s.advance(inf); },
         "advance: argument 'dt' must be a finite number, got inf"},
        {"a time below 0", [](PhysicsScene& s) { s.advance(-0.5f); },
         "advance: argument 'dt' must not be below 0, got -0.5"},
        // Joints and their changes.
        {"joint x1 nan", joint([=](JointDefinition& d) { d.point1.x = nan; }),
         "createJoint: argument 'x1' must be a finite number, got nan"},
        {"joint y2 inf", joint([=](JointDefinition& d) { d.point2.y = inf; }),
         "createJoint: argument 'y2' must be a finite number, got inf"},
        {"joint world anchor nan",
         joint(
             [=](JointDefinition& d)
             {
                 // With coordType 1 the world anchors are the ones checked, and the refusal names
                 // 'worldY2' rather than 'y2'.
                 d.coordType = 1;
                 d.worldPoint2 = math::float2(0, nan);
             }),
         "createJoint: argument 'worldY2' must be a finite number, got nan"},
        {"joint frequency 1e300", joint([=](JointDefinition& d) { d.frequency = huge; }),
         "createJoint: argument 'frequency' must be a finite number, got inf"},
        {"joint damping ratio -1", joint([](JointDefinition& d) { d.dampingRatio = -1; }),
         "createJoint: argument 'dampingRatio' must not be below 0, got -1"},
        {"joint motor speed nan", joint([=](JointDefinition& d) { d.motor.speed = nan; }),
         "createJoint: argument 'motorSpeed' must be a finite number, got nan"},
        {"joint max torque -inf", joint([=](JointDefinition& d) { d.motor.maxTorque = -inf; }),
         "createJoint: argument 'maxTorque' must be a finite number, got -inf"},
        {"joint limits nan", joint([=](JointDefinition& d) { d.motor.lower = nan; }),
         "createJoint: argument 'lowerLimit' must be a finite number, got nan"},
        {"joint upper limit inf", joint([=](JointDefinition& d) { d.motor.upper = inf; }),
         "createJoint: argument 'upperLimit' must be a finite number, got inf"},
        {"joint axis nan", joint([=](JointDefinition& d) { d.axis.y = nan; }),
         "createJoint: argument 'worldAxisY' must be a finite number, got nan"},
        {"joint destroy timer inf", joint([=](JointDefinition& d) { d.destroyTimer = inf; }),
         "createJoint: argument 'destroyTimer' must be a finite number, got inf"},
        {"change motor speed nan",
         change(
             [=](JointChange& c)
             {
                 // Without hasSpeed the speed would not be read, and the change would not be
                 // refused for it.
                 c.hasSpeed = true;
                 c.speed = nan;
             }),
         "setJointParameters: argument 'motorSpeed' must be a finite number, got nan"},
        {"change max torque inf",
         change(
             [=](JointChange& c)
             {
                 c.hasMaxTorque = true;
                 c.maxTorque = inf;
             }),
         "setJointParameters: argument 'maxTorque' must be a finite number, got inf"},
        {"change lower limit -inf",
         change(
             [=](JointChange& c)
             {
                 c.hasLower = true;
                 c.lower = -inf;
             }),
         "setJointParameters: argument 'lowerLimit' must be a finite number, got -inf"},
        {"change upper limit nan",
         change(
             [=](JointChange& c)
             {
                 c.hasUpper = true;
                 c.upper = nan;
             }),
         "setJointParameters: argument 'upperLimit' must be a finite number, got nan"},
        {"change frequency 1e300",
         change(
             [=](JointChange& c)
             {
                 // huge has already overflowed to infinity, so the text reads "got inf".
                 c.hasFrequency = true;
                 c.frequency = huge;
             }),
         "setJointParameters: argument 'frequency' must be a finite number, got inf"},
        {"change damping ratio -0.5",
         change(
             [](JointChange& c)
             {
                 c.hasDampingRatio = true;
                 c.dampingRatio = -0.5f;
             }),
         "setJointParameters: argument 'dampingRatio' must not be below 0, got -0.5"},
    };
}

// A clean scene is built and stepped first to give the expected states. Every bad call then runs,
// one after another, against a single second scene, so anything a case left behind would also show
// in the counts of every later case.
TEST(PhysicsSceneNumbersTest, EachBadNumberIsRefusedByNameAndTheWorldStepsAsIfNeverCalled)
{
    PhysicsScene clean;
    buildScene(clean);
    const std::vector<float> expected = stepped(clean);

    PhysicsScene scene;
    buildScene(scene);
    for (const Case& c : badCalls())
    {
        SCOPED_TRACE(c.what);
        try
        {
            // A call that returns instead of throwing counts as a failure, as "taken".
            c.call(scene);
            ADD_FAILURE() << "taken";
        }
        catch (const lang::Exception& e)
        {
            // The whole text must match exactly: the entry's name, the argument's name and the
            // printed value.
            EXPECT_EQ(c.refusal, std::string(e.getMessage().toString().c_str()));
        }
        EXPECT_EQ(nullptr, scene.findBody("new")) << "nothing made";
        // Four bodies (ground, block, other and shot) and the one hinge, as buildScene made them.
        EXPECT_EQ(4, scene.getWorld()->GetBodyCount());
        EXPECT_EQ(1, scene.getWorld()->GetJointCount());
    }
    // The refused setGravity and setMaxTranslation calls must leave these at the values the scene
    // started with; gravity is expected to be (0, 20).
    EXPECT_EQ(0.0f, scene.getGravity().x);
    EXPECT_EQ(20.0f, scene.getGravity().y);
    EXPECT_EQ(PhysicsScene::DEFAULT_MAX_TRANSLATION, scene.getMaxTranslation());
    // The refused advance(inf) and advance(-0.5) must not have added time that would later be
    // spent in extra steps.
    EXPECT_EQ(0.0f, scene.getStepAccumulator());
    // Bit for bit as the scene that never saw the calls: no body, no motion
    // and no joint change was taken.
    std::vector<float> states = stepped(scene);
    // Sizes are compared first, so the memcmp below never reads past the end of either vector.
    ASSERT_EQ(expected.size(), states.size());
    // The floats are compared as bytes, so even a difference that equal-as-floats would miss, such
    // as 0 against -0, fails the test.
    EXPECT_EQ(0, std::memcmp(expected.data(), states.data(), states.size() * sizeof(float)));
}

// The values beside the refused ones: the rules take what Box2D can.
TEST(PhysicsSceneNumbersTest, TheEdgesOfTheRangesAreTaken)
{
    // Each call here sits just inside a rule that the other test refuses.
    PhysicsScene scene;
    BodyDefinition definition;
    definition.name = "static ground";
    // Exactly the largest side allowed; the refusal fires only above it.
    definition.width = ArgumentCheck::MAX_EXTENT;
    definition.height = 1;
    EXPECT_NO_THROW(scene.createBody(definition));
    definition.name = "small";
    // A side of 1e-3 gives an area of 1e-6, small but not zero, unlike the refused 1e-30 box.
    definition.width = definition.height = 1e-3f;
    definition.density = 1;
    definition.friction = 0;
    // Friction 0 meets "not below 0", and restitution has no lower bound among the rules shown.
    definition.restitution = -1;
    // A position checks only for finiteness, not for the extent, so -1e30 is taken.
    definition.x = -1e30f;
    EXPECT_NO_THROW(scene.createBody(definition));
    // A triangle whose points reach the extent on both axes, taken because it is static.
    BodyDefinition wide = triangle("wide");
    wide.density = 0;
    wide.vertices[1] = math::float2(ArgumentCheck::MAX_EXTENT, 0);
    wide.vertices[2] = math::float2(0, -ArgumentCheck::MAX_EXTENT);
    EXPECT_NO_THROW(scene.createBody(wide));
    EXPECT_EQ(3, scene.getWorld()->GetBodyCount());
    // Zero is allowed for the translation limit and for the time, since both rules refuse only
    // values below 0.
    EXPECT_NO_THROW(scene.setMaxTranslation(0));
    EXPECT_NO_THROW(scene.advance(0));
    // Level limits check only for finiteness, so a left limit above the right one is taken.
    EXPECT_NO_THROW(scene.setLevelLimits(1e30f, -1e30f));
}

} // namespace
} // namespace test
