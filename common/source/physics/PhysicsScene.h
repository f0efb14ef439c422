// The physics of one game scene: the Box2D world and everything in it that
// has a name. The scene alone creates and removes bodies and joints, runs the
// fixed steps with their transform snapshots, interpolates between them for
// drawing and applies its own settings (the maximum translation per step)
// around each of its steps only.
//
// While the world steps (inside a scorer or listener call) a body or joint
// cannot be made: creating throws lang::Exception. Removing, moving, turning,
// changing a body's type, destroying a joint and clearing the scene wait in
// one queue and run in call order right after the step, also when the step
// failed; the step's own failure is then the one thrown.
#ifndef COMMON_PHYSICS_PHYSICSSCENE_H
#define COMMON_PHYSICS_PHYSICSSCENE_H

#include "ContactScorer.h"
#include "PhysicsBody.h"
#include "PhysicsJoint.h"
#include "PhysicsSceneListener.h"
#include "ProjectileContact.h"

#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/String.h>

#include <box2d/box2d.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class PhysicsScene : private b2ContactListener, private b2ContactFilter
{
public:
    // The fixed step, and the accumulator bound below which the last two
    // steps of a frame take snapshots (both as 32-bit floats).
    static constexpr float STEP = 1.0f / 30.0f;
    static constexpr float SNAPSHOT_BOUND = 2.0f / 30.0f;
    static constexpr float DEFAULT_MAX_TRANSLATION = 2.0f;
    static constexpr int VELOCITY_ITERATIONS = 10;
    static constexpr int POSITION_ITERATIONS = 10;

    // Gravity (0, 20), sleeping allowed. listener and scorer are not owned
    // and may be null.
    explicit PhysicsScene(PhysicsSceneListener* listener = nullptr, ContactScorer* scorer = nullptr);
    ~PhysicsScene() override;

    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Replaces the scorer (not owned; may be null).
    void setScorer(ContactScorer* scorer) { m_scorer = scorer; }
    b2World* getWorld() { return m_world.get(); }
    const b2World* getWorld() const { return m_world.get(); }
    bool isStepping() const { return m_world->IsLocked(); }

    // ---- Bodies ----
    // Throws "<what>: cannot create "<name>" while the physics world steps;
    // create it after the step" inside the step.
    void checkNotStepping(const char* what, const lang::String& name) const;
    // Takes the record, whose body (if any) lives in getWorld(), under the
    // name; a body of the name is replaced, its joints destroyed with it.
    void addBody(const lang::String& name, std::unique_ptr<PhysicsBody> record);
    // Adds the record as addBody does and makes its body at (x, y), dynamic
    // when density is not 0, else static; throws as checkNotStepping.
    PhysicsBody* createBody(const char* what, std::unique_ptr<PhysicsBody> record, const lang::String& name, float x,
                            float y, float density, const b2Shape& shape, float friction, float restitution);
    // The projectiles whose velocity a break-through sets after the step.
    void addProjectile(PhysicsBody* record);
    PhysicsBody* findBody(const lang::String& name) const;
    const lang::Hashtable<lang::String, PhysicsBody*>& getBodies() const { return m_bodies; }
    // The body, the timed links naming it (the other end's destroy timer
    // starts) and its joints. Waits for the step's end.
    void removeBody(const lang::String& name);
    // Every body, record and joint. Waits for the step's end.
    void removeAll();
    // Replaces the emptied world by a fresh one with the same gravity, as an
    // emptied world still remembers its past: the broad phase hands new
    // bodies the proxies of the old ones in the order they were freed and
    // its tree keeps its shape, so contacts would be found and solved in
    // another order than in a new scene. Removes everything first; waits for
    // the step's end.
    void renewWorld();
    // Dynamic or static; waits for the step's end.
    void setBodyDynamic(const lang::String& name, bool dynamic);
    // Puts the body and both snapshots at the place or angle (the angle
    // reduced to [0, 2 pi)); waits for the step's end.
    void moveBody(const lang::String& name, float x, float y);
    void turnBody(const lang::String& name, float angle);

    // ---- Joints ----
    // Bad definitions (an end naming no body, both ends on one body, an
    // unknown kind or coordinate type, a lower limit above the upper one)
    // throw lang::Exception and change nothing. The answer is the record.
    const PhysicsJoint& createJoint(const JointDefinition& definition);
    // Every joint record of the name is checked before any is changed.
    void changeJoint(const lang::String& name, const JointChange& change);
    // Reverses the motor of a hinge or slider of the name at its limit.
    void reverseAtLimit(const lang::String& name);
    // Waits for the step's end.
    void destroyJoint(const lang::String& name);
    const lang::Array<PhysicsJoint>& getJoints() const { return m_joints; }
    const lang::Array<PhysicsJoint>& getTimedLinks() const { return m_timedLinks; }

    // ---- Steps ----
    void setGravity(const b2Vec2& gravity) { m_world->SetGravity(gravity); }
    // The longest way a body goes in one step; applied to Box2D's own
    // setting for this scene's steps only.
    void setMaxTranslation(float distance) { m_maxTranslation = distance; }
    float getMaxTranslation() const { return m_maxTranslation; }
    // The fixed steps dt brings: for each, beforeStep, the step, the forces
    // cleared, afterStep, the pending velocities, and the snapshots of the
    // frame's last two steps.
    void advance(float dt);
    // One step with the joints' springs set before it, then the changes that
    // waited for it; a scorer's failure is rethrown after them.
    void step();
    void clearForces() { m_world->ClearForces(); }
    // Each awake body between its two snapshots, by the accumulator's part of
    // a step; destroy timers run down by dt.
    void interpolate(float dt);
    float getStepAccumulator() const { return m_stepAccumulator; }
    // A new level: no step owed, and no projectile waits for its velocity.
    void resetClock();

private:
    // ---- Data ----
    std::unique_ptr<b2World> m_world;
    PhysicsSceneListener* m_listener;
    PhysicsSceneListener m_noListener;
    ContactScorer* m_scorer;
    // Owned records by name.
    lang::Hashtable<lang::String, PhysicsBody*> m_bodies;
    lang::Array<PhysicsBody*> m_projectiles;
    lang::Array<PhysicsJoint> m_joints;
    lang::Array<PhysicsJoint> m_timedLinks;
    float m_maxTranslation = DEFAULT_MAX_TRANSLATION;
    float m_stepAccumulator = 0;
    int m_snapshotIndex = 0;
    // Changes asked for while the world steps, run in call order after it.
    std::vector<std::function<void()>> m_afterStep;
    // The first failure of a scorer call inside the step.
    std::exception_ptr m_callbackError;

    bool deferWhileStepping(std::function<void()> change);
    void runAfterStepChanges();
    // The one way a record goes: out of the projectile list, its body, itself.
    // The caller takes it out of the map.
    void createWorld(const b2Vec2& gravity);
    void destroyRecord(PhysicsBody* record);
    void breakTimedLinksOf(const lang::String& name);
    void removeJointsOf(const lang::String& name);
    void takeSnapshots();
    void applyPendingVelocities();
    void prepareJointsForStep();
    void stepWorld();

    // One function per joint kind; each makes the Box2D joint into record.
    void createDistanceJoint(const JointDefinition& definition, b2Body* a, b2Body* b, PhysicsJoint& record);
    void createWeldJoint(const JointDefinition& definition, b2Body* a, b2Body* b, PhysicsJoint& record);
    void createHingeJoint(const JointDefinition& definition, b2Body* a, b2Body* b, PhysicsJoint& record);
    void createSliderJoint(const JointDefinition& definition, b2Body* a, b2Body* b, PhysicsJoint& record);

    // Runs a scorer call: a failure is kept (the first one) and the step goes on.
    template <class F>
    void guardCallback(F body)
    {
        try
        {
            body();
        }
        catch (...)
        {
            if (!m_callbackError)
                m_callbackError = std::current_exception();
        }
    }

    // b2ContactFilter and b2ContactListener.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;
};

#endif
