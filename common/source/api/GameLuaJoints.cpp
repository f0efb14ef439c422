// The script entries of joints: each definition or change read from its Lua
// table into the scene's native one, the scene's one call, and the joint's
// mirror in objects.joints written as the entries' contract has it; the
// anchors written back each frame.
#include "GameLua.h"

#include "RenderObjectData.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsScene.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lua/LuaState.h>
#include <math/constants.h>

#include <cmath>

namespace
{

// What a definition's keys default to.
const float DEFAULT_FREQUENCY = 4;
const float DEFAULT_DAMPING_RATIO = 0.5f;
const float DEFAULT_MAX_TORQUE = 10000;
const float DEFAULT_SLIDER_UPPER_LIMIT = 5;
const float DEFAULT_DESTROY_TIMER = 1;

// The motor and limit keys of a change, present or not.
JointChange readChange(const lua::LuaTable& table)
{
    JointChange change;
    change.hasMotor = table.isBoolean("motor");
    change.motor = change.hasMotor && table.getBoolean("motor");
    change.hasSpeed = table.isNumber("motorSpeed");
    change.speed = table.getNumber("motorSpeed");
    change.hasMaxTorque = table.isNumber("maxTorque");
    change.maxTorque = table.getNumber("maxTorque");
    change.hasLimit = table.isBoolean("limit");
    change.limit = change.hasLimit && table.getBoolean("limit");
    change.hasLower = table.isNumber("lowerLimit");
    change.lower = table.getNumber("lowerLimit");
    change.hasUpper = table.isNumber("upperLimit");
    change.upper = table.getNumber("upperLimit");
    change.hasFrequency = table.isNumber("frequency");
    change.frequency = table.getNumber("frequency");
    change.hasDampingRatio = table.isNumber("dampingRatio");
    change.dampingRatio = table.getNumber("dampingRatio");
    return change;
}

void copyMotorChange(const JointChange& change, lua::LuaTable& mirror)
{
    if (change.hasMotor)
        mirror.setBoolean("motor", change.motor);
    if (change.hasSpeed)
        mirror.setNumber("motorSpeed", change.speed);
    if (change.hasMaxTorque)
        mirror.setNumber("maxTorque", change.maxTorque);
    if (change.hasLimit)
        mirror.setBoolean("limit", change.limit);
    if (change.hasLower)
        mirror.setNumber("lowerLimit", change.lower);
    if (change.hasUpper)
        mirror.setNumber("upperLimit", change.upper);
}

// The motor and limit keys of a hinge or slider definition. A slider's motor
// and limit are on unless the definition says otherwise, a hinge's off.
JointMotor readMotor(const lua::LuaTable& table, bool on, float upperLimit)
{
    JointMotor motor;
    motor.motor = table.getBooleanOr("motor", on);
    motor.limit = table.getBooleanOr("limit", on);
    motor.backAndForth = table.getBooleanOr("backAndForth", on);
    motor.speed = table.getNumberOr("motorSpeed", 0);
    motor.maxTorque = table.getNumberOr("maxTorque", DEFAULT_MAX_TORQUE);
    motor.lower = table.getNumberOr("lowerLimit", 0);
    motor.upper = table.getNumberOr("upperLimit", upperLimit);
    return motor;
}

void copyMotor(const JointMotor& motor, lua::LuaTable& mirror)
{
    mirror.setBoolean("motor", motor.motor);
    mirror.setNumber("motorSpeed", motor.speed);
    mirror.setNumber("maxTorque", motor.maxTorque);
    mirror.setBoolean("limit", motor.limit);
    mirror.setNumber("lowerLimit", motor.lower);
    mirror.setNumber("upperLimit", motor.upper);
    mirror.setBoolean("backAndForth", motor.backAndForth);
}

// The definition table (and, for world anchors, the raw arguments 6 to 9).
JointDefinition readDefinition(lua::LuaState* state, const lua::LuaTable& table)
{
    JointDefinition definition;
    definition.kind = lua::LuaObject::toInteger(table.getNumber("type"));
    definition.name = table.getString("name");
    definition.end1 = table.getString("end1");
    definition.end2 = table.getString("end2");
    definition.coordType = lua::LuaObject::toInteger(std::floor(table.getNumber("coordType") + 0.5f));
    definition.point1.Set(table.getNumber("x1"), table.getNumber("y1"));
    definition.point2.Set(table.getNumber("x2"), table.getNumber("y2"));
    if (definition.kind == PhysicsJoint::DISTANCE && definition.coordType == 1)
    {
        definition.worldPoint1.Set(state->toNumber(6), state->toNumber(7));
        definition.worldPoint2.Set(state->toNumber(8), state->toNumber(9));
    }
    definition.collideConnected = table.getBooleanOr("collideConnected", false);
    definition.frequency = table.getNumberOr("frequency", DEFAULT_FREQUENCY);
    definition.dampingRatio = table.getNumberOr("dampingRatio", DEFAULT_DAMPING_RATIO);
    if (definition.kind == PhysicsJoint::HINGE)
        definition.motor = readMotor(table, false, math::PI);
    else if (definition.kind == PhysicsJoint::SLIDER)
        definition.motor = readMotor(table, true, DEFAULT_SLIDER_UPPER_LIMIT);
    definition.axis.Set(table.getNumberOr("worldAxisX", 0), table.getNumberOr("worldAxisY", 0));
    definition.destroyTimer = table.getNumberOr("destroyTimer", DEFAULT_DESTROY_TIMER);
    return definition;
}

} // namespace

int GameLua::createJoint(lua::LuaState* state)
{
    JointDefinition definition = readDefinition(state, state->toTable(-1));
    const PhysicsJoint& record = m_scene->createJoint(definition);

    lua::LuaTable mirror(getState());
    mirror.setString("name", definition.name);
    mirror.setString("end1", definition.end1);
    mirror.setString("end2", definition.end2);
    mirror.setNumber("type", static_cast<float>(definition.kind));
    mirror.setNumber("coordType", static_cast<float>(definition.coordType));
    switch (definition.kind)
    {
    case PhysicsJoint::DISTANCE:
    {
        // The world anchors the length was measured between; for local
        // anchors the definition's own numbers.
        b2Vec2 worldA = definition.point1;
        b2Vec2 worldB = definition.point2;
        if (definition.coordType == 0)
        {
            worldA = record.joint->GetBodyA()->GetPosition();
            worldB = record.joint->GetBodyB()->GetPosition();
        }
        else if (definition.coordType == 1)
        {
            worldA = definition.worldPoint1;
            worldB = definition.worldPoint2;
        }
        mirror.setNumber("x1", worldA.x);
        mirror.setNumber("y1", worldA.y);
        mirror.setNumber("x2", worldB.x);
        mirror.setNumber("y2", worldB.y);
        mirror.setNumber("frequency", record.frequency);
        mirror.setNumber("dampingRatio", record.dampingRatio);
        mirror.setNumber("collideConnected", definition.collideConnected ? 1.0f : 0.0f);
        break;
    }
    case PhysicsJoint::WELD:
        mirror.setBoolean("collideConnected", definition.collideConnected);
        break;
    case PhysicsJoint::HINGE:
        copyMotor(definition.motor, mirror);
        mirror.setBoolean("collideConnected", definition.collideConnected);
        break;
    case PhysicsJoint::SLIDER:
        copyMotor(definition.motor, mirror);
        mirror.setNumber("worldAxisX", definition.axis.x);
        mirror.setNumber("worldAxisY", definition.axis.y);
        mirror.setBoolean("collideConnected", definition.collideConnected);
        break;
    case PhysicsJoint::TIMED_LINK:
        mirror.setNumber("destroyTimer", record.destroyTimer);
        break;
    }
    if (definition.kind != PhysicsJoint::DISTANCE)
    {
        mirror.setNumber("x1", definition.point1.x);
        mirror.setNumber("x2", definition.point2.x);
        mirror.setNumber("y1", definition.point1.y);
        mirror.setNumber("y2", definition.point2.y);
    }
    subTableOfObjects("joints").setTable(definition.name, &mirror);
    return 0;
}

int GameLua::setJointParameters(lua::LuaState* state)
{
    lua::LuaTable table = state->toTable(-1);
    lang::String name = table.getString("name");
    JointChange change = readChange(table);
    m_scene->changeJoint(name, change);

    lua::LuaTable joints = subTableOfObjects("joints");
    if (!joints.isTable(name))
        return 0;
    lua::LuaTable mirror = joints.getTable(name);
    for (const PhysicsJoint& record : m_scene->getJoints())
    {
        if (record.name != name)
            continue;
        switch (record.joint->GetType())
        {
        case e_revoluteJoint:
        case e_prismaticJoint:
            copyMotorChange(change, mirror);
            break;
        case e_distanceJoint:
            if (change.hasFrequency)
                mirror.setNumber("frequency", record.frequency);
            if (change.hasDampingRatio)
                mirror.setNumber("dampingRatio", record.dampingRatio);
            break;
        default:
            break;
        }
    }
    return 0;
}

void GameLua::checkJointLimits(const lang::String& name)
{
    m_scene->reverseAtLimit(name);
}

void GameLua::destroyJoint(const lang::String& name)
{
    m_scene->destroyJoint(name);
}

void GameLua::writeJointAnchors()
{
    const lang::Array<PhysicsJoint>& records = m_scene->getJoints();
    if (records.isEmpty())
        return;
    lua::LuaTable joints = subTableOfObjects("joints");
    for (const PhysicsJoint& record : records)
    {
        if (record.coordType == 2 || !joints.isTable(record.name))
            continue;
        lua::LuaTable mirror = joints.getTable(record.name);
        b2Vec2 anchorA = record.joint->GetAnchorA();
        b2Vec2 anchorB = record.joint->GetAnchorB();
        mirror.setNumber("x1", anchorA.x);
        mirror.setNumber("y1", anchorA.y);
        mirror.setNumber("x2", anchorB.x);
        mirror.setNumber("y2", anchorB.y);
    }
}
