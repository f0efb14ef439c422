// Native objects: the object's table and the registration and binding lookup
// that every dispatcher starts with.
#include <lua/LuaObject.h>

#include <lua/StackGuard.h>

#include <lauxlib.h>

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

void LuaObject::registerMethod(const char* name, const MethodBinding& binding, lua_CFunction dispatcher)
{
	LuaState* state = getState();
	lua_State* lua = state->getLua();
	StackGuard guard(lua);
	LuaState::ensureStack(lua, 6);
	state->pushTable(this);
	lua_pushstring(lua, name);
	lua_pushlightuserdata(lua, binding.object);
	lua_pushlightuserdata(lua, binding.code);
	lua_pushlightuserdata(lua, binding.adjustment);
	// The owner rides along as a fourth upvalue: found from any thread, and
	// without a registry lookup on every call.
	lua_pushlightuserdata(lua, state);
	lua_pushcclosure(lua, dispatcher, 4);
	state->checkType(-3, LUA_TTABLE);
	lua_rawset(lua, -3);
}

void LuaObject::fetchBinding(lua_State* lua, LuaState** owner, MethodBinding* binding)
{
	*owner = static_cast<LuaState*>(lua_touserdata(lua, lua_upvalueindex(OWNER_UPVALUE)));
	if (!*owner)
		*owner = LuaState::fromLua(lua);
	if (!*owner)
		luaL_error(lua, "native method called on an interpreter without its owner");
	binding->object = lua_touserdata(lua, lua_upvalueindex(1));
	binding->code = lua_touserdata(lua, lua_upvalueindex(2));
	binding->adjustment = lua_touserdata(lua, lua_upvalueindex(3));
}

} // namespace lua
