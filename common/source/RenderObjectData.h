// The record of one named physics object: its Lua table, its body, the two
// transform snapshots the frame update interpolates between, and the state of
// its rolling sound, destroy timer and pending velocity.
#ifndef COMMON_RENDEROBJECTDATA_H
#define COMMON_RENDEROBJECTDATA_H

#include "GameLua.h"

#include <game/SpriteReference.h>
#include <gr/Image.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lua/LuaTable.h>

#include <box2d/box2d.h>

struct GameLua::RenderObjectData
{
    // One transform snapshot: position and angle after a fixed step.
    struct Snapshot
    {
        float x = 0;
        float y = 0;
        float angle = 0;
    };

    // The object's entry objects.world[name].
    lua::LuaTable table;
    // Owned by the world; destroyed by whoever removes the record.
    b2Body* body = nullptr;
    Snapshot snapshots[2];
    // Interpolated between the two snapshots for drawing.
    float x = 0;
    float y = 0;
    float angle = 0;
    bool wasAwake = false;
    bool isProjectile = false;
    bool hasRollingSound = false;
    lang::String rollingSound;
    // Circles only; -1 for other shapes.
    float radius = -1;
    float destroyTimer = 0;
    bool destroyTimerActive = false;
    b2Vec2 storedVelocity = b2Vec2(0, 0);
    bool velocityPending = false;

    // The map key, and the sprite name the object was created with.
    lang::String name;
    lang::String spriteName;
    // The registry's sprite and sheet image, held so that a sheet released or
    // reloaded under a live body stays drawable; null when none.
    game::SpriteReference sprite;
    lang::Ptr<gr::Image> maskedTexture;
    float zOrder = 0;
    // Both bodies of a pair must collide for them to touch (circles always do).
    bool collides = true;
    bool isCircle = false;
    bool lateDrawn = false;
    // Circles at z-order 999: they pass through "immovable" material.
    bool farLayer = false;
    bool scaledDrawing = false;
    float drawingScales[4] = {1, 1, 1, 1};
};

#endif
