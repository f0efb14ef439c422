// Scoped switch of the thread that a lua::LuaState's stack operations work on:
// a native function called on a coroutine reads its arguments from there.
#ifndef LUA_ACTIVETHREAD_H
#define LUA_ACTIVETHREAD_H

#include <lua/LuaState.h>

namespace lua
{

class ActiveThread
{
public:
    ActiveThread(LuaState* state, lua_State* thread) : m_state(state), m_previous(state->setActiveThread(thread)) {}
    ~ActiveThread() { m_state->setActiveThread(m_previous); }

    ActiveThread(const ActiveThread&) = delete;
    ActiveThread& operator=(const ActiveThread&) = delete;

private:
    LuaState* m_state;
    lua_State* m_previous;
};

} // namespace lua

#endif
