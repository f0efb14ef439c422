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

#include "BodyMotion.h"
#include "ContactScorer.h"
#include "PhysicsBody.h"
#include "PhysicsJoint.h"
#include "PhysicsSceneListener.h"
#include "ProjectileContact.h"

#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/ReportOnce.h>
#include <lang/String.h>
#include <math/float2.h>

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
    // Empty outside the step; inside it the reason why what cannot verb name
    // now ("<what>: cannot <verb> "<name>" while the physics world steps;
    // <verb> it after the step"), for entries that log rather than throw.
    lang::String steppingRefusal(const char* what, const char* verb, const lang::String& name) const;
    // Takes the record, whose body (if any) lives in getWorld(), under the
    // name; a body of the name is replaced, its joints destroyed with it. A
    // projectile circle joins the projectiles whose velocity a break-through
    // sets after the step.
    void addBody(const lang::String& name, std::unique_ptr<PhysicsBody> record);
    // Makes the defined body into record (a PhysicsBody when null) and adds
    // it as addBody does: dynamic when the density is not 0, else static;
    // angular damping 1, or 2 for a projectile circle or polygon; only
    // circles are projectiles whose velocity waits for the step's end; a
    // circle is on the far layer at z-order 999. Throws lang::Exception, and
    // changes nothing, inside the step (as checkNotStepping, what being the
    // creating entry of the shape: "createBox", "createCircle",
    // "createPolygon"); for a number Box2D cannot take (ArgumentCheck.h, the
    // arguments named as the entry's: not finite; a box's width and height
    // or a circle's radius not above 0 or beyond ArgumentCheck::MAX_EXTENT; a
    // density or friction below 0; a vertex coordinate ('vertex <i> x', from
    // 1) not finite or beyond MAX_EXTENT); for a box whose area is no more
    // than Box2D's epsilon ("createBox: body "<name>" of width <w> and height
    // <h> spans no area"); for a dynamic body whose mass or inertia leaves
    // the float range ("<entry>: body "<name>" is too large or too dense: its
    // mass is beyond float range"); and for a polygon of fewer than 3 or more
    // than 8 vertices ("createPolygon: body "<name>" has <n> vertices; a
    // polygon takes 3 to 8") or one that spans no area once Box2D has welded
    // its points nearer than half its linear slop ("createPolygon: the
    // vertices of body "<name>" span no area").
    PhysicsBody* createBody(const BodyDefinition& definition, std::unique_ptr<PhysicsBody> record = nullptr);
    PhysicsBody* findBody(const lang::String& name) const;
    // findBody for a name a script gave an entry: a missing one is logged once.
    PhysicsBody* namedBody(const lang::String& name) const;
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

    // The body's motion, at once (also inside the step). A name that names
    // no body changes nothing; setLinearDamping then answers false.
    //
    // Every number these and the other body entries take (positions, angles,
    // velocities, damping, impulses, forces, points) must be finite: any
    // other throws lang::Exception naming the script's entry and argument
    // (ArgumentCheck.h), also for a name that names no body, and changes
    // nothing; a change that would wait for the step is refused at once.
    void setVelocity(const lang::String& name, const math::float2& velocity);
    void setAngularVelocity(const lang::String& name, float velocity);
    bool setLinearDamping(const lang::String& name, float damping);
    // Asleep: at rest, velocities and forces cleared; awake: its sleep time restarts.
    void setSleeping(const lang::String& name, bool sleeping);
    // At the body's origin, or at a world point.
    void applyImpulse(const lang::String& name, const math::float2& impulse);
    void applyImpulse(const lang::String& name, const math::float2& impulse, const math::float2& point);
    void applyForce(const lang::String& name, const math::float2& force, const math::float2& point);
    // A body point in world coordinates and back; (0, 0) for no such body.
    math::float2 worldPoint(const lang::String& name, const math::float2& local) const;
    math::float2 localPoint(const lang::String& name, const math::float2& world) const;

    // ---- Joints ----
    // Bad definitions (an end naming no body, both ends of a physics joint
    // on one body, an unknown kind or coordinate type, a lower limit above
    // the upper one while the limit is on, a number that is not finite or a
    // damping ratio below 0, named by the key of the scripts' table as
    // ArgumentCheck.h words it, the world anchors by their names in the guide)
    // throw lang::Exception and change nothing. The answer is the record.
    const PhysicsJoint& createJoint(const JointDefinition& definition);
    // Every joint record of the name is checked before any is changed: a
    // lower limit above the upper one is refused once the change leaves the
    // limit on; so is a number of the change as createJoint refuses it (as
    // "setJointParameters"). The answer is what the joints took: the motor and limit fields for hinges
    // and sliders, the spring's for distance joints, nothing for welds.
    JointChange changeJoint(const lang::String& name, const JointChange& change);
    // Reverses the motor of a hinge or slider of the name at its limit.
    void reverseAtLimit(const lang::String& name);
    // Waits for the step's end.
    void destroyJoint(const lang::String& name);
    const lang::Array<PhysicsJoint>& getJoints() const { return m_joints; }
    const lang::Array<PhysicsJoint>& getTimedLinks() const { return m_timedLinks; }
    // The two world anchors of a joint record of this scene ((0, 0) for a timed link).
    void getAnchors(const PhysicsJoint& record, math::float2* anchorA, math::float2* anchorB) const;

    // ---- Steps ----
    // Throws for a non-finite component ("setWorldGravity: argument 'x' must
    // be a finite number, got nan").
    void setGravity(float x, float y);
    math::float2 getGravity() const
    {
        const b2Vec2 gravity = m_world->GetGravity();
        return math::float2(gravity.x, gravity.y);
    }
    // The longest way a body goes in one step; applied to Box2D's own
    // setting for this scene's steps only. Throws for a distance that is not
    // finite or below 0 (as "setMaxTranslation").
    void setMaxTranslation(float distance);
    float getMaxTranslation() const { return m_maxTranslation; }
    // The fixed steps dt brings: for each, beforeStep, the step, the forces
    // cleared, afterStep, the pending velocities, and the snapshots of the
    // frame's last two steps. A dt that is not finite or below 0 throws and
    // runs nothing.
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

    // ---- The frame's account of the motion ----
    // Beyond these a body with mass has left the level; open until set. The
    // limits are the integer parts of the numbers (truncated, and clamped to
    // the int range); a number that is not finite throws (as
    // "setLevelLimits", arguments 'left' and 'right').
    void setLevelLimits(float left, float right);
    // After interpolate(): each body in the scene's order with its motion
    // (visit(PhysicsBody&, const BodyMotion&)), then what the whole scene
    // did. A body awake now or at the last report is reported as moving on;
    // its awake state is then kept for the next report. Every frame visits
    // every body: the visit is a template argument, called directly rather
    // than through a function object.
    template <class Visit>
    FrameMotion reportMotion(Visit&& visit)
    {
        FrameMotion scene;
        for (PhysicsBody* record : visitOrder())
        {
            const BodyMotion motion = takeMotion(*record, scene);
            visit(*record, motion);
        }
        return scene;
    }

private:
    // ---- Data ----
    std::unique_ptr<b2World> m_world;
    PhysicsSceneListener* m_listener;
    PhysicsSceneListener m_noListener;
    ContactScorer* m_scorer;
    // Owned records by name.
    lang::Hashtable<lang::String, PhysicsBody*> m_bodies;
    // The records in the map's own order, for the loops that run every step
    // and frame: walking the map's chains there costs as much as the work
    // done per body. Made again from the map after any body came or went.
    std::vector<PhysicsBody*> m_visitOrder;
    bool m_visitOrderStale = true;
    lang::Array<PhysicsBody*> m_projectiles;
    lang::Array<PhysicsJoint> m_joints;
    lang::Array<PhysicsJoint> m_timedLinks;
    float m_maxTranslation = DEFAULT_MAX_TRANSLATION;
    int m_levelLimitLeft;
    int m_levelLimitRight;
    float m_stepAccumulator = 0;
    int m_snapshotIndex = 0;
    // Changes asked for while the world steps, run in call order after it.
    std::vector<std::function<void()>> m_afterStep;
    // The first failure of a scorer call inside the step.
    std::exception_ptr m_callbackError;
    mutable lang::ReportOnce m_unknownBodies{"No body is named \"{0}\": setPosition and the other body entries do "
                                             "nothing for that name"};

    bool deferWhileStepping(std::function<void()> change);
    void runAfterStepChanges();
    void createWorld(const b2Vec2& gravity);
    // Under the name, in place of a record of that name (the order the
    // bodies are visited in stays); projectile circles in the projectile list.
    void fileRecord(const lang::String& name, PhysicsBody* record);
    // The one way a record goes: out of the projectile list, its body, itself.
    // The caller takes it out of the map.
    void destroyRecord(PhysicsBody* record);
    b2Body* bodyOf(const lang::String& name) const;
    // The records in the order the map visits them.
    const std::vector<PhysicsBody*>& visitOrder();
    // One body's motion for reportMotion(), added to what the scene did; the
    // body's awake state is kept for the next report.
    BodyMotion takeMotion(PhysicsBody& record, FrameMotion& scene);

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
