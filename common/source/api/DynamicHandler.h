// The scripts' face of the dynamic asset handler: reads the methods'
// arguments and the scripts' load lists for DynamicAssets, which keeps the
// requirement ids and the per-file counts and decides what the registry
// loads, queues and releases.
//
// Script contract, in the table under "gamelua" (read again on every use):
// selectAssetProfile(group) -> profile name; loadLoadList(profile), called
// before each resolution; loadlist[profile][group] = { {file, kind}, ... }
// with kind 0 (sprite sheet), 1 (composite sprite set) or 2 (only counted).
// Main thread only.
#ifndef COMMON_DYNAMICHANDLER_H
#define COMMON_DYNAMICHANDLER_H

#include "assets/DynamicAssets.h"

#include <lang/Array.h>
#include <lang/String.h>
#include <lua/LuaObject.h>

namespace game
{
class Resources;
}

class DynamicHandler : public lua::LuaObject
{
public:
    // Logs "Initializing dynamic asset handler...", registers the methods and
    // sets "gamelua" = host. resources is not owned and must outlive the handler.
    DynamicHandler(const lang::String& basePath, const lua::LuaTable& host, game::Resources* resources);
    DynamicHandler(const lang::String& basePath, const lua::LuaTable& host, DynamicAssets::Registry* registry);

    // The Lua methods, registered under their names in lower case ("queueload",
    // "delayrelease", "addreq"...).
    int load(lua::LuaState* state);
    int queueLoad(lua::LuaState* state);
    int loadQueued(lua::LuaState* state);
    int releaseRequirements(lua::LuaState* state);
    int delayReleaseRequirements(lua::LuaState* state);
    void clear();
    void delayClear();
    void reload();
    void printLoaded();
    int addRequirements(lua::LuaState* state);

    const DynamicAssets& getAssets() const { return m_assets; }

private:
    // The scripts' load lists, read through the calling state.
    class ScriptLoadLists;

    DynamicAssets m_assets;

    void registerMethods(const lua::LuaTable& host);
    // The requirement ids of argument 1: a string or a sequence of them.
    lang::Array<lang::String> readIds(lua::LuaState* state);
    // The profile the scripts choose for the group and its files in their load list.
    DynamicAssets::LoadGroup readLoadGroup(lua::LuaState* state, const lang::String& group);
};

#endif
