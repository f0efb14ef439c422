// The joint entries driven from Lua: defaults and mirrors of each type,
// distance anchors by coordinate type, rigid and sprung distance joints,
// a motor reversed at its limit, sliders along an axis that is not a unit
// vector, refusals and the mirrors, removal, and the anchors the frame
// update writes back.
#include "PhysicsFixture.h"

#include <lang/Exception.h>
#include <lua/LuaException.h>
#include <math/constants.h>

#include <cmath>

namespace test
{
namespace
{

// Every test starts with gravity off, a static base of density 0 at the origin and a dynamic 2 by
// 0.5 arm at (2, 0), so any motion comes from the joints under test.
class GameLuaJointsTest : public PhysicsTest
{
protected:
    // mirror sorts the keys before joining them because pairs visits a table in no fixed order;
    // each entry prints as key=value plus a space, which is why every expected string ends in a
    // space.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        eval(R"(
            setWorldGravity(0, 0)
            createBox("base", "", 0, 0, 1, 1, 0, 0, 0, true, false, 0)
            createBox("arm", "", 2, 0, 2, 0.5, 1, 0, 0, true, false, 0)
            function mirror(name)
                local t, keys = objects.joints[name], {}
                for k in pairs(t) do keys[#keys + 1] = k end
                table.sort(keys)
                local text = ""
                for _, k in ipairs(keys) do text = text .. k .. "=" .. tostring(t[k]) .. " " end
                return text
            end)");
    }

    // Searches the host's joint records in order for the name and returns nullptr when none
    // matches; callers check for that before using the joint.
    b2Joint* joint(const char* name)
    {
        for (const GameLua::JointData& record : host->getJoints())
        {
            if (record.name == name)
                return record.joint;
        }
        return nullptr;
    }
};

// With only type, name and ends given, the hinge gets motor and limit off while the slider gets
// both on with an upper limit of 5; both get a maximum torque or force of 10000 and zero anchors
// in body coordinates (coordType 0).
TEST_F(GameLuaJointsTest, HingesAndSlidersWithOnlyTheirNames)
{
    eval("createJoint({type = 3, name = 'h', end1 = 'base', end2 = 'arm'}) "
         "createJoint({type = 4, name = 's', end1 = 'base', end2 = 'arm'})");
    EXPECT_EQ("backAndForth=false collideConnected=false coordType=0 end1=base end2=arm limit=false lowerLimit=0 "
              "maxTorque=10000 motor=false motorSpeed=0 name=h type=3 upperLimit=3.14159 x1=0 x2=0 y1=0 y2=0 ",
              eval("return mirror('h')"));
    EXPECT_EQ("backAndForth=true collideConnected=false coordType=0 end1=base end2=arm limit=true lowerLimit=0 "
              "maxTorque=10000 motor=true motorSpeed=0 name=s type=4 upperLimit=5 worldAxisX=0 worldAxisY=0 x1=0 "
              "x2=0 y1=0 y2=0 ",
              eval("return mirror('s')"));
    // The cast is checked by the ASSERT on GetType just after it, which stops the test before a
    // joint of another type is used.
    b2RevoluteJoint* hinge = static_cast<b2RevoluteJoint*>(joint("h"));
    ASSERT_EQ(e_revoluteJoint, hinge->GetType());
    EXPECT_FALSE(hinge->IsMotorEnabled());
    EXPECT_FALSE(hinge->IsLimitEnabled());
    EXPECT_EQ(10000.0f, hinge->GetMaxMotorTorque());
    EXPECT_FLOAT_EQ(math::PI, hinge->GetUpperLimit());
    b2PrismaticJoint* slider = static_cast<b2PrismaticJoint*>(joint("s"));
    ASSERT_EQ(e_prismaticJoint, slider->GetType());
    EXPECT_TRUE(slider->IsMotorEnabled());
    EXPECT_TRUE(slider->IsLimitEnabled());
    EXPECT_EQ(5.0f, slider->GetUpperLimit());
    EXPECT_EQ(10000.0f, slider->GetMaxMotorForce());
}

TEST_F(GameLuaJointsTest, WeldsAndTimedLinks)
{
    // x1, y1 lie on the base at the origin, giving world (1, 0); x2, y2 = (-1, 0.5) on the
    // unturned arm at (2, 0) give (1, 0.5).
    eval("createJoint({type = 2, name = 'w', end1 = 'base', end2 = 'arm', x1 = 1, y1 = 0, x2 = -1, y2 = 0.5, "
         "collideConnected = 1}) "
         "createJoint({type = 5, name = 't', end1 = 'base', end2 = 'arm'})");
    // A key of the wrong type counts as absent.
    EXPECT_EQ("collideConnected=false coordType=0 end1=base end2=arm name=w type=2 x1=1 x2=-1 y1=0 y2=0.5 ",
              eval("return mirror('w')"));
    // The timed link (type 5) gets a destroyTimer of 1 and no anchors beyond the zero defaults.
    EXPECT_EQ("coordType=0 destroyTimer=1 end1=base end2=arm name=t type=5 x1=0 x2=0 y1=0 y2=0 ",
              eval("return mirror('t')"));
    // Midway between (1, 0) on the base and (1, 0.5) on the arm.
    EXPECT_EQ(b2Vec2(1, 0.25f), joint("w")->GetAnchorA());
    // The timed link is kept apart from the physics joints, with a null joint pointer.
    EXPECT_EQ(1, host->getTimedLinks().size());
    EXPECT_EQ(nullptr, host->getTimedLinks()[0].joint);

    // Destroying the timed link leaves the weld: the world still counts one joint and only t's
    // mirror is gone.
    eval("destroyJoint('t')");
    EXPECT_EQ(0, host->getTimedLinks().size());
    EXPECT_EQ(1, host->getScene().getWorld()->GetJointCount());
    EXPECT_EQ("nil table", eval("return tostring(objects.joints.t) .. ' ' .. type(objects.joints.w)"));
    eval("destroyJoint('w')");
    EXPECT_EQ(0, host->getScene().getWorld()->GetJointCount());
    EXPECT_EQ("nil", eval("return tostring(objects.joints.w)"));
}

// The arm is turned a quarter turn first, so the cases differ in whether a body's angle enters its
// anchor.
TEST_F(GameLuaJointsTest, DistanceAnchorsByCoordinateType)
{
    eval("setRotation('arm', math.pi / 2)");
    struct Case
    {
        const char* what;
        const char* call;
        b2Vec2 localA, localB;
        float length;
        const char* mirror;
    };
    // coordType is rounded: 0.4 acts as 0 and 0.6 as 1. Case 1 stores world point minus body
    // position without the turn, so (2, 2) on the arm at (2, 0) is (0, 2), and the length is
    // sqrt(2^2 + 1^2) = 2.236. Case 2 turns the arm's (1, 0) to (0, 1), giving world (2, 1)
    // against (1, 0) on the base: sqrt(2) = 1.414.
    const Case cases[] = {
        {"0: the origins", "createJoint({type = 1, name = 'd', end1 = 'base', end2 = 'arm', coordType = 0.4})",
         b2Vec2(0, 0), b2Vec2(0, 0), 2, "0 0 2 0"},
        {"1: world points from the call's arguments 6 to 9, without the angles",
         "createJoint(nil, nil, nil, nil, nil, 0, 1, 2, 2, "
         "{type = 1, name = 'd', end1 = 'base', end2 = 'arm', coordType = 0.6})",
         b2Vec2(0, 1), b2Vec2(0, 2), 2.236068f, "0 1 2 2"},
        {"2: local points turned with the bodies",
         "createJoint({type = 1, name = 'd', end1 = 'base', end2 = 'arm', coordType = 2, x1 = 1, y1 = 0, x2 = 1, "
         "y2 = 0})",
         b2Vec2(1, 0), b2Vec2(1, 0), 1.4142135f, "1 0 1 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes the previous case's joint first; in the first pass no 'd' exists and the call is
        // still accepted.
        eval("destroyJoint('d')");
        eval(c.call);
        b2DistanceJoint* distance = static_cast<b2DistanceJoint*>(joint("d"));
        ASSERT_NE(nullptr, distance);
        EXPECT_NEAR(c.localA.x, distance->GetLocalAnchorA().x, 1e-6);
        EXPECT_NEAR(c.localA.y, distance->GetLocalAnchorA().y, 1e-6);
        EXPECT_NEAR(c.localB.x, distance->GetLocalAnchorB().x, 1e-6);
        EXPECT_NEAR(c.localB.y, distance->GetLocalAnchorB().y, 1e-6);
        EXPECT_NEAR(c.length, distance->GetLength(), 1e-5);
        // The mirror keeps the x1 to y2 values the call gave (world points in case 1), not the
        // local anchors.
        EXPECT_EQ(c.mirror,
                  eval("local t = objects.joints.d return t.x1 .. ' ' .. t.y1 .. ' ' .. t.x2 .. ' ' .. t.y2"));
        // A distance joint defaults to frequency 4 and damping ratio 0.5; collideConnected reads
        // as the number 0 here, since concatenating a boolean would raise a Lua error.
        EXPECT_EQ("4 0.5 0", eval("local t = objects.joints.d return t.frequency .. ' ' .. t.dampingRatio .. ' ' .. "
                                  "t.collideConnected"));
    }
    // A coordType of 3 is refused by the host; a string among the positional numbers fails in
    // argument reading as a Lua error.
    EXPECT_THROW(eval("createJoint({type = 1, name = 'e', end1 = 'base', end2 = 'arm', coordType = 3})"),
                 lang::Exception);
    EXPECT_THROW(eval("createJoint(nil, nil, nil, nil, nil, 0, 1, 2, '2', "
                      "{type = 1, name = 'e', end1 = 'base', end2 = 'arm', coordType = 1})"),
                 lua::LuaException);
}

// The bob starts 3 from the base's origin, where both anchors sit; frequency 0 makes the joint
// rigid, so under gravity 20 (y down) its distance stays within 0.05 of 3 while it swings.
TEST_F(GameLuaJointsTest, ARigidDistanceJointHoldsItsLength)
{
    eval("setWorldGravity(0, 20) createCircle('bob', '', -3, 0, 0.25, 1, 0, 0, false, 0) "
         "createJoint({type = 1, name = 'rope', end1 = 'base', end2 = 'bob', frequency = 0})");
    float longest = 0, shortest = 100;
    for (int i = 0; i < 60; ++i)
    {
        steps(1);
        float length = body("bob")->GetPosition().Length();
        longest = std::max(longest, length);
        shortest = std::min(shortest, length);
    }
    EXPECT_NEAR(3.0f, longest, 0.05f);
    EXPECT_NEAR(3.0f, shortest, 0.05f);
    // It swung down.
    EXPECT_GT(body("bob")->GetPosition().y, 1.0f);
}

// A sprung body on a static anchor, moving along the joint's axis: with the
// library's soft constraint at stiffness m w^2 and damping 2 m z w from the
// mass along the axis, one step is
//   lambda = -(v + C h k g) / (1/m + g),  g = 1 / (h (d + h k)),  v += lambda / m,  x += h v.
TEST_F(GameLuaJointsTest, ASprungDistanceJointFollowsTheSpringRule)
{
    // Spring frequency, damping ratio and the bob's density; density changes the mass, which
    // scales k and d alike.
    struct Case
    {
        float frequency, ratio, density;
    };
    // The third case has ratio 0, so d = 0 and gamma = 1 / (h^2 k): the undamped spring.
    const Case cases[] = {{4, 0.5f, 1}, {4, 0.5f, 8}, {1.5f, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        // The joint is made with the bob at y = 3, fixing the rest length at 3; moving the bob to
        // 3.5 afterwards stretches it by 0.5, the C of the model.
        eval("createCircle('bob', '', 0, 3, 0.25, " + std::to_string(c.density) +
             ", 0, 0, false, 0) "
             "createJoint({type = 1, name = 'spring', end1 = 'base', end2 = 'bob', frequency = " +
             std::to_string(c.frequency) + ", dampingRatio = " + std::to_string(c.ratio) +
             "}) setPosition('bob', 0, 3.5)");
        b2Body* bob = body("bob");
        // h is one step of 1/30 s; x and v replay the model alongside the world from rest at 3.5,
        // with gravity off from the fixture.
        const double h = 1.0 / 30.0, m = bob->GetMass(), omega = 2 * 3.14159265358979 * c.frequency;
        const double k = m * omega * omega, d = 2 * m * c.ratio * omega;
        double x = 3.5, v = 0;
        for (int i = 0; i < 20; ++i)
        {
            steps(1);
            double gamma = 1 / (h * (d + h * k));
            double lambda = -(v + (x - 3) * h * k * gamma) / (1 / m + gamma);
            v += lambda / m;
            x += h * v;
            ASSERT_NEAR(x, bob->GetPosition().y, 1e-3) << "step " << i + 1;
        }
        // The spring is the only joint record here, since removing the bob at the end of each pass
        // takes its joint with it.
        EXPECT_EQ(c.frequency, host->getJoints()[0].frequency);
        eval("removeObject('bob')");
    }
    // Set to 0 the spring becomes rigid.
    eval("createCircle('bob', '', 0, 3, 0.25, 1, 0, 0, false, 0) "
         "createJoint({type = 1, name = 'spring', end1 = 'base', end2 = 'bob'}) "
         "setJointParameters({name = 'spring', frequency = 0}) setVelocity('bob', 0, 5)");
    // The bob is pushed at 5 units/s away from the base; the rigid joint holds it within 0.05 of 3
    // after 10 steps.
    steps(10);
    EXPECT_NEAR(3.0f, body("bob")->GetPosition().y, 0.05f);
    // Setting only the frequency leaves the damping ratio at its default 0.5.
    EXPECT_EQ("0 0.5", eval("return objects.joints.spring.frequency .. ' ' .. objects.joints.spring.dampingRatio"));
}

// The hinge's angle is the arm's rotation, as the base stays unturned; the motor turns at 2
// between limits of -0.5 and 0.5.
TEST_F(GameLuaJointsTest, CheckJointLimitsReversesAMotorAtItsLimit)
{
    eval("createJoint({type = 3, name = 'h', end1 = 'base', end2 = 'arm', motor = true, motorSpeed = 2, "
         "limit = true, lowerLimit = -0.5, upperLimit = 0.5})");
    b2RevoluteJoint* hinge = static_cast<b2RevoluteJoint*>(joint("h"));
    eval("checkJointLimits('h')");
    EXPECT_EQ(2.0f, hinge->GetMotorSpeed()) << "between the limits";
    // At the upper limit while turning upwards, the motor speed is negated.
    eval("setRotation('arm', 0.5) checkJointLimits('h')");
    EXPECT_EQ(-2.0f, hinge->GetMotorSpeed()) << "at the upper limit";
    // Already heading away from the limit, a second check leaves the speed alone.
    eval("checkJointLimits('h')");
    EXPECT_EQ(-2.0f, hinge->GetMotorSpeed()) << "going down at the upper limit";
    // With the limit off, standing at the lower limit reverses nothing.
    eval("setJointParameters({name = 'h', limit = false}) setRotation('arm', -0.5) checkJointLimits('h')");
    EXPECT_EQ(-2.0f, hinge->GetMotorSpeed()) << "without its limit";
}

// The axis (0, 2) has length 2, and each value the joint gets along it is divided by that length:
// motor speed 4 becomes 2 units/s and upper limit 3 becomes 1.5.
TEST_F(GameLuaJointsTest, SlidersScaleBySlidingAlongTheirAxis)
{
    eval("createJoint({type = 4, name = 's', end1 = 'base', end2 = 'arm', motorSpeed = 4, upperLimit = 3, "
         "worldAxisX = 0, worldAxisY = 2})");
    steps(15);
    // Half a second at 2 units/s.
    EXPECT_NEAR(1.0f, body("arm")->GetPosition().y, 0.05f);
    EXPECT_NEAR(2.0f, body("arm")->GetLinearVelocity().y, 0.01f);
    // After 30 more steps the arm has met its limit of 3 / 2 = 1.5.
    steps(30);
    EXPECT_NEAR(1.5f, body("arm")->GetPosition().y, b2_linearSlop);
    // Changed values are divided the same way (-8/2, 6/2, -2/2), while the mirror keeps them as
    // given.
    eval("setJointParameters({name = 's', motorSpeed = -8, upperLimit = 6, lowerLimit = -2})");
    b2PrismaticJoint* slider = static_cast<b2PrismaticJoint*>(joint("s"));
    EXPECT_EQ(-4.0f, slider->GetMotorSpeed());
    EXPECT_EQ(3.0f, slider->GetUpperLimit());
    EXPECT_EQ(-1.0f, slider->GetLowerLimit());
    EXPECT_EQ("-8 6 -2", eval("local t = objects.joints.s return t.motorSpeed .. ' ' .. t.upperLimit .. ' ' .. "
                              "t.lowerLimit"));
}

// Which definitions and changes the scene refuses is its own rule
// (tests/common/physics); here a refusal reaches the caller and leaves the
// mirrors as they were.
TEST_F(GameLuaJointsTest, RefusalsLeaveTheMirrors)
{
    // The hinge's limit is on with lower 0 and upper 1, so a lower limit of 2 crosses them; the
    // cases are an unknown end, type 0 and that crossed change.
    eval("createJoint({type = 3, name = 'h', end1 = 'base', end2 = 'arm', limit = true, upperLimit = 1})");
    const char* cases[] = {
        "createJoint({type = 3, name = 'x', end1 = 'base', end2 = 'nobody'})",
        "createJoint({type = 0, name = 'x', end1 = 'base', end2 = 'arm'})",
        "setJointParameters({name = 'h', lowerLimit = 2, motor = true})",
    };
    for (const char* call : cases)
    {
        SCOPED_TRACE(call);
        EXPECT_THROW(eval(call), lang::Exception);
        // After each refusal one joint remains, and the refused change, motor = true included, is
        // not half applied to h's mirror.
        EXPECT_EQ(1, host->getScene().getWorld()->GetJointCount());
        EXPECT_EQ("nil", eval("return tostring(objects.joints.x)"));
        EXPECT_EQ("0 1 false", eval("local t = objects.joints.h return t.lowerLimit .. ' ' .. t.upperLimit .. ' ' .. "
                                    "tostring(t.motor)"));
    }
}

// What a level may define without the "Error!" box: crossed limits while
// the limit is off, and a timed link from a body to itself.
TEST_F(GameLuaJointsTest, CrossedLimitsWithTheLimitOffAndALinkToItselfAreTaken)
{
    // The hinge's limit is off by default, so lower 2 above upper 1 is taken; likewise the
    // slider's lower 6 above its default upper 5. Turning the hinge's limit on with lower 3 above
    // upper 1 is then refused.
    eval("createJoint({type = 3, name = 'h', end1 = 'base', end2 = 'arm', lowerLimit = 2, upperLimit = 1}) "
         "createJoint({type = 4, name = 's', end1 = 'base', end2 = 'arm', limit = false, lowerLimit = 6}) "
         "setJointParameters({name = 'h', lowerLimit = 3}) "
         "createJoint({type = 5, name = 't', end1 = 'arm', end2 = 'arm'})");
    EXPECT_EQ("3 1 false 6 5 false arm",
              eval("local h, s = objects.joints.h, objects.joints.s return h.lowerLimit .. ' ' .. h.upperLimit .. "
                   "' ' .. tostring(h.limit) .. ' ' .. s.lowerLimit .. ' ' .. s.upperLimit .. ' ' .. "
                   "tostring(s.limit) .. ' ' .. objects.joints.t.end2"));
    EXPECT_THROW(eval("setJointParameters({name = 'h', limit = true})"), lang::Exception);
    EXPECT_EQ("false", eval("return tostring(objects.joints.h.limit)"));
}

TEST_F(GameLuaJointsTest, TheFrameWritesTheAnchorsBack)
{
    // The hinge and the distance joint anchor in body coordinates (coordType 0 and 2), and the
    // third entry is a timed link.
    eval("createJoint({type = 3, name = 'h', end1 = 'base', end2 = 'arm', x1 = 1}) "
         "createJoint({type = 1, name = 'd2', end1 = 'base', end2 = 'arm', coordType = 2, x1 = 0.5, x2 = 0.5}) "
         "createJoint({type = 5, name = 't', end1 = 'base', end2 = 'arm', x1 = 7})");
    eval("setPosition('arm', 3, 1)");
    steps(1);
    b2Vec2 anchorB = joint("h")->GetAnchorB();
    // The hinge's first anchor keeps its given value, while x2 and y2 now hold the joint's world
    // anchor on the arm after the step.
    EXPECT_EQ("1 0", eval("return objects.joints.h.x1 .. ' ' .. objects.joints.h.y1"));
    EXPECT_FLOAT_EQ(anchorB.x, host->getTable("objects").getTable("joints").getTable("h").getNumber("x2"));
    EXPECT_FLOAT_EQ(anchorB.y, host->getTable("objects").getTable("joints").getTable("h").getNumber("y2"));
    // The distance joint's and the timed link's x values are left as given.
    EXPECT_EQ("0.5 0.5 7", eval("return objects.joints.d2.x1 .. ' ' .. objects.joints.d2.x2 .. ' ' .. "
                                "objects.joints.t.x1"));
}

TEST_F(GameLuaJointsTest, LoadingALevelDropsEveryJoint)
{
    // deadBlocks is set so the load passes its table check and clears the scene; without it
    // nothing would be cleared.
    eval("createJoint({type = 3, name = 'h', end1 = 'base', end2 = 'arm'}) "
         "createJoint({type = 5, name = 't', end1 = 'base', end2 = 'arm'}) deadBlocks = {}");
    // The level itself is missing: the scene is cleared all the same.
    eval("loadLevel('nosuchlevel')");
    // Bodies, world joints, joint records and timed links are all gone, even though the file was
    // not found.
    EXPECT_EQ(nullptr, object("arm"));
    EXPECT_EQ(0, host->getScene().getWorld()->GetJointCount());
    EXPECT_EQ(0, host->getJoints().size());
    EXPECT_EQ(0, host->getTimedLinks().size());
    // The frame's anchor write-back finds no joint of the bodies gone.
    steps(2);
}

} // namespace
} // namespace test
