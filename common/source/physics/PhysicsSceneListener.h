// What a physics scene tells its host about its own steps and changes: the
// moments around each fixed step, a body placed or turned once the change has
// happened (maybe after the step it was asked for in), a joint record gone,
// a destroy timer run out. The defaults do nothing, so a bare scene needs
// none.
#ifndef COMMON_PHYSICS_PHYSICSSCENELISTENER_H
#define COMMON_PHYSICS_PHYSICSSCENELISTENER_H

#include <lang/String.h>

struct PhysicsBody;
struct PhysicsJoint;

class PhysicsSceneListener
{
public:
    virtual ~PhysicsSceneListener() = default;

    // Around each fixed step of PhysicsScene::advance: before the step, and
    // after it once the step's forces are cleared.
    virtual void beforeStep() {}
    virtual void afterStep() {}
    virtual void bodyMoved(PhysicsBody&) {}
    virtual void bodyTurned(PhysicsBody&) {}
    // A joint or timed link of the name is gone with a body or by destroyJoint.
    virtual void jointRemoved(const lang::String&) {}
    // How long the other end of a timed link lives on once its first end is removed.
    // The default: the link's own destroy timer.
    virtual float timedLinkDelay(const PhysicsJoint& link);
    virtual void destroyTimerExpired(PhysicsBody&) {}
};

#endif
