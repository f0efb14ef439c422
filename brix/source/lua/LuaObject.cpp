// Native objects: the object's table and the registration and binding lookup
// that every dispatcher starts with.
#include <lua/LuaObject.h>

#include <lua/LuaException.h>
#include <lua/StackGuard.h>

#include <lauxlib.h>

#include <cstring>

namespace lua
{

LuaObject::LuaObject(LuaState* state) : LuaTable(state)
{
    lua_State* lua = state->getLua();
    StackGuard guard(lua);
    pushSelf(lua);
    LuaState::ensureStack(lua, 3);
    lua_pushlightuserdata(lua, this);
    lua_rawseti(lua, -2, 0);
    lua_pushstring(lua, "_G");
    lua_pushvalue(lua, LUA_GLOBALSINDEX);
    lua_rawset(lua, -3);
    lua_pushstring(lua, "this");
    lua_pushvalue(lua, -2);
    lua_rawset(lua, -3);
}

LuaObject::~LuaObject()
{
}

namespace
{

// What a registered closure carries as its one upvalue (a userdata, out of
// the scripts' reach without the debug library): the binding, the owner and
// the registered name (its characters follow the record), found with one
// look-up on every call and from any thread.
struct ClosureBinding
{
    MethodBinding binding;
    LuaState* owner;

    char* name() { return reinterpret_cast<char*>(this + 1); }
};

} // namespace

void LuaObject::registerMethod(const char* name, const MethodBinding& binding, lua_CFunction dispatcher)
{
    LuaState* state = getState();
    if (!state)
    {
        // A handle emptied by assignment keeps no interpreter to push its nil
        // on; the type test would find that nil where the table belongs.
        throw LuaException(lang::Format("Excepted type {0} at stack position {1} but found {2}{3}",
                                        LuaState::getTypeName(LUA_TTABLE), -3, LuaState::getTypeName(LUA_TNIL),
                                        " (call stack not available)"));
    }
    lua_State* lua = state->getLua();
    StackGuard guard(lua);
    LuaState::ensureStack(lua, 3);
    state->pushTable(this);
    lua_pushstring(lua, name);
    const size_t nameSize = strlen(name) + 1;
    ClosureBinding* words = static_cast<ClosureBinding*>(lua_newuserdata(lua, sizeof(ClosureBinding) + nameSize));
    words->binding = binding;
    words->owner = state;
    memcpy(words->name(), name, nameSize);
    lua_pushcclosure(lua, dispatcher, 1);
    state->checkType(-3, LUA_TTABLE);
    lua_rawset(lua, -3);
}

void LuaObject::fetchBinding(lua_State* lua, LuaState** owner, MethodBinding* binding, const char** name)
{
    ClosureBinding* words = static_cast<ClosureBinding*>(lua_touserdata(lua, lua_upvalueindex(1)));
    if (!words)
        luaL_error(lua, "native method called without its binding");
    *owner = words->owner;
    *binding = words->binding;
    *name = words->name();
}

} // namespace lua
