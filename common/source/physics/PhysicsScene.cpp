// The physics scene (PhysicsScene.h): its bodies and their one removal path,
// the queue of changes that wait for the step, the fixed steps with their
// snapshots and interpolation, and the contacts told to the scorer.
#include "PhysicsScene.h"

#include "ArgumentCheck.h"
#include "CollisionScore.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/toInt32.h>
#include <math/constants.h>

#include <climits>
#include <cmath>

namespace
{

// A projectile circle or polygon spins down faster than a block (boxes
// keep the blocks' damping, projectile or not).
const float BODY_ANGULAR_DAMPING = 1.0f;
const float PROJECTILE_ANGULAR_DAMPING = 2.0f;
// The integer part of a circle's z-order that puts it on the far layer.
const int FAR_LAYER = 999;
// Points nearer than this are one point to Box2D's hull.
const float WELD_DISTANCE = 0.5f * b2_linearSlop;

// The entry of the scripts that makes a body of the shape, for the texts.
const char* creatorOf(BodyDefinition::Shape shape)
{
    switch (shape)
    {
    case BodyDefinition::CIRCLE:
        return "createCircle";
    case BodyDefinition::POLYGON:
        return "createPolygon";
    default:
        return "createBox";
    }
}

// Whether the vertices make a polygon Box2D keeps as given: at least three
// distinct points that span an area. (Box2D would otherwise put a 2 x 2 box
// in its place.)
bool spansPolygon(const lang::Array<b2Vec2>& points)
{
    lang::Array<b2Vec2> distinct;
    for (const b2Vec2& point : points)
    {
        bool unique = true;
        for (const b2Vec2& kept : distinct)
        {
            if (b2DistanceSquared(point, kept) < WELD_DISTANCE * WELD_DISTANCE)
                unique = false;
        }
        if (unique)
            distinct.add(point);
    }
    for (int i = 0; i < distinct.size(); ++i)
    {
        for (int j = i + 1; j < distinct.size(); ++j)
        {
            for (int k = j + 1; k < distinct.size(); ++k)
            {
                float area = b2Cross(distinct[j] - distinct[i], distinct[k] - distinct[i]);
                if (std::fabs(area) > 2 * b2_epsilon)
                    return true;
            }
        }
    }
    return false;
}

// The polygon of a definition's vertices, or the refusal. The vertices are
// checked before Box2D sees them: a NaN among them defeats its hull (which
// then runs past its buffer), and an infinite one makes it put a 2 x 2 box
// in the polygon's place.
b2PolygonShape polygonOf(const BodyDefinition& definition)
{
    int count = definition.vertices.size();
    if (count < 3 || count > b2_maxPolygonVertices)
        throw lang::Exception(lang::Format("createPolygon: body \"{0}\" has {1} vertices; a polygon takes 3 to {2}",
                                           definition.name, count, b2_maxPolygonVertices));
    ArgumentCheck check(creatorOf(definition.shape));
    lang::Array<b2Vec2> points;
    for (int i = 0; i < count; ++i)
    {
        const math::float2& vertex = definition.vertices[i];
        lang::String x = lang::Format("vertex {0} x", i + 1).toString();
        lang::String y = lang::Format("vertex {0} y", i + 1).toString();
        check.within(x.c_str(), vertex.x, ArgumentCheck::MAX_EXTENT)
            .within(y.c_str(), vertex.y, ArgumentCheck::MAX_EXTENT);
        points.add(b2Vec2(vertex.x, vertex.y));
    }
    if (!spansPolygon(points))
        throw lang::Exception(
            lang::Format("createPolygon: the vertices of body \"{0}\" span no area", definition.name));
    b2PolygonShape polygon;
    polygon.Set(points.data(), count);
    return polygon;
}

// The numbers of a definition Box2D can take: finite everywhere; a box or
// circle of a size above 0 (Box2D divides by a shape's area) and within
// MAX_EXTENT; no negative density or friction (friction is mixed by a
// square root). A polygon's width and height are only kept for the scripts.
void checkNumbers(const BodyDefinition& definition)
{
    ArgumentCheck check(creatorOf(definition.shape));
    check.finite("x", definition.x).finite("y", definition.y);
    switch (definition.shape)
    {
    case BodyDefinition::BOX:
        check.above("width", definition.width, 0)
            .atMost("width", definition.width, ArgumentCheck::MAX_EXTENT)
            .above("height", definition.height, 0)
            .atMost("height", definition.height, ArgumentCheck::MAX_EXTENT);
        if (!(definition.width * definition.height > b2_epsilon))
            throw lang::Exception(lang::Format("createBox: body \"{0}\" of width {1} and height {2} spans no area",
                                               definition.name, definition.width, definition.height));
        break;
    case BodyDefinition::CIRCLE:
        check.above("radius", definition.radius, 0).atMost("radius", definition.radius, ArgumentCheck::MAX_EXTENT);
        break;
    case BodyDefinition::POLYGON:
        check.finite("width", definition.width).finite("height", definition.height);
        break;
    }
    check.atLeast("density", definition.density, 0)
        .atLeast("friction", definition.friction, 0)
        .finite("restitution", definition.restitution)
        .finite("zOrder", definition.zOrder);
}

// A dynamic body's mass and inertia must be floats: a large body of some
// density has an inertia beyond their range, and the step would spread it.
void checkMass(const BodyDefinition& definition, const b2Shape& shape)
{
    if (definition.density == 0)
        return;
    b2MassData mass;
    shape.ComputeMass(&mass, definition.density);
    if (!std::isfinite(mass.mass) || !std::isfinite(mass.I) || !std::isfinite(mass.center.x) ||
        !std::isfinite(mass.center.y))
        throw lang::Exception(
            lang::Format("{0}: body \"{1}\" is too large or too dense: its mass is beyond float range",
                         creatorOf(definition.shape), definition.name));
}

// Both snapshots and the drawing position at the place.
void placeAt(PhysicsBody& record, float x, float y)
{
    for (PhysicsBody::Snapshot& snapshot : record.snapshots)
    {
        snapshot.x = x;
        snapshot.y = y;
    }
    record.x = x;
    record.y = y;
}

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
    m_listener(listener ? listener : &m_noListener), m_scorer(scorer), m_levelLimitLeft(INT_MIN),
    m_levelLimitRight(INT_MAX)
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

lang::String PhysicsScene::steppingRefusal(const char* what, const char* verb, const lang::String& name) const
{
    if (!m_world->IsLocked())
        return lang::String();
    return lang::Format("{0}: cannot {1} \"{2}\" while the physics world steps; {1} it after the step", what, verb,
                        name)
        .toString();
}

void PhysicsScene::checkNotStepping(const char* what, const lang::String& name) const
{
    lang::String refusal = steppingRefusal(what, "create", name);
    if (!refusal.isEmpty())
        throw lang::Exception(lang::Format("{0}", refusal));
}

// ---- Bodies ----

void PhysicsScene::addBody(const lang::String& name, std::unique_ptr<PhysicsBody> record)
{
    fileRecord(name, record.release());
}

void PhysicsScene::fileRecord(const lang::String& name, PhysicsBody* record)
{
    PhysicsBody** existing = m_bodies.find(name);
    if (existing)
    {
        removeJointsOf(name);
        destroyRecord(*existing);
    }
    record->name = name;
    m_bodies[name] = record;
    m_visitOrderStale = true;
    if (record->isProjectile && record->isCircle)
        m_projectiles.add(record);
}

PhysicsBody* PhysicsScene::createBody(const BodyDefinition& definition, std::unique_ptr<PhysicsBody> owned)
{
    checkNotStepping(creatorOf(definition.shape), definition.name);
    checkNumbers(definition);
    b2PolygonShape polygon;
    b2CircleShape circle;
    const b2Shape* shape = &polygon;
    switch (definition.shape)
    {
    case BodyDefinition::BOX:
        polygon.SetAsBox(definition.width / 2, definition.height / 2);
        break;
    case BodyDefinition::CIRCLE:
        circle.m_radius = definition.radius;
        shape = &circle;
        break;
    case BodyDefinition::POLYGON:
        polygon = polygonOf(definition);
        break;
    }
    checkMass(definition, *shape);

    if (!owned)
        owned.reset(new PhysicsBody);
    PhysicsBody* record = owned.release();
    bool isCircle = definition.shape == BodyDefinition::CIRCLE;
    record->isCircle = isCircle;
    record->isProjectile = definition.projectile;
    record->radius = isCircle ? definition.radius : -1.0f;
    record->collides = isCircle || definition.collides;
    record->farLayer = isCircle && lang::clampToInt32(definition.zOrder) == FAR_LAYER;
    placeAt(*record, definition.x, definition.y);
    fileRecord(definition.name, record);

    b2BodyDef body;
    body.type = definition.density != 0 ? b2_dynamicBody : b2_staticBody;
    body.position.Set(definition.x, definition.y);
    body.angularDamping = definition.projectile && definition.shape != BodyDefinition::BOX ? PROJECTILE_ANGULAR_DAMPING
                                                                                           : BODY_ANGULAR_DAMPING;
    record->body = m_world->CreateBody(&body);

    b2FixtureDef fixture;
    fixture.shape = shape;
    fixture.density = definition.density;
    fixture.friction = definition.friction;
    fixture.restitution = definition.restitution;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(record);
    record->body->CreateFixture(&fixture);
    return record;
}

PhysicsBody* PhysicsScene::findBody(const lang::String& name) const
{
    PhysicsBody* const* found = m_bodies.find(name);
    return found ? *found : nullptr;
}

PhysicsBody* PhysicsScene::namedBody(const lang::String& name) const
{
    PhysicsBody* record = findBody(name);
    if (!record)
        m_unknownBodies.report(name);
    return record;
}

b2Body* PhysicsScene::bodyOf(const lang::String& name) const
{
    PhysicsBody* record = namedBody(name);
    return record ? record->body : nullptr;
}

const std::vector<PhysicsBody*>& PhysicsScene::visitOrder()
{
    if (m_visitOrderStale)
    {
        m_visitOrder.clear();
        for (lang::Hashtable<lang::String, PhysicsBody*>::Iterator it(m_bodies); it.next();)
            m_visitOrder.push_back(it.value());
        m_visitOrderStale = false;
    }
    return m_visitOrder;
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
        m_visitOrderStale = true;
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
    m_visitOrderStale = true;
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
    PhysicsBody* record = namedBody(name);
    if (record && record->body)
        record->body->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
}

void PhysicsScene::moveBody(const lang::String& name, float x, float y)
{
    ArgumentCheck("setPosition").finite("x", x).finite("y", y);
    if (deferWhileStepping([this, name, x, y] { moveBody(name, x, y); }))
        return;
    PhysicsBody* record = namedBody(name);
    if (!record || !record->body)
        return;
    record->body->SetTransform(b2Vec2(x, y), record->body->GetAngle());
    placeAt(*record, x, y);
    m_listener->bodyMoved(*record);
}

void PhysicsScene::turnBody(const lang::String& name, float angle)
{
    ArgumentCheck("setRotation").finite("angle", angle);
    if (deferWhileStepping([this, name, angle] { turnBody(name, angle); }))
        return;
    PhysicsBody* record = namedBody(name);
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
    // An infinite or NaN time would never run down the accumulator.
    ArgumentCheck("advance").atLeast("dt", dt, 0);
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
    for (PhysicsBody* record : visitOrder())
    {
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
    for (PhysicsBody* record : visitOrder())
    {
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
                const PhysicsBody* faster = b->getVelocity().lengthSquared() < a->getVelocity().lengthSquared() ? a : b;
                m_scorer->projectilesMet(*a, *b, CollisionScore::impact(faster->getVelocity(), faster->getMass()));
            }
            else if (!a->isProjectile && !b->isProjectile)
            {
                m_scorer->blocksMet(
                    *a, *b,
                    CollisionScore::blockDamage(a->getMass(), a->getVelocity(), b->getMass(), b->getVelocity()));
            }
            else
            {
                ProjectileContact hit(contact, a->isProjectile ? *a : *b, a->isProjectile ? *b : *a);
                m_scorer->projectileHitBlock(hit);
            }
        });
}
