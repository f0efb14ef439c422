// Scoped switch of the thread that a lua::LuaState's stack operations work on:
// a native function called on a coroutine reads its arguments from there.
// With the registered name of the entry that runs, a type error while its
// arguments are read names that entry.
#ifndef LUA_ACTIVETHREAD_H
#define LUA_ACTIVETHREAD_H

#include <lua/LuaState.h>

namespace lua
{

class ActiveThread
{
public:
    ActiveThread(LuaState* state, lua_State* thread, const char* entryName = nullptr) :
        m_state(state), m_previous(state->setActiveThread(thread)), m_previousEntry(state->setEntryName(entryName))
    {
    }
    ~ActiveThread()
    {
        m_state->setEntryName(m_previousEntry);
        m_state->setActiveThread(m_previous);
    }

    // The arguments are read: later failures are the entry's own.
    void argumentsRead() { m_state->setEntryName(nullptr); }

    ActiveThread(const ActiveThread&) = delete;
    ActiveThread& operator=(const ActiveThread&) = delete;

private:
    LuaState* m_state;
    lua_State* m_previous;
    const char* m_previousEntry;
};

} // namespace lua

#endif
