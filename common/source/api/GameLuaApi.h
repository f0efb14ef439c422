// The game's Lua API as one ordered table of rows {name, group, binding}: the
// script host's constructor walks it and registers every row in this order,
// and the generated guide to the entries takes its headings from the groups.
#ifndef COMMON_GAMELUAAPI_H
#define COMMON_GAMELUAAPI_H

class GameLua;

// What an entry is for; the guide's headings, in this order.
enum class GameLuaApiGroup
{
    HOST_CONTROL,
    DATA,
    DRAWING,
    PHYSICS_BODIES,
    JOINTS,
    SCENE,
    LEVELS,
    SCRIPT_FILES,
    PLATFORM_SERVICES,
    DEBUG_CONSOLE,
};

// The heading of a group in the guide.
const char* gameLuaApiGroupTitle(GameLuaApiGroup group);

// How a row puts its entry on the host's table, and what the entry reads and
// answers as the guide's check sees it.
struct GameLuaApiBinding
{
    using Bind = void (*)(GameLua& host, const char* name);
    // The Lua types of a typed member's arguments and its result, as
    // "number, string -> boolean" ("->" alone for none of either); "raw" for
    // a member that reads the stack itself; "" for a field.
    using Signature = const char* (*)();

    constexpr GameLuaApiBinding(Bind bind, Signature signature = nullptr) : bind(bind), signature(signature) {}

    void operator()(GameLua& host, const char* name) const { bind(host, name); }

    Bind bind;
    Signature signature;
};

struct GameLuaApiEntry
{
    const char* name;
    GameLuaApiGroup group;
    // Puts the entry on the host's table under name.
    GameLuaApiBinding bind;
    // A value the scripts read as a field rather than a function.
    bool field = false;
};

// Every row in registration order. The host registers the rows before
// lateRow while it is built, and the rest once its platform services exist.
struct GameLuaApiTable
{
    const GameLuaApiEntry* rows;
    int count;
    int lateRow;

    const GameLuaApiEntry* begin() const { return rows; }
    const GameLuaApiEntry* end() const { return rows + count; }
};

const GameLuaApiTable& gameLuaApi();

#endif
