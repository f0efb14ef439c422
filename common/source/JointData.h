// The record of one joint between two named bodies: its name (the key of its
// entry in objects.joints), the names of its ends, the physics joint (none for
// a timed link) and what the physics joint does not keep itself.
#ifndef COMMON_JOINTDATA_H
#define COMMON_JOINTDATA_H

#include "GameLua.h"

#include <lang/String.h>

#include <box2d/box2d.h>

struct GameLua::JointData
{
    lang::String name;
    // Bodies A and B of the physics joint, by name.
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
    // Sliders: the length of the definition's axis. The physics library
    // works along the unit axis, the scripts along theirs, so translations
    // and speeds are divided by it and forces multiplied.
    float axisLength = 1;
};

#endif
