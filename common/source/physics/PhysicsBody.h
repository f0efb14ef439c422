// One named body of a physics scene: its Box2D body, the two transform
// snapshots the frame interpolates between, and what the scene's rules read
// (projectile or block, shape, collision flags, the destroy timer and a
// velocity waiting for the step's end). The host derives its drawing record
// from it; the scene owns it once created and deletes it on removal. Also
// the definition a body is made from, with its defaults.
#ifndef COMMON_PHYSICS_PHYSICSBODY_H
#define COMMON_PHYSICS_PHYSICSBODY_H

#include <lang/Array.h>
#include <lang/String.h>
#include <math/float2.h>

#include <box2d/box2d.h>

struct PhysicsBody
{
    // One transform snapshot: position and angle after a fixed step.
    struct Snapshot
    {
        float x = 0;
        float y = 0;
        float angle = 0;
    };

    virtual ~PhysicsBody() = default;

    // What Box2D made of the body's fixture; 0 for a static body.
    float getMass() const { return body ? body->GetMass() : 0.0f; }

    // The scene's key.
    lang::String name;
    // Owned by the scene's world.
    b2Body* body = nullptr;
    Snapshot snapshots[2];
    // Interpolated between the two snapshots for drawing.
    float x = 0;
    float y = 0;
    float angle = 0;
    // Awake at the last write-back.
    bool wasAwake = false;
    bool isProjectile = false;
    bool isCircle = false;
    // Circles only; -1 for other shapes.
    float radius = -1;
    // Both bodies of a pair must collide for them to touch (circles always do).
    bool collides = true;
    // Circles at z-order 999: they pass through immovable material.
    bool farLayer = false;
    // Started when a timed link to the body breaks; the scorer is told when it runs out.
    float destroyTimer = 0;
    bool destroyTimerActive = false;
    // A projectile's velocity after breaking through a block, set once the step has ended.
    b2Vec2 storedVelocity = b2Vec2(0, 0);
    bool velocityPending = false;
};

// What makes a body, as the scripts give it: the shape with its extent
// (centred on the body's origin) or its vertices (body coordinates, in
// order), the material, the collision flags and the layer. The scene applies
// its rules to it (PhysicsScene::createBody); a member not set keeps the
// default below.
struct BodyDefinition
{
    enum Shape
    {
        BOX,
        CIRCLE,
        POLYGON
    };

    lang::String name;
    Shape shape = BOX;
    float x = 0;
    float y = 0;
    // Boxes; a polygon's are only kept for the scripts.
    float width = 1;
    float height = 1;
    // Circles.
    float radius = 0.5f;
    // Polygons: 3 to 8 points spanning an area.
    lang::Array<math::float2> vertices;
    // 0 makes the body static.
    float density = 0;
    float friction = 0.2f;
    float restitution = 0;
    // Boxes and polygons; circles always collide.
    bool collides = true;
    bool projectile = false;
    // The drawing layer; circles at 999 (its integer part) are on the far layer.
    float zOrder = 0;
};

#endif
