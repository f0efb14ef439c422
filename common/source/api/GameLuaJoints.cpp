// The script entries of joints: each definition or change read from its Lua
// table into the scene's native one, the scene's one call, and the joint's
// mirror in objects.joints written as the entries' contract has it; the
// anchors written back each frame.
#include "GameLua.h"

#include "RenderObjectData.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsScene.h"

#include <lua/LuaState.h>

#include <cmath>

namespace
{

// The motor and limit keys of a change, present or not.
JointChange readChange(const lua::LuaTable& table)
{
    // Each has-flag comes from an exact type test, so a key that is absent or of another type is
    // marked not present.
    JointChange change;
    change.hasMotor = table.isBoolean("motor");
    // getBoolean is read only when the key holds a boolean; otherwise motor is false.
    change.motor = change.hasMotor && table.getBoolean("motor");
    change.hasSpeed = table.isNumber("motorSpeed");
    // The number is read even when absent; only the has-flag decides whether it counts. For
    // {name="j", motorSpeed=3}, only hasSpeed is true, with speed 3.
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

// What the joints took of a change, copied under the same keys.
void copyChange(const JointChange& change, lua::LuaTable& mirror)
{
    // Only keys present in the change are written, so every other mirror key keeps its earlier
    // value.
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
    if (change.hasFrequency)
        mirror.setNumber("frequency", change.frequency);
    if (change.hasDampingRatio)
        mirror.setNumber("dampingRatio", change.dampingRatio);
}

// The motor and limit keys of a hinge or slider definition, over the kind's defaults.
void readMotor(const lua::LuaTable& table, JointMotor& motor)
{
    // Each key falls back to the value already in the motor, which holds the kind's default from
    // JointDefinition::of.
    motor.motor = table.getBooleanOr("motor", motor.motor);
    motor.limit = table.getBooleanOr("limit", motor.limit);
    // backAndForth is read only here; readChange has no such key, so setJointParameters cannot
    // change it.
    motor.backAndForth = table.getBooleanOr("backAndForth", motor.backAndForth);
    motor.speed = table.getNumberOr("motorSpeed", motor.speed);
    motor.maxTorque = table.getNumberOr("maxTorque", motor.maxTorque);
    motor.lower = table.getNumberOr("lowerLimit", motor.lower);
    motor.upper = table.getNumberOr("upperLimit", motor.upper);
}

void copyMotor(const JointMotor& motor, lua::LuaTable& mirror)
{
    // All seven keys are written unconditionally, so a hinge or slider mirror has every motor key
    // even when the script's table left some out.
    mirror.setBoolean("motor", motor.motor);
    mirror.setNumber("motorSpeed", motor.speed);
    mirror.setNumber("maxTorque", motor.maxTorque);
    mirror.setBoolean("limit", motor.limit);
    mirror.setNumber("lowerLimit", motor.lower);
    mirror.setNumber("upperLimit", motor.upper);
    mirror.setBoolean("backAndForth", motor.backAndForth);
}

// The definition table (and, for world anchors, the raw arguments 6 to 9)
// over the defaults of its kind.
JointDefinition readDefinition(lua::LuaState* state, const lua::LuaTable& table)
{
    // The kind decides every default that the fallbacks below keep.
    JointDefinition definition = JointDefinition::of(lua::LuaObject::toInteger(table.getNumber("type")));
    definition.name = table.getString("name");
    definition.end1 = table.getString("end1");
    definition.end2 = table.getString("end2");
    // coordType is rounded to the nearest whole number, with halves going up: 1.6 gives 2, 0.4
    // gives 0, and 1.5 gives 2.
    definition.coordType = lua::LuaObject::toInteger(std::floor(table.getNumber("coordType") + 0.5f));
    definition.point1 = math::float2(table.getNumber("x1"), table.getNumber("y1"));
    definition.point2 = math::float2(table.getNumber("x2"), table.getNumber("y2"));
    // Only a distance joint with coordType 1 takes world points, and those come from stack
    // positions 6 to 9, not from the table.
    if (definition.kind == PhysicsJoint::DISTANCE && definition.coordType == 1)
    {
        definition.worldPoint1 = math::float2(state->toNumber(6), state->toNumber(7));
        definition.worldPoint2 = math::float2(state->toNumber(8), state->toNumber(9));
    }
    // The remaining keys keep the kind's defaults when absent. The axis and destroyTimer are read
    // for every kind, though only sliders and timed links put them in the mirror.
    definition.collideConnected = table.getBooleanOr("collideConnected", definition.collideConnected);
    definition.frequency = table.getNumberOr("frequency", definition.frequency);
    definition.dampingRatio = table.getNumberOr("dampingRatio", definition.dampingRatio);
    if (definition.kind == PhysicsJoint::HINGE || definition.kind == PhysicsJoint::SLIDER)
        readMotor(table, definition.motor);
    definition.axis = math::float2(table.getNumberOr("worldAxisX", definition.axis.x),
                                   table.getNumberOr("worldAxisY", definition.axis.y));
    definition.destroyTimer = table.getNumberOr("destroyTimer", definition.destroyTimer);
    return definition;
}

} // namespace

int GameLua::createJoint(lua::LuaState* state)
{
    // The definition table is taken from the top of the stack.
    JointDefinition definition = readDefinition(state, state->toTable(-1));
    // The record gives back what the scene computed: the world anchors, and the frequency, damping
    // and timer it kept.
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
        math::float2 worldA = definition.coordType == 2 ? definition.point1 : record.worldAnchor1;
        math::float2 worldB = definition.coordType == 2 ? definition.point2 : record.worldAnchor2;
        mirror.setNumber("x1", worldA.x);
        mirror.setNumber("y1", worldA.y);
        mirror.setNumber("x2", worldB.x);
        mirror.setNumber("y2", worldB.y);
        // Frequency and damping come from the record rather than the definition, so the mirror
        // shows the values the scene holds.
        mirror.setNumber("frequency", record.frequency);
        mirror.setNumber("dampingRatio", record.dampingRatio);
        // For distance joints collideConnected is written as the number 1 or 0, while weld, hinge
        // and slider mirrors write a boolean; scripts reading it must allow for the kind.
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
        // A timed link's mirror gets only its timer, with no collideConnected key.
        mirror.setNumber("destroyTimer", record.destroyTimer);
        break;
    }
    // Non-distance kinds mirror the definition's points as given. Distance joints already wrote
    // theirs in the switch.
    if (definition.kind != PhysicsJoint::DISTANCE)
    {
        mirror.setNumber("x1", definition.point1.x);
        mirror.setNumber("x2", definition.point2.x);
        mirror.setNumber("y1", definition.point1.y);
        mirror.setNumber("y2", definition.point2.y);
    }
    // A joint with a name already in objects.joints replaces that mirror.
    subTableOfObjects("joints").setTable(definition.name, &mirror);
    return 0;
}

int GameLua::setJointParameters(lua::LuaState* state)
{
    lua::LuaTable table = state->toTable(-1);
    lang::String name = table.getString("name");
    // The scene returns the part of the change it took, and only that part reaches the mirror.
    JointChange taken = m_scene->changeJoint(name, readChange(table));

    lua::LuaTable joints = subTableOfObjects("joints");
    // If the scripts removed the mirror, the scene's joint still changes but nothing is written
    // back.
    if (joints.isTable(name))
    {
        lua::LuaTable mirror = joints.getTable(name);
        copyChange(taken, mirror);
    }
    return 0;
}

void GameLua::checkJointLimits(const lang::String& name)
{
    m_scene->reverseAtLimit(name);
}

void GameLua::destroyJoint(const lang::String& name)
{
    // Nothing here touches objects.joints; only the scene's joint is removed.
    m_scene->destroyJoint(name);
}

void GameLua::writeJointAnchors()
{
    const lang::Array<PhysicsJoint>& records = m_scene->getJoints();
    // With no joints, the objects.joints lookup is skipped entirely.
    if (records.isEmpty())
        return;
    lua::LuaTable joints = subTableOfObjects("joints");
    for (const PhysicsJoint& record : records)
    {
        // coordType 2 joints keep the definition's points in their mirrors, and joints whose
        // mirror is gone are skipped.
        if (record.coordType == 2 || !joints.isTable(record.name))
            continue;
        lua::LuaTable mirror = joints.getTable(record.name);
        math::float2 anchorA, anchorB;
        // The anchors are fetched fresh from the scene each time, so the mirror follows the bodies
        // as they move.
        m_scene->getAnchors(record, &anchorA, &anchorB);
        mirror.setNumber("x1", anchorA.x);
        mirror.setNumber("y1", anchorA.y);
        mirror.setNumber("x2", anchorB.x);
        mirror.setNumber("y2", anchorB.y);
    }
}
