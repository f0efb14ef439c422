// The registration order of the game's Lua API. Each group's entries are
// native members of GameLua; a row only names the entry and binds it.
#include "GameLuaApi.h"

#include "GameLua.h"

namespace
{

template <int N>
int countOf(const GameLuaApiEntry (&)[N])
{
    return N;
}

const GameLuaApiEntry API[] = {
    // Script and data files.
    {"loadLuaFile", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::loadLuaFile); }},
    {"loadLuaFileToObject",
     [](GameLua& host, const char* name) { host.registerRawMethod(name, &host, &GameLua::loadLuaFileToObject); }},

    {"checkForLuaFile",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkForLuaFile); }},

    // A value rather than a function: the scripts read it as a field.
    {"iapEnabled", [](GameLua& host, const char* name) { host.setBoolean(name, false); }},
};

} // namespace

const GameLuaApiEntry* gameLuaApi(int* count)
{
    *count = countOf(API);
    return API;
}

// Empty until the store-status entry exists.
const GameLuaApiEntry* gameLuaLateApi(int* count)
{
    *count = 0;
    return nullptr;
}
