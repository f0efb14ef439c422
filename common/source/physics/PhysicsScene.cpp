// The physics scene (PhysicsScene.h): its bodies and their one removal path,
// the queue of changes that wait for the step, the fixed steps with their
// snapshots and interpolation, and the contacts told to the scorer.
#include "PhysicsScene.h"

#include "CollisionScore.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <math/constants.h>

#include <cmath>

namespace
{

const float BODY_ANGULAR_DAMPING = 1.0f;

PhysicsBody* recordOf(b2Fixture* fixture)
{
    return reinterpret_cast<PhysicsBody*>(fixture->GetUserData().pointer);
}

} // namespace

float PhysicsSceneListener::timedLinkDelay(const PhysicsJoint& link)
{
    return link.destroyTimer;
}

void ProjectileContact::breakThrough(bool slowed, float speedFactor, bool whenLater)
{
    b2Vec2 velocity = m_projectile.body->GetLinearVelocity();
    if (slowed && !whenLater)
    {
        m_projectile.body->SetLinearVelocity(b2Vec2(speedFactor * velocity.x, speedFactor * velocity.y));
    }
    else if (slowed)
    {
        m_projectile.storedVelocity = speedFactor * velocity;
        m_projectile.velocityPending = true;
    }
    m_contact->SetEnabled(false);
}

PhysicsScene::PhysicsScene(PhysicsSceneListener* listener, ContactScorer* scorer) :
    m_listener(listener ? listener : &m_noListener), m_scorer(scorer)
{
    createWorld(b2Vec2(0, 20));
}

void PhysicsScene::createWorld(const b2Vec2& gravity)
{
    m_world.reset(new b2World(gravity));
    m_world->SetAllowSleeping(true);
    m_world->SetContactListener(this);
    m_world->SetContactFilter(this);
}

PhysicsScene::~PhysicsScene()
{
    // The world goes with its bodies, the records here.
    for (lang::Hashtable<lang::String, PhysicsBody*>::Iterator it(m_bodies); it.next();)
        delete it.value();
}

// ---- The queue of changes that wait for the step ----

bool PhysicsScene::deferWhileStepping(std::function<void()> change)
{
    if (!m_world->IsLocked())
        return false;
    m_afterStep.push_back(std::move(change));
    return true;
}

void PhysicsScene::runAfterStepChanges()
{
    // A change may queue nothing further (the world is unlocked now), but it
    // may throw: the rest is dropped with the queue.
    std::vector<std::function<void()>> changes;
    changes.swap(m_afterStep);
    for (std::function<void()>& change : changes)
        change();
}

void PhysicsScene::checkNotStepping(const char* what, const lang::String& name) const
{
    if (m_world->IsLocked())
        throw lang::Exception(lang::Format(
            "{0}: cannot create \"{1}\" while the physics world steps; create it after the step", what, name));
}

// ---- Bodies ----

void PhysicsScene::addBody(const lang::String& name, std::unique_ptr<PhysicsBody> owned)
{
    PhysicsBody** existing = m_bodies.find(name);
    if (existing)
    {
        removeJointsOf(name);
        destroyRecord(*existing);
    }
    // Written over in place: the order the scene's bodies are visited in stays.
    PhysicsBody* record = owned.release();
    record->name = name;
    m_bodies[name] = record;
    if (record->isProjectile)
        m_projectiles.add(record);
}

PhysicsBody* PhysicsScene::createBody(const char* what, std::unique_ptr<PhysicsBody> owned, const lang::String& name,
                                      float x, float y, float density, const b2Shape& shape, float friction,
                                      float restitution)
{
    checkNotStepping(what, name);
    PhysicsBody* record = owned.get();
    addBody(name, std::move(owned));

    b2BodyDef definition;
    definition.type = density != 0 ? b2_dynamicBody : b2_staticBody;
    definition.position.Set(x, y);
    definition.angularDamping = BODY_ANGULAR_DAMPING;
    record->body = m_world->CreateBody(&definition);

    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = density;
    fixture.friction = friction;
    fixture.restitution = restitution;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(record);
    record->body->CreateFixture(&fixture);

    for (PhysicsBody::Snapshot& snapshot : record->snapshots)
    {
        snapshot.x = x;
        snapshot.y = y;
    }
    record->x = x;
    record->y = y;
    return record;
}

void PhysicsScene::addProjectile(PhysicsBody* record)
{
    m_projectiles.add(record);
}

PhysicsBody* PhysicsScene::findBody(const lang::String& name) const
{
    PhysicsBody* const* found = m_bodies.find(name);
    return found ? *found : nullptr;
}

void PhysicsScene::destroyRecord(PhysicsBody* record)
{
    int index = m_projectiles.indexOf(record);
    if (index >= 0)
        m_projectiles.remove(index);
    if (record->body)
        m_world->DestroyBody(record->body);
    delete record;
}

void PhysicsScene::removeBody(const lang::String& name)
{
    if (deferWhileStepping([this, name] { removeBody(name); }))
        return;
    PhysicsBody* record = findBody(name);
    if (record)
    {
        destroyRecord(record);
        m_bodies.remove(name);
    }
    breakTimedLinksOf(name);
    removeJointsOf(name);
}

void PhysicsScene::breakTimedLinksOf(const lang::String& name)
{
    for (int i = 0; i < m_timedLinks.size();)
    {
        const PhysicsJoint& link = m_timedLinks[i];
        if (link.end1 == name)
        {
            PhysicsBody* other = findBody(link.end2);
            if (other)
            {
                other->destroyTimerActive = true;
                other->destroyTimer = m_listener->timedLinkDelay(link);
            }
        }
        else if (link.end2 != name)
        {
            ++i;
            continue;
        }
        lang::String linkName = link.name;
        m_timedLinks.remove(i);
        m_listener->jointRemoved(linkName);
    }
}

void PhysicsScene::removeJointsOf(const lang::String& name)
{
    for (int i = 0; i < m_joints.size();)
    {
        const PhysicsJoint& record = m_joints[i];
        if (record.end1 != name && record.end2 != name)
        {
            ++i;
            continue;
        }
        // The Box2D joint goes with its body.
        lang::String jointName = record.name;
        m_joints.remove(i);
        m_listener->jointRemoved(jointName);
    }
}

void PhysicsScene::removeAll()
{
    if (deferWhileStepping([this] { removeAll(); }))
        return;
    for (lang::Hashtable<lang::String, PhysicsBody*>::Iterator it(m_bodies); it.next();)
        destroyRecord(it.value());
    m_joints.clear();
    m_timedLinks.clear();
    m_bodies.clear();
    m_projectiles.clear();
}

void PhysicsScene::renewWorld()
{
    if (deferWhileStepping([this] { renewWorld(); }))
        return;
    removeAll();
    createWorld(m_world->GetGravity());
}

void PhysicsScene::setBodyDynamic(const lang::String& name, bool dynamic)
{
    if (deferWhileStepping([this, name, dynamic] { setBodyDynamic(name, dynamic); }))
        return;
    PhysicsBody* record = findBody(name);
    if (record && record->body)
        record->body->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
}

void PhysicsScene::moveBody(const lang::String& name, float x, float y)
{
    if (deferWhileStepping([this, name, x, y] { moveBody(name, x, y); }))
        return;
    PhysicsBody* record = findBody(name);
    if (!record || !record->body)
        return;
    record->body->SetTransform(b2Vec2(x, y), record->body->GetAngle());
    for (PhysicsBody::Snapshot& snapshot : record->snapshots)
    {
        snapshot.x = x;
        snapshot.y = y;
    }
    record->x = x;
    record->y = y;
    m_listener->bodyMoved(*record);
}

void PhysicsScene::turnBody(const lang::String& name, float angle)
{
    if (deferWhileStepping([this, name, angle] { turnBody(name, angle); }))
        return;
    PhysicsBody* record = findBody(name);
    if (!record || !record->body)
        return;
    float reduced = std::fmod(angle, math::TWO_PI);
    if (reduced < 0)
        reduced += math::TWO_PI;
    record->body->SetTransform(record->body->GetPosition(), reduced);
    for (PhysicsBody::Snapshot& snapshot : record->snapshots)
        snapshot.angle = reduced;
    record->angle = reduced;
    m_listener->bodyTurned(*record);
}

// ---- Steps ----

void PhysicsScene::resetClock()
{
    m_projectiles.clear();
    m_stepAccumulator = 0;
}

void PhysicsScene::advance(float dt)
{
    m_stepAccumulator += dt;
    while (m_stepAccumulator >= STEP)
    {
        m_listener->beforeStep();
        // Taken before the step, so that a scorer failing inside it still counts the step as run.
        m_stepAccumulator -= STEP;
        step();
        m_world->ClearForces();
        m_listener->afterStep();
        applyPendingVelocities();
        if (m_stepAccumulator <= SNAPSHOT_BOUND)
            takeSnapshots();
    }
}

void PhysicsScene::step()
{
    m_callbackError = nullptr;
    prepareJointsForStep();
    stepWorld();
    std::exception_ptr error = m_callbackError;
    m_callbackError = nullptr;
    // What was asked for inside the step happens now, also after a failure
    // there; the scorer's failure is the one reported.
    try
    {
        runAfterStepChanges();
    }
    catch (...)
    {
        if (!error)
            throw;
    }
    if (error)
        std::rethrow_exception(error);
}

void PhysicsScene::stepWorld()
{
    // Box2D keeps the limit process-wide: this scene's holds for its own step only.
    float savedTranslation = b2_maxTranslation;
    float savedSquared = b2_maxTranslationSquared;
    b2_maxTranslation = m_maxTranslation;
    b2_maxTranslationSquared = m_maxTranslation * m_maxTranslation;
    m_world->Step(STEP, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    b2_maxTranslation = savedTranslation;
    b2_maxTranslationSquared = savedSquared;
}

void PhysicsScene::applyPendingVelocities()
{
    for (PhysicsBody* projectile : m_projectiles)
    {
        if (!projectile->velocityPending)
            continue;
        if (projectile->body->GetType() != b2_staticBody)
            projectile->body->SetLinearVelocity(projectile->storedVelocity);
        projectile->velocityPending = false;
    }
}

void PhysicsScene::takeSnapshots()
{
    m_snapshotIndex = 1 - m_snapshotIndex;
    for (lang::Hashtable<lang::String, PhysicsBody*>::Iterator it(m_bodies); it.next();)
    {
        PhysicsBody* record = it.value();
        b2Body* body = record->body;
        if (!body->IsAwake())
            continue;
        const b2Transform& transform = body->GetTransform();
        PhysicsBody::Snapshot& snapshot = record->snapshots[m_snapshotIndex];
        snapshot.x = transform.p.x;
        snapshot.y = transform.p.y;
        snapshot.angle = std::atan2(transform.q.s, transform.q.c);
        if (record->isProjectile && body->GetMass() != 0)
            body->SetBullet(true);
    }
}

void PhysicsScene::interpolate(float dt)
{
    float alpha = m_stepAccumulator / STEP;
    for (lang::Hashtable<lang::String, PhysicsBody*>::Iterator it(m_bodies); it.next();)
    {
        PhysicsBody* record = it.value();
        if (record->body->IsAwake())
        {
            const PhysicsBody::Snapshot& older = record->snapshots[1 - m_snapshotIndex];
            const PhysicsBody::Snapshot& newer = record->snapshots[m_snapshotIndex];
            record->x = (1 - alpha) * older.x + alpha * newer.x;
            record->y = (1 - alpha) * older.y + alpha * newer.y;
            float olderAngle = older.angle;
            if (std::fabs(newer.angle - olderAngle) >= math::PI)
                olderAngle += newer.angle > olderAngle ? math::TWO_PI : -math::TWO_PI;
            record->angle = (1 - alpha) * olderAngle + alpha * newer.angle;
        }
        if (record->destroyTimerActive)
        {
            record->destroyTimer -= dt;
            if (record->destroyTimer <= 0)
            {
                m_listener->destroyTimerExpired(*record);
                record->destroyTimerActive = false;
            }
        }
    }
}

// ---- Contacts ----

bool PhysicsScene::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    bool collide = true;
    guardCallback(
        [&]
        {
            PhysicsBody* a = recordOf(fixtureA);
            PhysicsBody* b = recordOf(fixtureB);
            if (!a || !b)
                return;
            // Far-layer circles pass through immovable material.
            bool passes =
                m_scorer && ((a->farLayer && m_scorer->isImmovable(*b)) || (b->farLayer && m_scorer->isImmovable(*a)));
            if (passes)
                collide = false;
            else
                collide = a->collides && b->collides;
        });
    return collide;
}

void PhysicsScene::BeginContact(b2Contact* contact)
{
    // After a failure the step runs on without the scorer.
    if (m_callbackError || !m_scorer)
        return;
    PhysicsBody* a = recordOf(contact->GetFixtureA());
    PhysicsBody* b = recordOf(contact->GetFixtureB());
    if (!a || !b)
        return;
    guardCallback(
        [&]
        {
            if (!m_scorer->scores(*a, *b))
                return;
            if (a->isProjectile && b->isProjectile)
            {
                b2Body* faster =
                    b->body->GetLinearVelocity().LengthSquared() < a->body->GetLinearVelocity().LengthSquared()
                        ? a->body
                        : b->body;
                m_scorer->projectilesMet(*a, *b,
                                         CollisionScore::impact(faster->GetLinearVelocity(), faster->GetMass()));
            }
            else if (!a->isProjectile && !b->isProjectile)
            {
                m_scorer->blocksMet(*a, *b,
                                    CollisionScore::blockDamage(a->body->GetMass(), a->body->GetLinearVelocity(),
                                                                b->body->GetMass(), b->body->GetLinearVelocity()));
            }
            else
            {
                ProjectileContact hit(contact, a->isProjectile ? *a : *b, a->isProjectile ? *b : *a);
                m_scorer->projectileHitBlock(hit);
            }
        });
}
