// The joints of a physics scene (PhysicsScene.h): distance springs, welds,
// hinges and sliders between named bodies, and timed links; their motors and
// limits changed and reversed at run time, and the spring of a distance joint
// set before each step.
#include "PhysicsScene.h"

#include "ArgumentCheck.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <math/constants.h>

namespace
{

// The upper limit of a slider that names none.
const float SLIDER_UPPER_LIMIT = 5;

// Builds a Box2D vector from a script point, component by component.
b2Vec2 toVector(const math::float2& point)
{
    return b2Vec2(point.x, point.y);
}

// A sprung joint's upper bound on its length: far beyond any level, and
// finite, so that Box2D's bias towards it stays finite too.
const float SPRING_MAX_LENGTH = 1e5f;

// Static and kinematic bodies report a mass of 0, so they get an inverse mass of 0 and act as
// immovable in the effective-mass sum.
float inverseMass(const b2Body* body)
{
    float mass = body->GetMass();
    return mass > 0 ? 1.0f / mass : 0.0f;
}

// About the centre of mass: Box2D answers about the body origin.
float inverseInertia(const b2Body* body)
{
    // Parallel-axis shift from the body origin to the centre of mass: with mass 2, local centre
    // (1, 0) and GetInertia 5, the central inertia is 5 - 2·1 = 3, giving 1/3.
    const b2Vec2& centre = body->GetLocalCenter();
    float inertia = body->GetInertia() - body->GetMass() * b2Dot(centre, centre);
    return inertia > 0 ? 1.0f / inertia : 0.0f;
}

// The mass the joint sees along its axis in the bodies' present placement.
float effectiveMass(b2DistanceJoint* joint)
{
    const b2Body* a = joint->GetBodyA();
    const b2Body* b = joint->GetBodyB();
    // Lever arms from each centre of mass to its anchor, turned into world orientation.
    b2Vec2 rA = b2Mul(a->GetTransform().q, joint->GetLocalAnchorA() - a->GetLocalCenter());
    b2Vec2 rB = b2Mul(b->GetTransform().q, joint->GetLocalAnchorB() - b->GetLocalCenter());
    b2Vec2 axis = b->GetWorldCenter() + rB - a->GetWorldCenter() - rA;
    float length = axis.Length();
    // When the anchors lie within the slop of each other there is no usable direction, so the axis
    // is zeroed and only the inverse masses count.
    if (length > b2_linearSlop)
        axis *= 1.0f / length;
    else
        axis.SetZero();
    // Standard point-constraint mass: 1/mA + iA(rA×u)² + 1/mB + iB(rB×u)². For two bodies of mass
    // 1 and 4, anchored at their centres, the sum is 1.25 and the result 0.8.
    float crossA = b2Cross(rA, axis);
    float crossB = b2Cross(rB, axis);
    float inverse =
        inverseMass(a) + inverseInertia(a) * crossA * crossA + inverseMass(b) + inverseInertia(b) * crossB * crossB;
    // Two immovable bodies sum to 0, and the result 0 then gives the spring no stiffness.
    return inverse != 0 ? 1.0f / inverse : 0.0f;
}

// A spring leaves the length free between Box2D's bounds; without one the
// rest length is held exactly.
void setSpringOrRigid(b2DistanceJoint* joint, float frequency)
{
    // The stiffness and damping of a sprung joint are not set here: prepareJointsForStep
    // recomputes them from the frequency before every step.
    if (frequency > 0)
    {
        joint->SetMaxLength(SPRING_MAX_LENGTH);
        joint->SetMinLength(0);
        return;
    }
    // Zero stiffness with equal minimum and maximum pins the joint at the length it had when
    // created.
    joint->SetStiffness(0);
    joint->SetDamping(0);
    joint->SetMaxLength(joint->GetLength());
    joint->SetMinLength(joint->GetLength());
}

// Hinges and sliders share their motor and limit operations but for the
// names of the motor's maximum and of the joint's position.
void setMaxMotor(b2RevoluteJoint* hinge, float torque)
{
    hinge->SetMaxMotorTorque(torque);
}

void setMaxMotor(b2PrismaticJoint* slider, float force)
{
    slider->SetMaxMotorForce(force);
}

float positionOf(const b2RevoluteJoint* hinge)
{
    return hinge->GetJointAngle();
}

float positionOf(const b2PrismaticJoint* slider)
{
    return slider->GetJointTranslation();
}

// The limits a change leaves on a joint, in Box2D's units (the script's
// divided by scale).
template <class J>
void limitsAfter(const JointChange& change, const J* joint, float scale, float* lower, float* upper)
{
    *lower = change.hasLower ? change.lower / scale : joint->GetLowerLimit();
    *upper = change.hasUpper ? change.upper / scale : joint->GetUpperLimit();
}

template <class J>
void applyMotorChange(const JointChange& change, J* joint, float scale)
{
    // The resulting limits are read before anything is applied, so a bound absent from the change
    // keeps the joint's current value.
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
    // SetLimits always takes both bounds, so a change naming only one still passes the other,
    // unchanged.
    if (change.hasLower || change.hasUpper)
        joint->SetLimits(lower, upper);
}

// Box2D stops a motor at its limit, so the limit is only ever reached to
// within the solver's slop.
template <class J>
void reverseMotorAtLimit(J* joint, float slop)
{
    // A motor running freely, or against no limit, is never reversed.
    if (!joint->IsMotorEnabled() || !joint->IsLimitEnabled())
        return;
    float speed = joint->GetMotorSpeed();
    float position = positionOf(joint);
    // A speed of 0 matches neither case and stays 0. A slider at 4.999 with upper limit 5 and
    // positive speed is within linear slop, so its speed is negated.
    if ((speed > 0 && position >= joint->GetUpperLimit() - slop) ||
        (speed < 0 && position <= joint->GetLowerLimit() + slop))
        joint->SetMotorSpeed(-speed);
}

// Box2D needs the limits in order only while they hold: crossed limits are
// refused once the limit is on, and kept as given while it is off.
void checkLimits(const lang::String& name, bool limit, float lower, float upper)
{
    // With the limit off, crossed limits such as 3 and 1 pass unchecked.
    if (limit && lower > upper)
        throw lang::Exception(
            lang::Format("joint \"{0}\": lower limit {1} is above upper limit {2}", name, lower, upper));
}

// Whether the joint's limit is on once the change is made.
template <class J>
bool limitAfter(const JointChange& change, const J* joint)
{
    return change.hasLimit ? change.limit : joint->IsLimitEnabled();
}

// The numbers of a definition, by the keys of the scripts' table (the world
// anchors of a distance joint, its arguments 6 to 9, by their names in the guide): all finite, the
// spring's damping ratio not below 0 (a negative one feeds the spring).
void checkNumbers(const JointDefinition& definition)
{
    // Each check names the script's key, so a failure points at the argument the script gave.
    ArgumentCheck check("createJoint");
    check.finite("x1", "y1", definition.point1)
        .finite("x2", "y2", definition.point2)
        .finite("worldX1", "worldY1", definition.worldPoint1)
        .finite("worldX2", "worldY2", definition.worldPoint2)
        .finite("frequency", definition.frequency)
        .atLeast("dampingRatio", definition.dampingRatio, 0)
        .finite("motorSpeed", definition.motor.speed)
        .finite("maxTorque", definition.motor.maxTorque)
        .finite("lowerLimit", definition.motor.lower)
        .finite("upperLimit", definition.motor.upper)
        .finite("worldAxisX", "worldAxisY", definition.axis)
        .finite("destroyTimer", definition.destroyTimer);
}

// The numbers of a change that are present, by the same rules.
void checkNumbers(const JointChange& change)
{
    // Absent fields are skipped, so a change carrying only flags for motor or limit on or off
    // checks nothing.
    ArgumentCheck check("setJointParameters");
    if (change.hasSpeed)
        check.finite("motorSpeed", change.speed);
    if (change.hasMaxTorque)
        check.finite("maxTorque", change.maxTorque);
    if (change.hasLower)
        check.finite("lowerLimit", change.lower);
    if (change.hasUpper)
        check.finite("upperLimit", change.upper);
    if (change.hasFrequency)
        check.finite("frequency", change.frequency);
    if (change.hasDampingRatio)
        check.atLeast("dampingRatio", change.dampingRatio, 0);
}

// The change without what a joint kind that was not changed would take.
JointChange takenOf(JointChange change, bool motor, bool spring)
{
    // Clears the flags for a joint kind that matched no joint of the name. A change that reached
    // only a distance joint comes back with only frequency and damping ratio flagged.
    if (!motor)
        change.hasMotor = change.hasSpeed = change.hasMaxTorque = change.hasLimit = change.hasLower = change.hasUpper =
            false;
    if (!spring)
        change.hasFrequency = change.hasDampingRatio = false;
    return change;
}

} // namespace

JointDefinition JointDefinition::of(int kind)
{
    // Fields not set here keep the defaults of JointDefinition and JointMotor.
    JointDefinition definition;
    definition.kind = kind;
    if (kind == PhysicsJoint::HINGE)
    {
        // A hinge's default upper angle is π. Its motor and limit stay as defaulted.
        definition.motor.upper = math::PI;
    }
    else if (kind == PhysicsJoint::SLIDER)
    {
        // A slider starts with its motor and limit on, marked to go back and forth, with
        // SLIDER_UPPER_LIMIT as the upper bound.
        definition.motor.motor = true;
        definition.motor.limit = true;
        definition.motor.backAndForth = true;
        definition.motor.upper = SLIDER_UPPER_LIMIT;
    }
    return definition;
}

const PhysicsJoint& PhysicsScene::createJoint(const JointDefinition& definition)
{
    const lang::String& name = definition.name;
    // Checks run before any body lookup, so a rejected definition leaves the scene unchanged.
    checkNotStepping("createJoint", name);
    checkNumbers(definition);
    // Kinds DISTANCE to TIMED_LINK are the only valid range. Any other value throws before the
    // bodies are looked up.
    if (definition.kind < PhysicsJoint::DISTANCE || definition.kind > PhysicsJoint::TIMED_LINK)
        throw lang::Exception(
            lang::Format("createJoint: joint \"{0}\" has type {1}; types are 1 to 5", name, definition.kind));
    PhysicsBody* a = findBody(definition.end1);
    PhysicsBody* b = findBody(definition.end2);
    // A body record without a Box2D body counts as missing. The message names end1 if it is the
    // one missing, otherwise end2.
    if (!a || !a->body || !b || !b->body)
        throw lang::Exception(lang::Format("createJoint: joint \"{0}\" names no body \"{1}\"", name,
                                           !a || !a->body ? definition.end1 : definition.end2));
    // A timed link names bodies only: both ends may be one body.
    if (a == b && definition.kind != PhysicsJoint::TIMED_LINK)
        throw lang::Exception(
            lang::Format("createJoint: joint \"{0}\" has both ends on body \"{1}\"", name, definition.end1));

    PhysicsJoint record;
    record.name = name;
    record.end1 = definition.end1;
    record.end2 = definition.end2;
    record.coordType = definition.coordType;
    // Each helper fills record.joint and any kind-specific fields and may throw. If it throws,
    // nothing has been added to either list.
    switch (definition.kind)
    {
    case PhysicsJoint::DISTANCE:
        createDistanceJoint(definition, a->body, b->body, record);
        break;
    case PhysicsJoint::WELD:
        createWeldJoint(definition, a->body, b->body, record);
        break;
    case PhysicsJoint::HINGE:
        createHingeJoint(definition, a->body, b->body, record);
        break;
    case PhysicsJoint::SLIDER:
        createSliderJoint(definition, a->body, b->body, record);
        break;
    case PhysicsJoint::TIMED_LINK:
        // A timed link creates no Box2D joint. It keeps only its names and timer in its own list,
        // apart from m_joints.
        record.destroyTimer = definition.destroyTimer;
        m_timedLinks.add(record);
        return m_timedLinks[m_timedLinks.size() - 1];
    }
    // Several records may share a name, since nothing here checks for duplicates.
    m_joints.add(record);
    return m_joints[m_joints.size() - 1];
}

void PhysicsScene::createDistanceJoint(const JointDefinition& definition, b2Body* bodyA, b2Body* bodyB,
                                       PhysicsJoint& record)
{
    b2DistanceJointDef joint;
    joint.bodyA = bodyA;
    joint.bodyB = bodyB;
    b2Vec2 worldA, worldB;
    // coordType 0 anchors both ends at the body origins.
    if (definition.coordType == 0)
    {
        worldA = bodyA->GetPosition();
        worldB = bodyB->GetPosition();
        joint.localAnchorA.SetZero();
        joint.localAnchorB.SetZero();
    }
    else if (definition.coordType == 1)
    {
        worldA = toVector(definition.worldPoint1);
        worldB = toVector(definition.worldPoint2);
        // Differences of world coordinates: the bodies' angles are not applied.
        joint.localAnchorA = worldA - bodyA->GetPosition();
        joint.localAnchorB = worldB - bodyB->GetPosition();
    }
    else if (definition.coordType == 2)
    {
        // coordType 2 takes body-local points and places them in the world using each body's
        // current angle.
        joint.localAnchorA = toVector(definition.point1);
        joint.localAnchorB = toVector(definition.point2);
        worldA = bodyA->GetWorldPoint(joint.localAnchorA);
        worldB = bodyB->GetWorldPoint(joint.localAnchorB);
    }
    else
    {
        throw lang::Exception(lang::Format("createJoint: distance joint \"{0}\" has coordType {1}; it takes 0, 1 or 2",
                                           definition.name, definition.coordType));
    }
    // The rest length is the anchors' world distance at creation. Anchors at (0, 0) and (3, 4)
    // give 5.
    joint.length = b2Distance(worldA, worldB);
    record.worldAnchor1 = math::float2(worldA.x, worldA.y);
    record.worldAnchor2 = math::float2(worldB.x, worldB.y);
    // collideConnected is copied from the definition for every kind created by these helpers.
    joint.collideConnected = definition.collideConnected;
    record.frequency = definition.frequency;
    record.dampingRatio = definition.dampingRatio;
    b2DistanceJoint* distance = static_cast<b2DistanceJoint*>(m_world->CreateJoint(&joint));
    // Must follow CreateJoint, since it acts on the created joint, not on the definition.
    setSpringOrRigid(distance, record.frequency);
    record.joint = distance;
}

void PhysicsScene::createWeldJoint(const JointDefinition& definition, b2Body* bodyA, b2Body* bodyB,
                                   PhysicsJoint& record)
{
    // Midpoint of the two local points taken into the world. Points at (0, 0) and (2, 2) in the
    // world weld at (1, 1).
    b2Vec2 anchor =
        0.5f * (bodyA->GetWorldPoint(toVector(definition.point1)) + bodyB->GetWorldPoint(toVector(definition.point2)));
    b2WeldJointDef joint;
    joint.Initialize(bodyA, bodyB, anchor);
    joint.collideConnected = definition.collideConnected;
    record.joint = m_world->CreateJoint(&joint);
}

void PhysicsScene::createHingeJoint(const JointDefinition& definition, b2Body* bodyA, b2Body* bodyB,
                                    PhysicsJoint& record)
{
    const JointMotor& motor = definition.motor;
    // Crossed limits are refused before Box2D sees them. Hinge values pass through unscaled, in
    // radians.
    checkLimits(definition.name, motor.limit, motor.lower, motor.upper);
    b2RevoluteJointDef joint;
    joint.Initialize(bodyA, bodyB, bodyA->GetWorldPoint(toVector(definition.point1)));
    joint.enableMotor = motor.motor;
    joint.motorSpeed = motor.speed;
    joint.maxMotorTorque = motor.maxTorque;
    joint.enableLimit = motor.limit;
    joint.lowerAngle = motor.lower;
    joint.upperAngle = motor.upper;
    joint.collideConnected = definition.collideConnected;
    record.joint = m_world->CreateJoint(&joint);
}

void PhysicsScene::createSliderJoint(const JointDefinition& definition, b2Body* bodyA, b2Body* bodyB,
                                     PhysicsJoint& record)
{
    const JointMotor& motor = definition.motor;
    checkLimits(definition.name, motor.limit, motor.lower, motor.upper);
    b2Vec2 axis = toVector(definition.axis);
    float length = axis.Length();
    // An axis shorter than b2_epsilon takes a scale of 1, so the divisions below never divide by
    // zero.
    record.axisLength = length > b2_epsilon ? length : 1.0f;
    b2PrismaticJointDef joint;
    joint.Initialize(bodyA, bodyB, bodyA->GetWorldPoint(toVector(definition.point1)), axis);
    joint.enableLimit = motor.limit;
    // Script positions, speed and force are scaled by the axis length. changeJoint uses the same
    // axisLength, so later changes stay in the same units.
    joint.lowerTranslation = motor.lower / record.axisLength;
    joint.upperTranslation = motor.upper / record.axisLength;
    joint.enableMotor = motor.motor;
    joint.motorSpeed = motor.speed / record.axisLength;
    joint.maxMotorForce = motor.maxTorque * record.axisLength;
    joint.collideConnected = definition.collideConnected;
    record.joint = m_world->CreateJoint(&joint);
}

JointChange PhysicsScene::changeJoint(const lang::String& name, const JointChange& change)
{
    // Bad numbers throw here, before any joint is touched.
    checkNumbers(change);
    // First pass only checks that every hinge and slider of the name would keep valid limits. A
    // throw here leaves all joints unchanged, so no joint of the name is left half changed.
    for (const PhysicsJoint& record : m_joints)
    {
        b2JointType kind = record.joint->GetType();
        if (record.name != name || (kind != e_revoluteJoint && kind != e_prismaticJoint))
            continue;
        float lower = 0, upper = 0;
        bool limit = false;
        if (kind == e_revoluteJoint)
        {
            const b2RevoluteJoint* hinge = static_cast<const b2RevoluteJoint*>(record.joint);
            limitsAfter(change, hinge, 1.0f, &lower, &upper);
            limit = limitAfter(change, hinge);
        }
        else
        {
            const b2PrismaticJoint* slider = static_cast<const b2PrismaticJoint*>(record.joint);
            limitsAfter(change, slider, record.axisLength, &lower, &upper);
            limit = limitAfter(change, slider);
        }
        checkLimits(name, limit, lower, upper);
    }
    bool tookMotor = false, tookSpring = false;
    // Second pass applies the change to every joint of the name. Weld joints match none of the
    // cases and take nothing.
    for (PhysicsJoint& record : m_joints)
    {
        if (record.name != name)
            continue;
        switch (record.joint->GetType())
        {
        case e_revoluteJoint:
            applyMotorChange(change, static_cast<b2RevoluteJoint*>(record.joint), 1.0f);
            tookMotor = true;
            break;
        case e_prismaticJoint:
            applyMotorChange(change, static_cast<b2PrismaticJoint*>(record.joint), record.axisLength);
            tookMotor = true;
            break;
        case e_distanceJoint:
            if (change.hasFrequency)
            {
                record.frequency = change.frequency;
                // The new frequency switches the joint between rigid and sprung at once. The
                // stiffness itself waits for the next prepareJointsForStep.
                setSpringOrRigid(static_cast<b2DistanceJoint*>(record.joint), record.frequency);
            }
            if (change.hasDampingRatio)
                record.dampingRatio = change.dampingRatio;
            tookSpring = true;
            break;
        default:
            break;
        }
    }
    // Tells the caller which parts of the change reached at least one joint.
    return takenOf(change, tookMotor, tookSpring);
}

void PhysicsScene::getAnchors(const PhysicsJoint& record, math::float2* anchorA, math::float2* anchorB) const
{
    *anchorA = math::float2();
    *anchorB = math::float2();
    // A record without a Box2D joint reports both anchors as (0, 0).
    if (!record.joint)
        return;
    b2Vec2 a = record.joint->GetAnchorA();
    b2Vec2 b = record.joint->GetAnchorB();
    *anchorA = math::float2(a.x, a.y);
    *anchorB = math::float2(b.x, b.y);
}

void PhysicsScene::reverseAtLimit(const lang::String& name)
{
    for (PhysicsJoint& record : m_joints)
    {
        if (record.name != name)
            continue;
        // Angles use b2_angularSlop and translations b2_linearSlop, matching the units each
        // joint's position is measured in.
        if (record.joint->GetType() == e_revoluteJoint)
            reverseMotorAtLimit(static_cast<b2RevoluteJoint*>(record.joint), b2_angularSlop);
        else if (record.joint->GetType() == e_prismaticJoint)
            reverseMotorAtLimit(static_cast<b2PrismaticJoint*>(record.joint), b2_linearSlop);
    }
}

void PhysicsScene::destroyJoint(const lang::String& name)
{
    // During a step the call is queued to run later, with the name captured by value, and nothing
    // is removed now.
    if (deferWhileStepping([this, name] { destroyJoint(name); }))
        return;
    // Only the first Box2D joint of the name is destroyed. The return then skips the timed links
    // entirely.
    for (int i = 0; i < m_joints.size(); ++i)
    {
        if (m_joints[i].name != name)
            continue;
        m_world->DestroyJoint(m_joints[i].joint);
        m_joints.remove(i);
        m_listener->jointRemoved(name);
        return;
    }
    // Every timed link of the name is removed. The index advances only past links that are kept,
    // since remove shifts the rest down.
    for (int i = 0; i < m_timedLinks.size();)
    {
        if (m_timedLinks[i].name != name)
        {
            ++i;
            continue;
        }
        m_timedLinks.remove(i);
        m_listener->jointRemoved(name);
    }
}

// Must run before each step: the effective mass depends on where the bodies are now.
void PhysicsScene::prepareJointsForStep()
{
    for (const PhysicsJoint& record : m_joints)
    {
        if (record.frequency <= 0 || record.joint->GetType() != e_distanceJoint)
            continue;
        b2DistanceJoint* spring = static_cast<b2DistanceJoint*>(record.joint);
        float mass = effectiveMass(spring);
        // Stiffness is mω² and damping 2mζω. At 2 Hz with mass 0.8, ω ≈ 12.57, giving a stiffness
        // of about 126.3, and ζ = 0.5 gives a damping of about 10.05.
        float omega = 2.0f * b2_pi * record.frequency;
        spring->SetStiffness(mass * omega * omega);
        spring->SetDamping(2.0f * mass * record.dampingRatio * omega);
    }
}
