// The record of one joint between two named bodies of a physics scene: its
// name, the names of its ends, the Box2D joint (none for a timed link) and
// what the Box2D joint does not keep itself. Also the native definitions a
// joint is made and changed from.
#ifndef COMMON_PHYSICS_PHYSICSJOINT_H
#define COMMON_PHYSICS_PHYSICSJOINT_H

#include <lang/String.h>
#include <math/float2.h>

#include <box2d/box2d.h>

struct PhysicsJoint
{
    // The kinds a definition names by number.
    enum Kind
    {
        DISTANCE = 1,
        WELD = 2,
        HINGE = 3,
        SLIDER = 4,
        TIMED_LINK = 5
    };

    lang::String name;
    // Bodies A and B of the Box2D joint, by name.
    lang::String end1;
    lang::String end2;
    // Owned by the world; null for a timed link.
    b2Joint* joint = nullptr;
    // The definition's coordinate type, rounded; 2 keeps the anchors out of
    // the frame's write-back.
    int coordType = 0;
    // Distance joints: the spring, in Hz and as a damping ratio; a frequency
    // of 0 holds the length rigid.
    float frequency = 0;
    float dampingRatio = 0;
    // Sliders: the length of the definition's axis. Box2D works along the
    // unit axis, the scripts along theirs, so translations and speeds are
    // divided by it and forces multiplied.
    float axisLength = 1;
    // Timed links: how long the body at the other end lives on once the first
    // end is removed.
    float destroyTimer = 0;
    // Distance joints: the world points the rest length was measured between.
    math::float2 worldAnchor1;
    math::float2 worldAnchor2;
};

// The motor and limits of a hinge (angles, torque) or slider (along the
// definition's axis, force).
struct JointMotor
{
    bool motor = false;
    bool limit = false;
    bool backAndForth = false;
    float speed = 0;
    float maxTorque = 10000;
    float lower = 0;
    float upper = 0;
};

// What makes a joint, with the defaults of a definition that leaves a key
// out (JointDefinition::of gives those of a kind). point1 and point2 are the
// x1, y1 and x2, y2 of the definition; worldPoint1 and worldPoint2 the world
// anchors of a distance joint of coordinate type 1.
struct JointDefinition
{
    int kind = 0;
    lang::String name;
    lang::String end1;
    lang::String end2;
    int coordType = 0;
    math::float2 point1;
    math::float2 point2;
    math::float2 worldPoint1;
    math::float2 worldPoint2;
    bool collideConnected = false;
    float frequency = 4;
    float dampingRatio = 0.5f;
    JointMotor motor;
    math::float2 axis;
    float destroyTimer = 1;

    // The defaults of a kind: a hinge's motor and limit are off, its limits
    // 0 to pi; a slider's motor, limit and back-and-forth are on, its limits
    // 0 to 5.
    static JointDefinition of(int kind);
};

// A change of a named joint: only the fields flagged present change.
struct JointChange
{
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
    bool hasFrequency = false;
    float frequency = 0;
    bool hasDampingRatio = false;
    float dampingRatio = 0;
};

#endif
