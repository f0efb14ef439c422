// What the frame tells the scripts of the scene's motion once the steps are
// done (PhysicsScene::reportMotion): per body whether it moves on, has left
// the level, how fast it goes and how loud it would roll; for the whole
// scene whether anything is awake, still moving, or drifting at all. The
// thresholds are the game's tuning: a level counts as settled only below
// them.
#ifndef COMMON_PHYSICS_BODYMOTION_H
#define COMMON_PHYSICS_BODYMOTION_H

#include <math/float2.h>

// One body's motion after the frame's steps.
struct BodyMotion
{
    // Below this depth (y grows downwards) a body with mass has fallen out.
    static constexpr float FROZEN_DEPTH = 20;
    // A jointless block faster than this (squared) is not settled yet.
    static constexpr float DRIFT_SPEED_SQUARED = 0.0005f;
    // Faster than this (squared) anything is moving.
    static constexpr float MOVING_SPEED_SQUARED = 9;
    // A jointless body turning faster than this, the signed angular velocity
    // (one way counts, the other not), is moving.
    static constexpr float TURNING_SPEED = 0.1f;
    // A rolling body of mass m turning at w with radius r is
    // min(1, m |w| r / ROLLING_VOLUME_SCALE) loud.
    static constexpr float ROLLING_VOLUME_SCALE = 400;

    bool awake = false;
    // Awake now or at the last report: its place and speed are worth telling.
    bool movingOn = false;
    // Has mass and is below the frozen depth or outside the level's limits
    // (told only while moving on).
    bool frozen = false;
    math::float2 velocity;
    // The body's own angle now, not the interpolated one.
    float angle = 0;
    // How loud its rolling sound plays, for a block moving on; below 0 for
    // shapes without a radius, so that they never raise a sound's volume.
    float rollingVolume = 0;
};

// What the whole scene did, over the bodies moving on.
struct FrameMotion
{
    bool awakeObjects = false;
    bool movingObjects = false;
    bool movingAboveTolerance = false;
};

#endif
