// The dynamic asset handler's Lua side: the methods' arguments and the
// scripts' load lists read into DynamicAssets' terms.
#include "DynamicHandler.h"

#include <lang/debugPrint.h>
#include <lua/LuaTableVisitor.h>
#include <lua/StackGuard.h>

namespace
{

// Collects the keys of the nested tables directly under the walked table.
class RequirementKeys : public lua::LuaTableVisitor
{
public:
    // Keys in the order the walk visits them; a nested table under a non-string key is logged and
    // left out.
    lang::Array<lang::String> keys;

    void visitNil(int) override {}
    void visitBoolean(int, bool) override {}
    void visitNumber(int, double) override {}
    void visitString(int, const char*) override {}
    void visitNil(const char*) override {}
    void visitBoolean(const char*, bool) override {}
    void visitNumber(const char*, double) override {}
    void visitString(const char*, const char*) override {}
    // m_depth is 0 only for the walked table's direct entries; tables nested deeper are neither
    // collected nor logged, and endTable keeps the count balanced.
    void beginTable(const char* key) override
    {
        if (m_depth++ != 0)
            return;
        if (key)
            keys.add(key);
        else
            lang::debugPrint("Invalid requirement id in dynamic asset profile, should be a string");
    }
    void endTable() override { --m_depth; }
    void beginVisit() override {}
    void endVisit() override {}

private:
    int m_depth = 0;
};

} // namespace

// Ties one calling state to the handler for one DynamicAssets call, so DynamicAssets can ask for a
// group's load list without touching Lua; it is made on the stack per call and must not outlive
// it.
class DynamicHandler::ScriptLoadLists : public DynamicAssets::LoadLists
{
public:
    ScriptLoadLists(DynamicHandler& handler, lua::LuaState* state) : m_handler(handler), m_state(state) {}
    DynamicAssets::LoadGroup read(const lang::String& group) override
    {
        return m_handler.readLoadGroup(m_state, group);
    }

private:
    DynamicHandler& m_handler;
    lua::LuaState* m_state;
};

// The two constructors differ only in what DynamicAssets is built on, the resources or a registry;
// both register the same methods.
DynamicHandler::DynamicHandler(const lang::String& basePath, const lua::LuaTable& host, game::Resources* resources) :
    LuaObject(host.getState()), m_assets(basePath, resources)
{
    registerMethods(host);
}

DynamicHandler::DynamicHandler(const lang::String& basePath, const lua::LuaTable& host,
                               DynamicAssets::Registry* registry) :
    LuaObject(host.getState()),
    m_assets(basePath, registry)
{
    registerMethods(host);
}

void DynamicHandler::registerMethods(const lua::LuaTable& host)
{
    lang::debugPrint("Initializing dynamic asset handler...\n");
    // Raw methods get the Lua state, read their own arguments and return how many results they
    // pushed; the others take no arguments from Lua.
    registerRawMethod("load", this, &DynamicHandler::load);
    registerRawMethod("queueload", this, &DynamicHandler::queueLoad);
    registerRawMethod("loadqueued", this, &DynamicHandler::loadQueued);
    registerRawMethod("release", this, &DynamicHandler::releaseRequirements);
    registerRawMethod("delayrelease", this, &DynamicHandler::delayReleaseRequirements);
    registerMethod("clear", this, &DynamicHandler::clear);
    registerMethod("delayclear", this, &DynamicHandler::delayClear);
    registerMethod("reload", this, &DynamicHandler::reload);
    registerMethod("printloaded", this, &DynamicHandler::printLoaded);
    registerRawMethod("addreq", this, &DynamicHandler::addRequirements);
    // The host table is stored so that readLoadGroup can look up the scripts' functions and load
    // lists on every resolution.
    setTable("gamelua", &host);
}

int DynamicHandler::load(lua::LuaState* state)
{
    const lang::Array<lang::String> ids = readIds(state);
    ScriptLoadLists lists(*this, state);
    m_assets.load(ids, lists, true);
    return 0;
}

int DynamicHandler::queueLoad(lua::LuaState* state)
{
    const lang::Array<lang::String> ids = readIds(state);
    ScriptLoadLists lists(*this, state);
    // Same ids and lists as load; the only difference is the false flag passed to DynamicAssets.
    m_assets.load(ids, lists, false);
    return 0;
}

int DynamicHandler::loadQueued(lua::LuaState* state)
{
    // With no argument DynamicAssets' own default is used; any argument in position 1 is read as a
    // number and converted by toInteger.
    const int count =
        lua_gettop(state->getLua()) >= 1 ? m_assets.loadQueued(toInteger(state->toNumber(1))) : m_assets.loadQueued();
    // One result goes back to Lua: the count loadQueued returned, as a number.
    lua_pushnumber(state->getLua(), static_cast<lua_Number>(count));
    return 1;
}

int DynamicHandler::releaseRequirements(lua::LuaState* state)
{
    const lang::Array<lang::String> ids = readIds(state);
    ScriptLoadLists lists(*this, state);
    // release and delayrelease share readIds and the lists; only the flag differs, false here and
    // true for the delayed one.
    m_assets.release(ids, lists, false);
    return 0;
}

int DynamicHandler::delayReleaseRequirements(lua::LuaState* state)
{
    const lang::Array<lang::String> ids = readIds(state);
    ScriptLoadLists lists(*this, state);
    m_assets.release(ids, lists, true);
    return 0;
}

void DynamicHandler::clear()
{
    m_assets.clear();
}

void DynamicHandler::delayClear()
{
    m_assets.delayClear();
}

void DynamicHandler::reload()
{
    m_assets.reload();
}

void DynamicHandler::printLoaded()
{
    m_assets.printLoaded();
}

int DynamicHandler::addRequirements(lua::LuaState* state)
{
    // Argument 1 maps requirement ids to sequences of group names, e.g. {menu = {"ui", "fonts"}}
    // adds requirement menu with groups ui and fonts.
    state->checkType(1, LUA_TTABLE);
    lua::LuaTable table = state->toTable(1);
    RequirementKeys visitor;
    table.accept(visitor);
    for (const lang::String& key : visitor.keys)
    {
        lua::LuaTable list = table.getTable(key);
        lang::Array<lang::String> groups;
        // A list ends at the first index that is not a string, so a gap or a number stops it; an
        // empty list still calls addRequirements with no groups.
        for (int i = 1; list.isString(i); ++i)
            groups.add(list.getString(i));
        m_assets.addRequirements(key, groups);
    }
    return 0;
}

lang::Array<lang::String> DynamicHandler::readIds(lua::LuaState* state)
{
    lang::Array<lang::String> ids;
    lua_State* lua = state->getLua();
    int type = lua_type(lua, 1);
    // A single string becomes a one-element list.
    if (type == LUA_TSTRING)
    {
        lang::String id;
        state->toString(1, id);
        ids.add(id);
        return ids;
    }
    // A number is taken for a misspelt id, anything else for a misspelt list.
    state->checkType(1, type == LUA_TNUMBER ? LUA_TSTRING : LUA_TTABLE);
    lua::LuaTable list = state->toTable(1);
    // Ids are read from index 1 up to the first non-string, e.g. {"a", "b", 3, "c"} gives a and b.
    for (int i = 1; list.isString(i); ++i)
        ids.add(list.getString(i));
    return ids;
}

DynamicAssets::LoadGroup DynamicHandler::readLoadGroup(lua::LuaState* state, const lang::String& group)
{
    DynamicAssets::LoadGroup read;
    lua_State* lua = state->getLua();
    // Apart from the profile string popped below, nothing pushed here is popped by hand; the guard
    // is left to restore the stack on both returns.
    lua::StackGuard guard(lua);
    lua::LuaState::ensureStack(lua, 8);
    pushField("gamelua");
    state->checkType(-1, LUA_TTABLE);
    int gamelua = lua_gettop(lua);

    // selectAssetProfile(group) must return a string, which becomes read.profile; it is popped
    // before the next look-up.
    lua_getfield(lua, gamelua, "selectAssetProfile");
    state->checkType(-1, LUA_TFUNCTION);
    lua::LuaState::pushString(lua, group);
    state->call(1, 1);
    state->checkType(-1, LUA_TSTRING);
    state->toString(-1, read.profile);
    lua_pop(lua, 1);

    // loadLoadList(profile) runs on every resolution, before that profile's list is read, and its
    // results are dropped.
    lua_getfield(lua, gamelua, "loadLoadList");
    state->checkType(-1, LUA_TFUNCTION);
    lua::LuaState::pushString(lua, read.profile);
    state->call(1, 0);

    lua_getfield(lua, gamelua, "loadlist");
    lua::LuaState::pushString(lua, read.profile);
    // The key is pushed before the check, so the table being checked sits at -2; gamelua.loadlist
    // and loadlist[profile] must both be tables, and lua_rawget bypasses metatables.
    state->checkType(-2, LUA_TTABLE);
    lua_rawget(lua, -2);
    lua::LuaState::pushString(lua, group);
    state->checkType(-2, LUA_TTABLE);
    lua_rawget(lua, -2);
    // A missing or non-table group entry is not an error: the group comes back with listed false
    // and no files.
    read.listed = lua_type(lua, -1) == LUA_TTABLE;
    if (!read.listed)
        return read;
    lua::LuaTable list = state->toTable(-1);
    // Entries are read from index 1 up to the first non-table; each is {file, kind}, e.g.
    // {"menu.png", 0} gives name menu.png and kind 0.
    for (int i = 1; list.isTable(i); ++i)
    {
        lua::LuaTable item = list.getTable(i);
        DynamicAssets::LoadGroup::File file;
        file.name = item.getString(1);
        file.kind = toInteger(item.getNumber(2));
        read.files.add(file);
    }
    return read;
}
