// One particle system's definition as the scripts' "particleTable" gives it,
// read once per system name and kept for the life of the particle system.
#ifndef COMMON_PARTICLESYSTEMDATA_H
#define COMMON_PARTICLESYSTEMDATA_H

#include <lang/Array.h>
#include <lang/String.h>

struct ParticleSystemData
{
    enum Emitter
    {
        EMITTER_BOX = 0,
        EMITTER_CIRCLE = 1,
        EMITTER_TARGET = 2
    };

    lang::String name;
    // Empty until the definition's "sprites" table has been read; a system
    // without sprite names emits nothing.
    lang::Array<lang::String> sprites;
    bool animated = false;
    bool randomizeBirthPosition = true;
    int emitter = EMITTER_BOX;
    float minVel = 0;
    float maxVel = 0;
    float minVelX = 0;
    float maxVelX = 0;
    float minVelY = 0;
    float maxVelY = 0;
    float minAngleVel = 0;
    float maxAngleVel = 0;
    float minScaleBegin = 0;
    float maxScaleBegin = 0;
    float minScaleEnd = 0;
    float maxScaleEnd = 0;
    float lifeTime = 0;
    float gravityX = 0;
    float gravityY = 0;
    // Degrees.
    float minAngleEmitter = 0;
    float maxAngleEmitter = 360;
    // Pixels.
    float targetX = 0;
    float targetY = 0;
    int animationLoop = 1;
};

#endif
