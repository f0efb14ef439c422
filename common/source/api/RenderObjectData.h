// The record of one named physics object: the scene's drawn body with the
// object's Lua table, the sprite name it was made with, and its rolling sound.
#ifndef COMMON_RENDEROBJECTDATA_H
#define COMMON_RENDEROBJECTDATA_H

#include "GameLua.h"
#include "scene/DrawnBody.h"

#include <lang/String.h>
#include <lua/LuaTable.h>

struct GameLua::RenderObjectData : DrawnBody
{
    // The object's entry objects.world[name].
    lua::LuaTable table;
    bool hasRollingSound = false;
    lang::String rollingSound;

    // The sprite name the object was created with.
    lang::String spriteName;
};

#endif
