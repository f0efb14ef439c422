// The motion of a physics scene's bodies (PhysicsScene.h): what the scripts
// set directly (velocities, damping, sleep, impulses, forces), the points
// converted between a body and the world, and the frame's account of what
// moved.
#include "PhysicsScene.h"

#include "ArgumentCheck.h"

#include <lang/toInt32.h>

#include <cmath>

namespace
{

b2Vec2 toVector(const math::float2& point)
{
    return b2Vec2(point.x, point.y);
}

math::float2 toPoint(const b2Vec2& vector)
{
    return math::float2(vector.x, vector.y);
}

} // namespace

void PhysicsScene::setVelocity(const lang::String& name, const math::float2& velocity)
{
    ArgumentCheck("setVelocity").finite("vx", "vy", velocity);
    // An unknown name does nothing, and the finite check still runs first.
    if (b2Body* body = bodyOf(name))
        body->SetLinearVelocity(toVector(velocity));
}

void PhysicsScene::setAngularVelocity(const lang::String& name, float velocity)
{
    ArgumentCheck("setAngularVelocity").finite("velocity", velocity);
    if (b2Body* body = bodyOf(name))
        body->SetAngularVelocity(velocity);
}

bool PhysicsScene::setLinearDamping(const lang::String& name, float damping)
{
    ArgumentCheck("setLinearDamping").finite("damping", damping);
    // The return value tells the caller whether a body of that name exists.
    b2Body* body = bodyOf(name);
    if (!body)
        return false;
    body->SetLinearDamping(damping);
    return true;
}

void PhysicsScene::setSleeping(const lang::String& name, bool sleeping)
{
    // Sleeping is the inverse of Box2D's awake flag.
    if (b2Body* body = bodyOf(name))
        body->SetAwake(!sleeping);
}

void PhysicsScene::applyImpulse(const lang::String& name, const math::float2& impulse)
{
    ArgumentCheck("applyImpulse").finite("x", "y", impulse);
    // The impulse acts at the body origin, not its centre of mass, so an off-centre origin also
    // adds spin.
    if (b2Body* body = bodyOf(name))
        body->ApplyLinearImpulse(toVector(impulse), body->GetPosition(), true);
}

void PhysicsScene::applyImpulse(const lang::String& name, const math::float2& impulse, const math::float2& point)
{
    ArgumentCheck("applyImpulse").finite("x", "y", impulse).finite("pointX", "pointY", point);
    if (b2Body* body = bodyOf(name))
        body->ApplyLinearImpulse(toVector(impulse), toVector(point), true);
}

void PhysicsScene::applyForce(const lang::String& name, const math::float2& force, const math::float2& point)
{
    ArgumentCheck("applyForceNative").finite("fx", "fy", force).finite("px", "py", point);
    if (b2Body* body = bodyOf(name))
        body->ApplyForce(toVector(force), toVector(point), true);
}

math::float2 PhysicsScene::worldPoint(const lang::String& name, const math::float2& local) const
{
    ArgumentCheck("getWorldPoint").finite("x", "y", local);
    b2Body* body = bodyOf(name);
    // A missing body gives (0, 0), the same result as a point at the origin.
    return body ? toPoint(body->GetWorldPoint(toVector(local))) : math::float2();
}

math::float2 PhysicsScene::localPoint(const lang::String& name, const math::float2& world) const
{
    ArgumentCheck("getLocalPoint").finite("x", "y", world);
    b2Body* body = bodyOf(name);
    return body ? toPoint(body->GetLocalPoint(toVector(world))) : math::float2();
}

void PhysicsScene::setLevelLimits(float left, float right)
{
    ArgumentCheck("setLevelLimits").finite("left", left).finite("right", right);
    // Clamped into the 32-bit integer range, so a finite but huge limit still fits.
    m_levelLimitLeft = lang::clampToInt32(left);
    m_levelLimitRight = lang::clampToInt32(right);
}

void PhysicsScene::setGravity(float x, float y)
{
    ArgumentCheck("setWorldGravity").finite("x", x).finite("y", y);
    m_world->SetGravity(b2Vec2(x, y));
}

void PhysicsScene::setMaxTranslation(float distance)
{
    ArgumentCheck("setMaxTranslation").atLeast("distance", distance, 0);
    m_maxTranslation = distance;
}

BodyMotion PhysicsScene::takeMotion(PhysicsBody& record, FrameMotion& scene)
{
    const b2Body* body = record.body;
    BodyMotion motion;
    motion.awake = body->IsAwake();
    // A body that fell asleep since the last call still reports once, since wasAwake carries over
    // to this call.
    motion.movingOn = motion.awake || record.wasAwake;
    motion.angle = body->GetAngle();
    if (motion.movingOn)
    {
        scene.awakeObjects = true;
        float mass = body->GetMass();
        // Only bodies with mass can freeze: one below FROZEN_DEPTH or outside the level limits.
        motion.frozen = mass > 0 && (record.y > BodyMotion::FROZEN_DEPTH || record.x < m_levelLimitLeft ||
                                     record.x > m_levelLimitRight);
        b2Vec2 v = body->GetLinearVelocity();
        float w = body->GetAngularVelocity();
        bool jointless = body->GetJointList() == nullptr;
        float speedSquared = v.x * v.x + v.y * v.y;
        // Projectiles and jointed bodies never count as drifting above tolerance.
        if (speedSquared > BodyMotion::DRIFT_SPEED_SQUARED && !record.isProjectile && jointless)
            scene.movingAboveTolerance = true;
        // Spin alone marks motion only for a body without joints, and only when positive: w is
        // compared signed.
        if (speedSquared > BodyMotion::MOVING_SPEED_SQUARED || (w > BodyMotion::TURNING_SPEED && jointless))
            scene.movingObjects = true;
        motion.velocity = toPoint(v);
        if (!record.isProjectile)
            motion.rollingVolume =
                std::fmin(1.0f, mass * std::fabs(w) * record.radius / BodyMotion::ROLLING_VOLUME_SCALE);
    }
    // Stored after use, so the next call sees this call's awake state.
    record.wasAwake = motion.awake;
    return motion;
}
