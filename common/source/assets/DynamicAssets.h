// The counts behind the scripts' dynamic asset handler. Requirement ids map
// to load groups; per asset profile a load list maps each group to files;
// every file is counted by the loaded groups that list it, so a file shared
// by several groups stays loaded while one of them needs it. What the counts
// decide is done on a Registry (game::Resources in the game); the load lists
// are read, group by group, by the LoadLists the caller hands in (the
// scripts' own in the game).
//
// An id is acquired or released whole: its groups are resolved before any
// count changes, so a bad entry in any of them ("Unrecognized file type ...")
// leaves every count and the load queue as they were. Main thread only.
#ifndef COMMON_ASSETS_DYNAMICASSETS_H
#define COMMON_ASSETS_DYNAMICASSETS_H

#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/String.h>

#include <limits>
#include <memory>

namespace game
{
class Resources;
}

class DynamicAssets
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

    // The registry operations the counts need, by full path; the game's is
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

    // One load group as a load list gives it: the profile chosen for the
    // group and, when the profile's list names the group, its files (names in
    // the profile's folder) with their kinds as written.
    struct LoadGroup
    {
        struct File
        {
            lang::String name;
            int kind = KIND_UNKNOWN;
        };

        lang::String profile;
        bool listed = false;
        lang::Array<File> files;
    };

    // Reads one load group each time a group is resolved (the lists may
    // change between reads); what it throws passes through unchanged.
    class LoadLists
    {
    public:
        virtual ~LoadLists() {}
        virtual LoadGroup read(const lang::String& group) = 0;
    };

    // basePath is the folder under which each profile keeps its files.
    // resources is not owned and must outlive the counts.
    DynamicAssets(const lang::String& basePath, game::Resources* resources);
    DynamicAssets(const lang::String& basePath, Registry* registry);
    // Releases every file not of kind 2, whatever its count; failures of a
    // release are ignored.
    ~DynamicAssets();

    DynamicAssets(const DynamicAssets&) = delete;
    DynamicAssets& operator=(const DynamicAssets&) = delete;

    // Appends the groups to the id's list (duplicates kept).
    void addRequirements(const lang::String& id, const lang::Array<lang::String>& groups);
    // Acquires the ids in order (logging "Asset requirements missing for
    // <id>\n" for an id never added; an id already loaded changes nothing),
    // releases every file no longer counted, then, when now is set, loads
    // everything queued. A bad entry ends the call; earlier ids stay acquired.
    void load(const lang::Array<lang::String>& ids, LoadLists& lists, bool now);
    // Releases the loaded ids among ids; their files no longer counted go at
    // once, or with a delay at the next load.
    void release(const lang::Array<lang::String>& ids, LoadLists& lists, bool delay);
    // Loads up to most queued files (none below 0); the answer is how many.
    int loadQueued(int most = std::numeric_limits<int>::max());
    // Every count to 0 and no id loaded; the files go at once (not kind 2),
    // or with a delay at the next load. The asset records stay.
    void clear();
    void delayClear();
    // Every tracked file not of kind 2 released and loaded again, whatever
    // its count; files only ever released were never loaded and stay out.
    void reload();
    // Logs "Currently loaded:\n" and "  <id>\n" per loaded id.
    void printLoaded() const;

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

    // Appends the files of a load group: logs "Load group <group> is empty
    // for profile <profile>\n" when the list does not name it; throws
    // lang::Exception on a kind other than 0, 1 or 2.
    void resolve(LoadLists& lists, const lang::String& group, lang::Array<Entry>& entries) const;
    // The files of all groups of a known id.
    void resolveId(LoadLists& lists, const lang::String& id, lang::Array<Entry>& entries) const;
    // Logs "Asset requirements missing for ..." for an id never added.
    bool isKnown(const lang::String& id) const;
    void acquire(LoadLists& lists, const lang::String& id);
    void releaseId(LoadLists& lists, const lang::String& id, bool delay);
    void releaseUncounted();
    void releaseFile(const lang::String& path, int kind);
};

#endif
