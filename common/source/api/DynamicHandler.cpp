// The dynamic asset handler: requirement ids, the scripts' load lists and the
// per-file counts that decide what the registry loads, queues and releases.
#include "DynamicHandler.h"

#include <game/Resources.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/LuaTableVisitor.h>
#include <lua/StackGuard.h>

#include <algorithm>

namespace
{

class ResourcesRegistry : public DynamicHandler::Registry
{
public:
    explicit ResourcesRegistry(game::Resources* resources) : m_resources(resources) {}
    void queueSpriteSheet(const lang::String& path) override { m_resources->queueSpriteSheet(path); }
    void queueCompoSpriteSet(const lang::String& path) override { m_resources->queueCompoSpriteSet(path); }
    void loadNextQueued() override { m_resources->loadNextQueued(); }
    int getQueuedCount() const override { return m_resources->getQueuedCount(); }
    void releaseSpriteSheet(const lang::String& path) override { m_resources->releaseSpriteSheet(path); }
    void releaseCompoSpriteSet(const lang::String& path) override { m_resources->releaseCompoSpriteSet(path); }
    void createSpriteSheet(const lang::String& path) override { m_resources->createSpriteSheet(path, false); }
    void createCompoSpriteSet(const lang::String& path) override { m_resources->createCompoSpriteSet(path, false); }

private:
    game::Resources* m_resources;
};

// Collects the keys of the nested tables directly under the walked table.
class RequirementKeys : public lua::LuaTableVisitor
{
public:
    lang::Array<lang::String> keys;

    void visitNil(int) override {}
    void visitBoolean(int, bool) override {}
    void visitNumber(int, double) override {}
    void visitString(int, const char*) override {}
    void visitNil(const char*) override {}
    void visitBoolean(const char*, bool) override {}
    void visitNumber(const char*, double) override {}
    void visitString(const char*, const char*) override {}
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

DynamicHandler::DynamicHandler(const lang::String& basePath, const lua::LuaTable& host, game::Resources* resources) :
    LuaObject(host.getState()), m_ownRegistry(new ResourcesRegistry(resources)), m_registry(m_ownRegistry.get()),
    m_basePath(basePath)
{
    registerMethods(host);
}

DynamicHandler::DynamicHandler(const lang::String& basePath, const lua::LuaTable& host, Registry* registry) :
    LuaObject(host.getState()), m_registry(registry), m_basePath(basePath)
{
    registerMethods(host);
}

DynamicHandler::~DynamicHandler()
{
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
    {
        if (it.value().kind == KIND_COUNTED || it.value().kind == KIND_UNKNOWN)
            continue;
        try
        {
            releaseFile(it.key(), it.value().kind);
        }
        catch (...)
        {
            // The handler goes with its host; a file that will not go is left to the registry.
        }
    }
}

void DynamicHandler::registerMethods(const lua::LuaTable& host)
{
    lang::debugPrint("Initializing dynamic asset handler...\n");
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
    setTable("gamelua", &host);
}

int DynamicHandler::load(lua::LuaState* state)
{
    acquireAll(state, true);
    return 0;
}

int DynamicHandler::queueLoad(lua::LuaState* state)
{
    acquireAll(state, false);
    return 0;
}

int DynamicHandler::loadQueued(lua::LuaState* state)
{
    int count = m_registry->getQueuedCount();
    if (lua_gettop(state->getLua()) >= 1)
        count = std::max(0, std::min(toInteger(state->toNumber(1)), count));
    loadFromQueue(count);
    lua_pushnumber(state->getLua(), static_cast<lua_Number>(count));
    return 1;
}

int DynamicHandler::releaseRequirements(lua::LuaState* state)
{
    releaseAll(state, false);
    return 0;
}

int DynamicHandler::delayReleaseRequirements(lua::LuaState* state)
{
    releaseAll(state, true);
    return 0;
}

void DynamicHandler::clear()
{
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
    {
        it.value().refCount = 0;
        if (it.value().kind != KIND_COUNTED)
            releaseFile(it.key(), it.value().kind);
    }
    m_loaded.clear();
}

void DynamicHandler::delayClear()
{
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
        it.value().refCount = 0;
    m_loaded.clear();
}

void DynamicHandler::reload()
{
    // Entries only ever released were never loaded: there is nothing to load again.
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
        if (it.value().kind != KIND_COUNTED && it.value().kind != KIND_UNKNOWN)
            releaseFile(it.key(), it.value().kind);
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
    {
        if (it.value().kind == KIND_COMPO_SPRITE_SET)
            m_registry->createCompoSpriteSet(it.key());
        else if (it.value().kind == KIND_SPRITE_SHEET)
            m_registry->createSpriteSheet(it.key());
    }
}

void DynamicHandler::printLoaded()
{
    lang::debugPrint("Currently loaded:\n");
    for (lang::Hashtable<lang::String, Empty>::Iterator it(m_loaded); it.next();)
        lang::debugPrint("  %s\n", it.key().c_str());
}

int DynamicHandler::addRequirements(lua::LuaState* state)
{
    state->checkType(1, LUA_TTABLE);
    lua::LuaTable table = state->toTable(1);
    RequirementKeys visitor;
    table.accept(visitor);
    for (const lang::String& key : visitor.keys)
    {
        lua::LuaTable groups = table.getTable(key);
        lang::Array<lang::String>& list = m_requirements[key];
        for (int i = 1; groups.isString(i); ++i)
            list.add(groups.getString(i));
    }
    return 0;
}

lang::Array<lang::String> DynamicHandler::readIds(lua::LuaState* state)
{
    lang::Array<lang::String> ids;
    lua_State* lua = state->getLua();
    int type = lua_type(lua, 1);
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
    for (int i = 1; list.isString(i); ++i)
        ids.add(list.getString(i));
    return ids;
}

void DynamicHandler::resolve(lua::LuaState* state, const lang::String& group, lang::Array<Entry>& entries)
{
    lua_State* lua = state->getLua();
    lua::StackGuard guard(lua);
    lua::LuaState::ensureStack(lua, 8);
    pushField("gamelua");
    state->checkType(-1, LUA_TTABLE);
    int gamelua = lua_gettop(lua);

    lua_getfield(lua, gamelua, "selectAssetProfile");
    state->checkType(-1, LUA_TFUNCTION);
    lua::LuaState::pushString(lua, group);
    state->call(1, 1);
    state->checkType(-1, LUA_TSTRING);
    lang::String profile;
    state->toString(-1, profile);
    lua_pop(lua, 1);

    lua_getfield(lua, gamelua, "loadLoadList");
    state->checkType(-1, LUA_TFUNCTION);
    lua::LuaState::pushString(lua, profile);
    state->call(1, 0);

    lua_getfield(lua, gamelua, "loadlist");
    lua::LuaState::pushString(lua, profile);
    state->checkType(-2, LUA_TTABLE);
    lua_rawget(lua, -2);
    lua::LuaState::pushString(lua, group);
    state->checkType(-2, LUA_TTABLE);
    lua_rawget(lua, -2);
    if (lua_type(lua, -1) != LUA_TTABLE)
    {
        lang::debugPrint("Load group %s is empty for profile %s\n", group.c_str(), profile.c_str());
        return;
    }
    lua::LuaTable list = state->toTable(-1);

    lang::String folder = m_basePath + "/" + profile + "/";
    for (int i = 1; list.isTable(i); ++i)
    {
        lua::LuaTable item = list.getTable(i);
        Entry entry;
        lang::String file = item.getString(1);
        entry.path = folder + file;
        entry.kind = toInteger(item.getNumber(2));
        if (entry.kind != KIND_SPRITE_SHEET && entry.kind != KIND_COMPO_SPRITE_SET && entry.kind != KIND_COUNTED)
            throw lang::Exception(lang::Format("Unrecognized file type in load group {0} in {1} loadlist: [ {2}, {3} ]",
                                               group, profile, file, entry.kind));
        entries.add(entry);
    }
}

void DynamicHandler::resolveId(lua::LuaState* state, const lang::String& id, lang::Array<Entry>& entries)
{
    // A copy: the scripts called during resolution may add requirements.
    lang::Array<lang::String> groups = *m_requirements.find(id);
    for (const lang::String& group : groups)
        resolve(state, group, entries);
}

bool DynamicHandler::isKnown(const lang::String& id) const
{
    if (m_requirements.containsKey(id))
        return true;
    lang::debugPrint("Asset requirements missing for %s\n", id.c_str());
    return false;
}

void DynamicHandler::acquire(lua::LuaState* state, const lang::String& id)
{
    if (!isKnown(id) || m_loaded.containsKey(id))
        return;
    lang::Array<Entry> entries;
    resolveId(state, id, entries);
    for (const Entry& entry : entries)
    {
        Asset& asset = m_assets[entry.path];
        asset.kind = entry.kind;
        if (asset.refCount++ != 0 || entry.kind == KIND_COUNTED)
            continue;
        if (entry.kind == KIND_SPRITE_SHEET)
            m_registry->queueSpriteSheet(entry.path);
        else
            m_registry->queueCompoSpriteSet(entry.path);
    }
    m_loaded[id] = Empty();
}

void DynamicHandler::releaseId(lua::LuaState* state, const lang::String& id, bool delay)
{
    if (!isKnown(id) || !m_loaded.containsKey(id))
        return;
    lang::Array<Entry> entries;
    resolveId(state, id, entries);
    for (const Entry& entry : entries)
    {
        Asset& asset = m_assets[entry.path];
        if (asset.refCount-- == 1 && !delay && entry.kind != KIND_COUNTED)
            releaseFile(entry.path, entry.kind);
    }
    m_loaded.remove(id);
}

void DynamicHandler::acquireAll(lua::LuaState* state, bool loadNow)
{
    lang::Array<lang::String> ids = readIds(state);
    for (const lang::String& id : ids)
        acquire(state, id);
    releaseUncounted();
    if (loadNow)
        loadFromQueue(m_registry->getQueuedCount());
}

void DynamicHandler::releaseAll(lua::LuaState* state, bool delay)
{
    lang::Array<lang::String> ids = readIds(state);
    for (const lang::String& id : ids)
        releaseId(state, id, delay);
}

void DynamicHandler::releaseUncounted()
{
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
        if (it.value().refCount == 0 && it.value().kind != KIND_COUNTED)
            releaseFile(it.key(), it.value().kind);
}

void DynamicHandler::releaseFile(const lang::String& path, int kind)
{
    if (kind == KIND_COMPO_SPRITE_SET)
        m_registry->releaseCompoSpriteSet(path);
    else
        m_registry->releaseSpriteSheet(path);
}

void DynamicHandler::loadFromQueue(int count)
{
    for (int i = 0; i < count; ++i)
        m_registry->loadNextQueued();
}
