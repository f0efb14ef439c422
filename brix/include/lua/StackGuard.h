// Scoped record of a Lua stack top: the destructor sets the top back, also when
// an exception passes, so callers always see the stack they left.
#ifndef LUA_STACKGUARD_H
#define LUA_STACKGUARD_H

#include <lua.h>

namespace lua
{

class StackGuard
{
public:
    explicit StackGuard(lua_State* lua) : m_lua(lua), m_top(lua_gettop(lua)) {}
    ~StackGuard() { lua_settop(m_lua, m_top); }

    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

    lua_State* getLua() const { return m_lua; }
    int getTop() const { return m_top; }

private:
    lua_State* m_lua;
    int m_top;
};

} // namespace lua

#endif
