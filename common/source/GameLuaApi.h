// The game's Lua API as one ordered table of {name, binding}: the script
// host's constructor walks it and registers every row in this order.
#ifndef COMMON_GAMELUAAPI_H
#define COMMON_GAMELUAAPI_H

class GameLua;

struct GameLuaApiEntry
{
    const char* name;
    // Puts the entry on the host's table under name.
    void (*bind)(GameLua& host, const char* name);
};

// The rows registered while the host is built, in order.
const GameLuaApiEntry* gameLuaApi(int* count);
// The rows registered last, once the host's platform services exist.
const GameLuaApiEntry* gameLuaLateApi(int* count);

#endif
