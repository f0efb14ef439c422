// The record of one named physics object: the scene's body record with the
// object's Lua table, its sprite and how it is drawn, and its rolling sound.
#ifndef COMMON_RENDEROBJECTDATA_H
#define COMMON_RENDEROBJECTDATA_H

#include "GameLua.h"
#include "physics/PhysicsBody.h"

#include <game/SpriteReference.h>
#include <gr/Image.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lua/LuaTable.h>

struct GameLua::RenderObjectData : PhysicsBody
{
    // The object's entry objects.world[name].
    lua::LuaTable table;
    bool hasRollingSound = false;
    lang::String rollingSound;

    // The sprite name the object was created with.
    lang::String spriteName;
    // The registry's sprite and sheet image, held so that a sheet released or
    // reloaded under a live body stays drawable; null when none.
    game::SpriteReference sprite;
    lang::Ptr<gr::Image> maskedTexture;
    float zOrder = 0;
    bool lateDrawn = false;
    bool scaledDrawing = false;
    float drawingScales[4] = {1, 1, 1, 1};
};

#endif
