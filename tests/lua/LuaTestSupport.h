// Helpers of the Lua binding tests: running source text, counting the tables
// the registry holds, exception texts and a quiet debug channel (every engine
// exception logs a line when it is made), and a fixture with a state of its own.
#ifndef TESTS_LUA_LUATESTSUPPORT_H
#define TESTS_LUA_LUATESTSUPPORT_H

#include <io/ByteArrayInputStream.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>

#include "support/DebugCapture.h"
#include "support/LangText.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <string>

// Runs source text as a chunk of that name, in environment when one is given.
inline void runLua(lua::LuaState& state, const std::string& source, const char* name = "=test",
                   lua::LuaTable* environment = nullptr)
{
    io::ByteArrayInputStream in(source.data(), static_cast<int>(source.size()));
    state.runChunk(environment, &in, static_cast<int>(source.size()), name);
}

// Tables held by the registry; a released reference leaves a number behind.
inline int registryTables(lua_State* L)
{
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX))
    {
        count += lua_istable(L, -1) ? 1 : 0;
        lua_pop(L, 1);
    }
    return count;
}

// A state of its own, quiet, and its global tables by name.
struct LuaTableFixture : ::testing::Test
{
    DebugCapture debug;
    lua::LuaState state;
    lua_State* L = state.getLua();

    // The global table made by source, e.g. "t = {...}".
    lua::LuaTable make(const std::string& source, const char* name = "t")
    {
        runLua(state, source);
        return state.getGlobals().getTable(name);
    }
};

#endif
