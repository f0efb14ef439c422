// What the scene draws of one named physics body: its sprite, the texture a
// masked body is coloured with, its layer and how it is scaled. Every body of
// the host's physics scene is one of these (the host's record derives from
// it), so that the renderer reads the scene's bodies as they are.
#ifndef COMMON_SCENE_DRAWNBODY_H
#define COMMON_SCENE_DRAWNBODY_H

#include "physics/PhysicsBody.h"

#include <game/SpriteReference.h>
#include <gr/Image.h>
#include <lang/Ptr.h>

struct DrawnBody : PhysicsBody
{
    // The registry's sprite and sheet image, held so that a sheet released or
    // reloaded under a live body stays drawable; null when none.
    game::SpriteReference sprite;
    lang::Ptr<gr::Image> maskedTexture;
    // Below 5 the body is drawn with the near layers, else with the far ones.
    float zOrder = 0;
    // Drawn with the projectiles, after the flight trails.
    bool lateDrawn = false;
    // Drawn at drawingScales[0] x drawingScales[1] (late-drawn bodies only).
    bool scaledDrawing = false;
    float drawingScales[4] = {1, 1, 1, 1};
};

#endif
