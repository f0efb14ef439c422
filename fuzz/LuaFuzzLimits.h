// Limits for fuzzing Lua text: a count hook that ends chunks running too long
// and an allocator that refuses more than a fixed amount of memory, so that
// endless loops and huge strings fail like any other script error.
#ifndef FUZZ_LUAFUZZLIMITS_H
#define FUZZ_LUAFUZZLIMITS_H

#include <lauxlib.h>
#include <lua.h>

#include <cstdlib>

namespace fuzz
{

const int HOOK_COUNT = 1000;
const int MAX_HOOK_CALLS = 1000;
const long long MAX_LUA_MEMORY = 64 * 1024 * 1024;

struct LuaLimits
{
    lua_Alloc original = nullptr;
    void* originalData = nullptr;
    // Signed: blocks made before the limit was installed are freed through it.
    long long used = 0;
    int hookCalls = 0;
};

inline LuaLimits& limits()
{
    static LuaLimits state;
    return state;
}

inline void* limitedAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    LuaLimits& l = limits();
    long long growth = static_cast<long long>(newSize) - static_cast<long long>(oldSize);
    if (growth > 0 && l.used + growth > MAX_LUA_MEMORY)
        return nullptr;
    void* result = l.original(l.originalData, block, oldSize, newSize);
    if (result || newSize == 0)
        l.used += growth;
    return result;
}

inline void countHook(lua_State* lua, lua_Debug*)
{
    if (++limits().hookCalls > MAX_HOOK_CALLS)
        luaL_error(lua, "the chunk ran too long");
}

// Installs both limits on lua; call once per state.
inline void limitLua(lua_State* lua)
{
    LuaLimits& l = limits();
    l.original = lua_getallocf(lua, &l.originalData);
    l.used = 0;
    lua_setallocf(lua, limitedAlloc, nullptr);
    lua_sethook(lua, countHook, LUA_MASKCOUNT, HOOK_COUNT);
}

// Call before each input.
inline void resetRun()
{
    limits().hookCalls = 0;
}

} // namespace fuzz

#endif
