// The script entries of joints: distance springs, welds, hinges and sliders
// between named bodies, and timed links, each mirrored into objects.joints;
// their motors and limits changed and reversed at run time; the spring of a
// distance joint set before each step, and the anchors written back after.
#include "GameLua.h"

#include "JointData.h"
#include "RenderObjectData.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lua/LuaState.h>

#include <cmath>

namespace
{

const float PI = 3.1415927f;
// A sprung joint's upper bound on its length: far beyond any level, and
// finite, so that the library's bias towards it stays finite too.
const float SPRING_MAX_LENGTH = 1e5f;

// The values of a definition's "type" key. createJoint accepts a type only when it lies between
// DISTANCE and TIMED_LINK, so the values must stay contiguous.
enum JointType
{
    DISTANCE = 1,
    WELD = 2,
    HINGE = 3,
    SLIDER = 4,
    TIMED_LINK = 5
};

// A key of the definition, or the default when it is absent (a boolean key
// holding something else counts as absent).
float numberOr(const lua::LuaTable& table, const char* key, float otherwise)
{
    return table.isNumber(key) ? table.getNumber(key) : otherwise;
}

// This works like numberOr for booleans. A key that holds a number or a string counts as absent,
// so the default is used.
bool flagOr(const lua::LuaTable& table, const char* key, bool otherwise)
{
    return table.isBoolean(key) ? table.getBoolean(key) : otherwise;
}

// A body of zero mass, such as a static one, gives zero. It then adds nothing to an effective mass
// and acts as if it were infinitely heavy.
float inverseMass(const b2Body* body)
{
    float mass = body->GetMass();
    return mass > 0 ? 1.0f / mass : 0.0f;
}

// About the centre of mass: the library answers about the body origin.
float inverseInertia(const b2Body* body)
{
    const b2Vec2& centre = body->GetLocalCenter();
    // Moves the inertia to the centre of mass by subtracting m·|c|². Example: mass 2, centre (0.5,
    // 0) and inertia 1.0 about the origin give 1.0 − 2·0.25 = 0.5, so the inverse is 2.
    float inertia = body->GetInertia() - body->GetMass() * b2Dot(centre, centre);
    return inertia > 0 ? 1.0f / inertia : 0.0f;
}

// The mass the joint sees along its axis in the bodies' present placement.
float effectiveMass(b2DistanceJoint* joint)
{
    const b2Body* a = joint->GetBodyA();
    const b2Body* b = joint->GetBodyB();
    // rA and rB are the anchors' offsets from each centre of mass, rotated into world axes. The
    // axis runs from anchor A to anchor B.
    b2Vec2 rA = b2Mul(a->GetTransform().q, joint->GetLocalAnchorA() - a->GetLocalCenter());
    b2Vec2 rB = b2Mul(b->GetTransform().q, joint->GetLocalAnchorB() - b->GetLocalCenter());
    b2Vec2 axis = b->GetWorldCenter() + rB - a->GetWorldCenter() - rA;
    float length = axis.Length();
    // Below the linear slop the direction is undefined. A zero axis leaves only the two inverse
    // masses in the sum.
    if (length > b2_linearSlop)
        axis *= 1.0f / length;
    else
        axis.SetZero();
    float crossA = b2Cross(rA, axis);
    float crossB = b2Cross(rB, axis);
    // Example: two unit masses anchored at their centres give zero cross terms, so the inverse is
    // 1 + 1 = 2 and the effective mass is 0.5.
    float inverse =
        inverseMass(a) + inverseInertia(a) * crossA * crossA + inverseMass(b) + inverseInertia(b) * crossB * crossB;
    // When both bodies are immovable the result is zero, and prepareJointsForStep then sets zero
    // stiffness and damping.
    return inverse != 0 ? 1.0f / inverse : 0.0f;
}

// A spring leaves the length free between the library's bounds; without one
// the rest length is held exactly.
void setSpringOrRigid(b2DistanceJoint* joint, float frequency)
{
    // A spring gets no stiffness or damping here. prepareJointsForStep sets both before every step
    // from the frequency in the record.
    if (frequency > 0)
    {
        joint->SetMaxLength(SPRING_MAX_LENGTH);
        joint->SetMinLength(0);
        return;
    }
    // Zero stiffness and both bounds pinned to the current rest length. Switching back to a spring
    // later keeps that rest length.
    joint->SetStiffness(0);
    joint->SetDamping(0);
    joint->SetMaxLength(joint->GetLength());
    joint->SetMinLength(joint->GetLength());
}

// The motor and limit keys of a hinge or slider change, read from a table.
struct MotorChange
{
    // Each has-flag records whether the table carried that key. copyInto and applyMotorChange
    // touch only the keys that are present.
    bool hasMotor = false, motor = false;
    bool hasSpeed = false;
    float speed = 0;
    bool hasMaxTorque = false;
    float maxTorque = 0;
    bool hasLimit = false, limit = false;
    bool hasLower = false;
    float lower = 0;
    bool hasUpper = false;
    float upper = 0;

    explicit MotorChange(const lua::LuaTable& table)
    {
        hasMotor = table.isBoolean("motor");
        // Without the key, motor stays false, and hasMotor keeps that false from being applied.
        motor = hasMotor && table.getBoolean("motor");
        hasSpeed = table.isNumber("motorSpeed");
        // The number is read even when the key is absent. hasSpeed alone decides whether it is
        // used. The same holds for the other numbers.
        speed = table.getNumber("motorSpeed");
        hasMaxTorque = table.isNumber("maxTorque");
        maxTorque = table.getNumber("maxTorque");
        hasLimit = table.isBoolean("limit");
        limit = hasLimit && table.getBoolean("limit");
        hasLower = table.isNumber("lowerLimit");
        lower = table.getNumber("lowerLimit");
        hasUpper = table.isNumber("upperLimit");
        upper = table.getNumber("upperLimit");
    }

    // Writes only the keys the change carried, so any other keys already in the mirror stay as
    // they were.
    void copyInto(lua::LuaTable& mirror) const
    {
        if (hasMotor)
            mirror.setBoolean("motor", motor);
        if (hasSpeed)
            mirror.setNumber("motorSpeed", speed);
        if (hasMaxTorque)
            mirror.setNumber("maxTorque", maxTorque);
        if (hasLimit)
            mirror.setBoolean("limit", limit);
        if (hasLower)
            mirror.setNumber("lowerLimit", lower);
        if (hasUpper)
            mirror.setNumber("upperLimit", upper);
    }
};

// The motor and limit keys of a hinge or slider definition. A slider's motor
// and limit are on unless the definition says otherwise, a hinge's off.
struct MotorDefinition
{
    // Unlike MotorChange, every key has a value here: the definition's own or the constructor's
    // default.
    bool motor, limit, backAndForth;
    float speed, maxTorque, lower, upper;

    // on is the default for motor, limit and backAndForth. upperLimit is the default upper bound:
    // PI for a hinge, 5 for a slider. The speed defaults to 0, maxTorque to 10000 and the lower
    // bound to 0.
    MotorDefinition(const lua::LuaTable& table, bool on, float upperLimit) :
        motor(flagOr(table, "motor", on)), limit(flagOr(table, "limit", on)),
        backAndForth(flagOr(table, "backAndForth", on)), speed(numberOr(table, "motorSpeed", 0)),
        maxTorque(numberOr(table, "maxTorque", 10000)), lower(numberOr(table, "lowerLimit", 0)),
        upper(numberOr(table, "upperLimit", upperLimit))
    {
    }

    // Writes all seven keys, so the mirror of a new hinge or slider always holds a full set.
    void copyInto(lua::LuaTable& mirror) const
    {
        mirror.setBoolean("motor", motor);
        mirror.setNumber("motorSpeed", speed);
        mirror.setNumber("maxTorque", maxTorque);
        mirror.setBoolean("limit", limit);
        mirror.setNumber("lowerLimit", lower);
        mirror.setNumber("upperLimit", upper);
        mirror.setBoolean("backAndForth", backAndForth);
    }
};

// Hinges and sliders share their motor and limit operations but for the
// names of the motor's maximum and of the joint's position.
void setMaxMotor(b2RevoluteJoint* hinge, float torque)
{
    // These overloads let the templates below call one name for either joint type.
    hinge->SetMaxMotorTorque(torque);
}

void setMaxMotor(b2PrismaticJoint* slider, float force)
{
    slider->SetMaxMotorForce(force);
}

// A hinge's position is its angle in radians, a slider's its translation along the axis.
float positionOf(const b2RevoluteJoint* hinge)
{
    return hinge->GetJointAngle();
}

float positionOf(const b2PrismaticJoint* slider)
{
    return slider->GetJointTranslation();
}

// The limits a change leaves on a joint, in the library's units (the
// script's divided by scale).
template <class J>
void limitsAfter(const MotorChange& change, const J* joint, float scale, float* lower, float* upper)
{
    *lower = change.hasLower ? change.lower / scale : joint->GetLowerLimit();
    *upper = change.hasUpper ? change.upper / scale : joint->GetUpperLimit();
}

// The new bounds are worked out from the joint's present ones before anything is applied. A change
// that names only one bound therefore keeps the other. For a slider the scale is axisLength: speed
// and bounds are divided by it and the maximum force multiplied. Example: axis (3, 4) gives a
// scale of 5, so speed 10 becomes 2 and maxTorque 100 becomes 500.
template <class J>
void applyMotorChange(const MotorChange& change, J* joint, float scale)
{
    float lower = 0, upper = 0;
    limitsAfter(change, joint, scale, &lower, &upper);
    if (change.hasMotor)
        joint->EnableMotor(change.motor);
    if (change.hasSpeed)
        joint->SetMotorSpeed(change.speed / scale);
    if (change.hasMaxTorque)
        setMaxMotor(joint, change.maxTorque * scale);
    if (change.hasLimit)
        joint->EnableLimit(change.limit);
    // Bounds are set only when the change names one, and then as a pair.
    if (change.hasLower || change.hasUpper)
        joint->SetLimits(lower, upper);
}

// The library stops a motor at its limit, so the limit is only ever reached
// to within the solver's slop.
template <class J>
void reverseAtLimit(J* joint, float slop)
{
    // Only a joint with both its motor and its limit enabled is ever reversed.
    if (!joint->IsMotorEnabled() || !joint->IsLimitEnabled())
        return;
    float speed = joint->GetMotorSpeed();
    float position = positionOf(joint);
    // Example: with an upper limit of 1.0 rad and speed 2, an angle of at least 1.0 −
    // b2_angularSlop flips the speed to −2. A speed of zero is never reversed.
    if ((speed > 0 && position >= joint->GetUpperLimit() - slop) ||
        (speed < 0 && position <= joint->GetLowerLimit() + slop))
        joint->SetMotorSpeed(-speed);
}

// Equal bounds pass the check. Only a lower bound above the upper one throws.
void checkLimits(const lang::String& name, float lower, float upper)
{
    if (lower > upper)
        throw lang::Exception(
            lang::Format("joint \"{0}\": lower limit {1} is above upper limit {2}", name, lower, upper));
}

} // namespace

int GameLua::createJoint(lua::LuaState* state)
{
    // The definition is the table at the top of the Lua stack.
    lua::LuaTable definition = state->toTable(-1);
    int type = toInteger(definition.getNumber("type"));
    lang::String name = definition.getString("name");
    lang::String end1 = definition.getString("end1");
    lang::String end2 = definition.getString("end2");
    // coordType is rounded to the nearest integer: 1.6 gives floor(2.1) = 2.
    int coordType = toInteger(std::floor(definition.getNumber("coordType") + 0.5f));
    float x1 = definition.getNumber("x1");
    float y1 = definition.getNumber("y1");
    float x2 = definition.getNumber("x2");
    float y2 = definition.getNumber("y2");

    // This check and the ones below all run before any joint, record or mirror exists. A refused
    // call therefore leaves nothing behind.
    if (m_world->IsLocked())
        throw lang::Exception(lang::Format(
            "createJoint: cannot create \"{0}\" while the physics world steps; create it after the step", name));
    if (type < DISTANCE || type > TIMED_LINK)
        throw lang::Exception(lang::Format("createJoint: joint \"{0}\" has type {1}; types are 1 to 5", name, type));
    RenderObjectData* a = findObject(end1);
    RenderObjectData* b = findObject(end2);
    // Both ends must name objects that carry a body. The message names the first end that fails.
    if (!a || !a->body || !b || !b->body)
        throw lang::Exception(
            lang::Format("createJoint: joint \"{0}\" names no body \"{1}\"", name, !a || !a->body ? end1 : end2));
    if (a == b)
        throw lang::Exception(lang::Format("createJoint: joint \"{0}\" has both ends on body \"{1}\"", name, end1));
    b2Body* bodyA = a->body;
    b2Body* bodyB = b->body;

    // A new Lua table that is filled per type and stored as objects.joints[name] at the end.
    lua::LuaTable mirror(getState());
    mirror.setString("name", name);
    mirror.setString("end1", end1);
    mirror.setString("end2", end2);
    mirror.setNumber("type", static_cast<float>(type));
    mirror.setNumber("coordType", static_cast<float>(coordType));

    // The record goes to m_joints, or to m_timedLinks for a timed link. It keeps the names and the
    // coordType that later passes need.
    JointData record;
    record.name = name;
    record.end1 = end1;
    record.end2 = end2;
    record.coordType = coordType;

    bool collideConnected = flagOr(definition, "collideConnected", false);
    switch (type)
    {
    case DISTANCE:
    {
        b2DistanceJointDef joint;
        joint.bodyA = bodyA;
        joint.bodyB = bodyB;
        b2Vec2 worldA, worldB;
        // coordType 0 anchors the joint at both body origins, so the rest length is the distance
        // between the bodies' positions.
        if (coordType == 0)
        {
            worldA = bodyA->GetPosition();
            worldB = bodyB->GetPosition();
            joint.localAnchorA.SetZero();
            joint.localAnchorB.SetZero();
        }
        else if (coordType == 1)
        {
            // coordType 1 reads the world anchors from Lua stack slots 6 to 9, not from the x1..y2
            // keys.
            worldA = b2Vec2(state->toNumber(6), state->toNumber(7));
            worldB = b2Vec2(state->toNumber(8), state->toNumber(9));
            // Differences of world coordinates: the bodies' angles are not applied.
            joint.localAnchorA = worldA - bodyA->GetPosition();
            joint.localAnchorB = worldB - bodyB->GetPosition();
        }
        else if (coordType == 2)
        {
            // coordType 2 treats x1, y1 and x2, y2 as points local to each body. The world points
            // come through the bodies' present transforms.
            joint.localAnchorA.Set(x1, y1);
            joint.localAnchorB.Set(x2, y2);
            worldA = bodyA->GetWorldPoint(joint.localAnchorA);
            worldB = bodyB->GetWorldPoint(joint.localAnchorB);
        }
        else
        {
            throw lang::Exception(lang::Format(
                "createJoint: distance joint \"{0}\" has coordType {1}; it takes 0, 1 or 2", name, coordType));
        }
        // The rest length is the present distance between the world anchors. Example: (0, 0) and
        // (3, 4) give 5.
        joint.length = b2Distance(worldA, worldB);
        joint.collideConnected = collideConnected;
        // The spring defaults to 4 Hz with a damping ratio of 0.5. A frequency of zero or less
        // makes the joint rigid.
        record.frequency = numberOr(definition, "frequency", 4);
        record.dampingRatio = numberOr(definition, "dampingRatio", 0.5f);
        b2DistanceJoint* distance = static_cast<b2DistanceJoint*>(m_world->CreateJoint(&joint));
        setSpringOrRigid(distance, record.frequency);
        record.joint = distance;
        // For coordType 2 the mirror keeps the local coordinates as given. writeJointAnchors skips
        // such joints, so these values are never overwritten with world anchors.
        if (coordType == 2)
        {
            worldA.Set(x1, y1);
            worldB.Set(x2, y2);
        }
        mirror.setNumber("x1", worldA.x);
        mirror.setNumber("y1", worldA.y);
        mirror.setNumber("x2", worldB.x);
        mirror.setNumber("y2", worldB.y);
        mirror.setNumber("frequency", record.frequency);
        mirror.setNumber("dampingRatio", record.dampingRatio);
        // The distance joint mirrors collideConnected as 1 or 0, while the other types store a
        // boolean.
        mirror.setNumber("collideConnected", collideConnected ? 1.0f : 0.0f);
        break;
    }
    case WELD:
    {
        // The anchor is the midpoint of two world points, one local to each body. Example: A at
        // the origin with (1, 0) and B at (4, 0) with (−1, 0), both unrotated, give (1, 0) and (3,
        // 0), so the anchor is (2, 0).
        b2Vec2 anchor = 0.5f * (bodyA->GetWorldPoint(b2Vec2(x1, y1)) + bodyB->GetWorldPoint(b2Vec2(x2, y2)));
        b2WeldJointDef joint;
        joint.Initialize(bodyA, bodyB, anchor);
        joint.collideConnected = collideConnected;
        record.joint = m_world->CreateJoint(&joint);
        mirror.setBoolean("collideConnected", collideConnected);
        break;
    }
    case HINGE:
    {
        // The limits are checked before the joint is made, so bad bounds throw with nothing
        // created.
        MotorDefinition motor(definition, false, PI);
        checkLimits(name, motor.lower, motor.upper);
        b2RevoluteJointDef joint;
        // x1, y1 are local to body A and are converted into the world anchor.
        joint.Initialize(bodyA, bodyB, bodyA->GetWorldPoint(b2Vec2(x1, y1)));
        joint.enableMotor = motor.motor;
        joint.motorSpeed = motor.speed;
        joint.maxMotorTorque = motor.maxTorque;
        joint.enableLimit = motor.limit;
        joint.lowerAngle = motor.lower;
        joint.upperAngle = motor.upper;
        joint.collideConnected = collideConnected;
        record.joint = m_world->CreateJoint(&joint);
        motor.copyInto(mirror);
        mirror.setBoolean("collideConnected", collideConnected);
        break;
    }
    case SLIDER:
    {
        // The axis defaults to (0, 0) when neither key is given.
        b2Vec2 axis(numberOr(definition, "worldAxisX", 0), numberOr(definition, "worldAxisY", 0));
        MotorDefinition motor(definition, true, 5);
        checkLimits(name, motor.lower, motor.upper);
        float length = axis.Length();
        // A near-zero axis uses a length of 1 so the divisions below stay finite. Example: axis
        // (0, 2) turns the default upper bound 5 into 2.5, speed 4 into 2 and maxTorque 10000 into
        // a force of 20000.
        record.axisLength = length > b2_epsilon ? length : 1.0f;
        b2PrismaticJointDef joint;
        joint.Initialize(bodyA, bodyB, bodyA->GetWorldPoint(b2Vec2(x1, y1)), axis);
        joint.enableLimit = motor.limit;
        joint.lowerTranslation = motor.lower / record.axisLength;
        joint.upperTranslation = motor.upper / record.axisLength;
        joint.enableMotor = motor.motor;
        joint.motorSpeed = motor.speed / record.axisLength;
        joint.maxMotorForce = motor.maxTorque * record.axisLength;
        joint.collideConnected = collideConnected;
        record.joint = m_world->CreateJoint(&joint);
        motor.copyInto(mirror);
        mirror.setNumber("worldAxisX", axis.x);
        mirror.setNumber("worldAxisY", axis.y);
        mirror.setBoolean("collideConnected", collideConnected);
        break;
    }
    case TIMED_LINK:
        // A timed link makes no physics joint. Its mirror holds only destroyTimer, default 1,
        // which removeObject later reads.
        mirror.setNumber("destroyTimer", numberOr(definition, "destroyTimer", 1));
        break;
    }
    // Every type but the distance joint mirrors the coordinates exactly as given.
    if (type != DISTANCE)
    {
        mirror.setNumber("x1", x1);
        mirror.setNumber("x2", x2);
        mirror.setNumber("y1", y1);
        mirror.setNumber("y2", y2);
    }

    // Timed links live in their own list, so the passes over m_joints, which use record.joint,
    // never meet them.
    if (type == TIMED_LINK)
        m_timedLinks.add(record);
    else
        m_joints.add(record);
    // A second joint of the same name replaces the mirror, but both records stay in the list. The
    // passes that match by name act on each of them.
    subTableOfObjects("joints").setTable(name, &mirror);
    return 0;
}

int GameLua::setJointParameters(lua::LuaState* state)
{
    lua::LuaTable change = state->toTable(-1);
    lang::String name = change.getString("name");
    MotorChange motor(change);

    // Every record of the name is checked before any is changed.
    for (const JointData& record : m_joints)
    {
        // Only hinges and sliders carry limits that a change could invert.
        b2JointType kind = record.joint->GetType();
        if (record.name != name || (kind != e_revoluteJoint && kind != e_prismaticJoint))
            continue;
        // The scale is 1 for a hinge and axisLength for a slider, the same as when the change is
        // applied below.
        float lower = 0, upper = 0;
        if (kind == e_revoluteJoint)
            limitsAfter(motor, static_cast<b2RevoluteJoint*>(record.joint), 1.0f, &lower, &upper);
        else
            limitsAfter(motor, static_cast<b2PrismaticJoint*>(record.joint), record.axisLength, &lower, &upper);
        checkLimits(name, lower, upper);
    }

    lua::LuaTable joints = subTableOfObjects("joints");
    // With no mirror of that name an empty, unreferenced table stands in, and the hasReference
    // checks then skip every mirror write.
    lua::LuaTable mirror = joints.isTable(name) ? joints.getTable(name) : lua::LuaTable();
    for (JointData& record : m_joints)
    {
        if (record.name != name)
            continue;
        switch (record.joint->GetType())
        {
        case e_revoluteJoint:
            applyMotorChange(motor, static_cast<b2RevoluteJoint*>(record.joint), 1.0f);
            if (mirror.hasReference())
                motor.copyInto(mirror);
            break;
        case e_prismaticJoint:
            applyMotorChange(motor, static_cast<b2PrismaticJoint*>(record.joint), record.axisLength);
            if (mirror.hasReference())
                motor.copyInto(mirror);
            break;
        // A new frequency switches the joint between spring and rigid. The damping ratio is only
        // stored here; prepareJointsForStep turns it into damping.
        case e_distanceJoint:
        {
            if (change.isNumber("frequency"))
            {
                record.frequency = change.getNumber("frequency");
                setSpringOrRigid(static_cast<b2DistanceJoint*>(record.joint), record.frequency);
                if (mirror.hasReference())
                    mirror.setNumber("frequency", record.frequency);
            }
            if (change.isNumber("dampingRatio"))
            {
                record.dampingRatio = change.getNumber("dampingRatio");
                if (mirror.hasReference())
                    mirror.setNumber("dampingRatio", record.dampingRatio);
            }
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

// Checks every hinge and slider of the name. A slider's position is compared in length units, a
// hinge's in angle units, each with its own slop.
void GameLua::checkJointLimits(const lang::String& name)
{
    for (JointData& record : m_joints)
    {
        if (record.name != name)
            continue;
        if (record.joint->GetType() == e_revoluteJoint)
            reverseAtLimit(static_cast<b2RevoluteJoint*>(record.joint), b2_angularSlop);
        else if (record.joint->GetType() == e_prismaticJoint)
            reverseAtLimit(static_cast<b2PrismaticJoint*>(record.joint), b2_linearSlop);
    }
}

void GameLua::destroyJoint(const lang::String& name)
{
    // The lambda copies the name and calls this method again from runAfterStepChanges, once the
    // world is unlocked.
    if (deferWhileStepping([this, name] { destroyJoint(name); }))
        return;
    lua::LuaTable joints = subTableOfObjects("joints");
    // The method returns after the first joint of the name, so timed links are searched only when
    // no joint matched.
    for (int i = 0; i < m_joints.size(); ++i)
    {
        if (m_joints[i].name != name)
            continue;
        joints.remove(name);
        m_world->DestroyJoint(m_joints[i].joint);
        // For a timed link the index does not advance after a removal, because the next record has
        // moved into slot i.
        m_joints.remove(i);
        return;
    }
    for (int i = 0; i < m_timedLinks.size();)
    {
        if (m_timedLinks[i].name != name)
        {
            ++i;
            continue;
        }
        joints.remove(name);
        m_timedLinks.remove(i);
    }
}

// ω = 2πf, stiffness = mω² and damping = 2mζω, recomputed every step because the effective mass
// changes as the bodies move. Example: m = 0.5 and f = 4 give ω ≈ 25.13, a stiffness of about
// 315.8, and with ζ = 0.5 a damping of about 12.57.
void GameLua::prepareJointsForStep()
{
    for (const JointData& record : m_joints)
    {
        if (record.frequency <= 0 || record.joint->GetType() != e_distanceJoint)
            continue;
        b2DistanceJoint* spring = static_cast<b2DistanceJoint*>(record.joint);
        float mass = effectiveMass(spring);
        float omega = 2.0f * b2_pi * record.frequency;
        spring->SetStiffness(mass * omega * omega);
        spring->SetDamping(2.0f * mass * record.dampingRatio * omega);
    }
}

// After a step, copies the world anchors into the mirror of every joint whose coordType is not 2
// and whose mirror still exists.
void GameLua::writeJointAnchors()
{
    // Skips the table lookup when there are no joints, which also keeps the lookup from creating
    // an empty table.
    if (m_joints.isEmpty())
        return;
    lua::LuaTable joints = subTableOfObjects("joints");
    for (const JointData& record : m_joints)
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
