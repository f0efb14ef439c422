// Loads and releases the game's graphics in named groups while the game runs.
// The scripts map requirement ids to load groups ("addreq"); per asset
// profile, their load list maps each group to files. Every file is counted by
// the loaded groups that list it, so a file shared by several groups stays
// loaded while one of them needs it.
//
// Script contract, in the table under "gamelua" (read again on every use):
// selectAssetProfile(group) -> profile name; loadLoadList(profile), called
// before each resolution; loadlist[profile][group] = { {file, kind}, ... }
// with kind 0 (sprite sheet), 1 (composite sprite set) or 2 (only counted).
//
// An id is acquired or released whole: its groups are resolved before any
// count changes, so a bad entry in any of them ("Unrecognized file type ...")
// leaves every count and the load queue as they were. Main thread only.
#ifndef COMMON_DYNAMICHANDLER_H
#define COMMON_DYNAMICHANDLER_H

#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/String.h>
#include <lua/LuaObject.h>

#include <memory>

namespace game
{
class Resources;
}

class DynamicHandler : public lua::LuaObject
{
public:
    // One file: the loaded groups that list it (negative after more releases
    // than loads) and its kind, -1 until a load list names it.
    struct Asset
    {
        int refCount = 0;
        int kind = -1;
    };

    enum Kind
    {
        KIND_SPRITE_SHEET = 0,
        KIND_COMPO_SPRITE_SET = 1,
        KIND_COUNTED = 2,
        KIND_UNKNOWN = -1
    };

    // The registry operations the handler needs, by full path; the game's is
    // game::Resources, tests give their own.
    class Registry
    {
    public:
        virtual ~Registry() {}
        virtual void queueSpriteSheet(const lang::String& path) = 0;
        virtual void queueCompoSpriteSet(const lang::String& path) = 0;
        virtual void loadNextQueued() = 0;
        virtual int getQueuedCount() const = 0;
        virtual void releaseSpriteSheet(const lang::String& path) = 0;
        virtual void releaseCompoSpriteSet(const lang::String& path) = 0;
        virtual void createSpriteSheet(const lang::String& path) = 0;
        virtual void createCompoSpriteSet(const lang::String& path) = 0;
    };

    // Logs "Initializing dynamic asset handler...", registers the methods and
    // sets "gamelua" = host. resources is not owned and must outlive the handler.
    DynamicHandler(const lang::String& basePath, const lua::LuaTable& host, game::Resources* resources);
    DynamicHandler(const lang::String& basePath, const lua::LuaTable& host, Registry* registry);
    // Releases every file not of kind 2, whatever its count; failures of a
    // release are ignored.
    ~DynamicHandler() override;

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

    // The record of a full path, or null when no load list named it yet.
    const Asset* findAsset(const lang::String& path) const { return m_assets.find(path); }
    bool isLoaded(const lang::String& id) const { return m_loaded.containsKey(id); }

private:
    struct Empty
    {
    };
    // One file of a resolved load group.
    struct Entry
    {
        lang::String path;
        int kind = KIND_UNKNOWN;
    };

    std::unique_ptr<Registry> m_ownRegistry;
    Registry* m_registry;
    lang::String m_basePath;
    lang::Hashtable<lang::String, lang::Array<lang::String>> m_requirements;
    lang::Hashtable<lang::String, Asset> m_assets;
    lang::Hashtable<lang::String, Empty> m_loaded;

    void registerMethods(const lua::LuaTable& host);
    // The requirement ids of argument 1: a string or a sequence of them.
    lang::Array<lang::String> readIds(lua::LuaState* state);
    // Appends the files of a load group for the profile the scripts choose.
    void resolve(lua::LuaState* state, const lang::String& group, lang::Array<Entry>& entries);
    // The files of all groups of a known id.
    void resolveId(lua::LuaState* state, const lang::String& id, lang::Array<Entry>& entries);
    // Logs "Asset requirements missing for ..." for an id "addreq" never named.
    bool isKnown(const lang::String& id) const;
    void acquire(lua::LuaState* state, const lang::String& id);
    void releaseId(lua::LuaState* state, const lang::String& id, bool delay);
    void acquireAll(lua::LuaState* state, bool loadNow);
    void releaseAll(lua::LuaState* state, bool delay);
    void releaseUncounted();
    void releaseFile(const lang::String& path, int kind);
    void loadFromQueue(int count);
};

#endif
