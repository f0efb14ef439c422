// The requirement ids, the resolved load groups and the per-file counts that
// decide what the registry loads, queues and releases.
#include "DynamicAssets.h"

#include <game/Resources.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>

#include <algorithm>

namespace
{

// Forwards each registry operation to game::Resources; the create calls pass false as the second
// argument.
class ResourcesRegistry : public DynamicAssets::Registry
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

} // namespace

// m_ownRegistry is declared before m_registry, so get() is valid here; the other constructor sets
// only m_registry and owns nothing.
DynamicAssets::DynamicAssets(const lang::String& basePath, game::Resources* resources) :
    m_ownRegistry(new ResourcesRegistry(resources)), m_registry(m_ownRegistry.get()), m_basePath(basePath)
{
}

DynamicAssets::DynamicAssets(const lang::String& basePath, Registry* registry) :
    m_registry(registry), m_basePath(basePath)
{
}

DynamicAssets::~DynamicAssets()
{
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
    {
        if (it.value().kind == KIND_COUNTED || it.value().kind == KIND_UNKNOWN)
            continue;
        // Every exception is caught because a destructor must not throw; one failed release does
        // not stop the releases after it.
        try
        {
            releaseFile(it.key(), it.value().kind);
        }
        catch (...)
        {
            // The counts go with their handler; a file that will not go is left to the registry.
        }
    }
}

void DynamicAssets::addRequirements(const lang::String& id, const lang::Array<lang::String>& groups)
{
    // operator[] creates the id's list on first use, so this is also how an id becomes known to
    // isKnown.
    lang::Array<lang::String>& list = m_requirements[id];
    for (const lang::String& group : groups)
        list.add(group);
}

void DynamicAssets::load(const lang::Array<lang::String>& ids, LoadLists& lists, bool now)
{
    for (const lang::String& id : ids)
        acquire(lists, id);
    // Uncounted files are released only after all the acquires, so a file released with delay and
    // counted again by one of these ids is not released here.
    releaseUncounted();
    if (now)
        loadQueued(m_registry->getQueuedCount());
}

void DynamicAssets::release(const lang::Array<lang::String>& ids, LoadLists& lists, bool delay)
{
    for (const lang::String& id : ids)
        releaseId(lists, id, delay);
}

int DynamicAssets::loadQueued(int most)
{
    // Clamped to the range from 0 to the queued count: with 3 queued, most 5 loads 3 and most -2
    // loads none.
    const int count = std::max(0, std::min(most, m_registry->getQueuedCount()));
    for (int i = 0; i < count; ++i)
        m_registry->loadNextQueued();
    return count;
}

void DynamicAssets::clear()
{
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
    {
        it.value().refCount = 0;
        if (it.value().kind != KIND_COUNTED)
            releaseFile(it.key(), it.value().kind);
    }
    // With m_loaded empty, each id can be acquired again, and since its counts are 0 its files are
    // queued anew.
    m_loaded.clear();
}

void DynamicAssets::delayClear()
{
    // Files stay in the registry with a zero count; the next load's releaseUncounted releases
    // those not counted again by then.
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
        it.value().refCount = 0;
    m_loaded.clear();
}

void DynamicAssets::reload()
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

void DynamicAssets::printLoaded() const
{
    lang::debugPrint("Currently loaded:\n");
    for (lang::Hashtable<lang::String, Empty>::ConstIterator it(m_loaded); it.next();)
        lang::debugPrint("  %s\n", it.key().c_str());
}

void DynamicAssets::resolve(LoadLists& lists, const lang::String& group, lang::Array<Entry>& entries) const
{
    // Each group is read from the load lists at resolve time, so a list changed between an acquire
    // and its release is what the release sees.
    const LoadGroup read = lists.read(group);
    // An unnamed group adds no files and is not an error: the caller still marks the id loaded.
    if (!read.listed)
    {
        lang::debugPrint("Load group %s is empty for profile %s\n", group.c_str(), read.profile.c_str());
        return;
    }
    // Paths are basePath/profile/name: base "data", profile "hd" and file "a.png" give
    // "data/hd/a.png".
    const lang::String folder = m_basePath + "/" + read.profile + "/";
    for (const LoadGroup::File& file : read.files)
    {
        if (file.kind != KIND_SPRITE_SHEET && file.kind != KIND_COMPO_SPRITE_SET && file.kind != KIND_COUNTED)
            throw lang::Exception(lang::Format("Unrecognized file type in load group {0} in {1} loadlist: [ {2}, {3} ]",
                                               group, read.profile, file.name, file.kind));
        Entry entry;
        entry.path = folder + file.name;
        entry.kind = file.kind;
        entries.add(entry);
    }
}

void DynamicAssets::resolveId(LoadLists& lists, const lang::String& id, lang::Array<Entry>& entries) const
{
    // A copy: the load lists read during resolution may add requirements.
    const lang::Array<lang::String> groups = *m_requirements.find(id);
    for (const lang::String& group : groups)
        resolve(lists, group, entries);
}

bool DynamicAssets::isKnown(const lang::String& id) const
{
    if (m_requirements.containsKey(id))
        return true;
    lang::debugPrint("Asset requirements missing for %s\n", id.c_str());
    return false;
}

void DynamicAssets::acquire(LoadLists& lists, const lang::String& id)
{
    // An id already loaded is skipped so its files are not counted twice; an unknown id is skipped
    // after isKnown logs it.
    if (!isKnown(id) || m_loaded.containsKey(id))
        return;
    lang::Array<Entry> entries;
    resolveId(lists, id, entries);
    for (const Entry& entry : entries)
    {
        // operator[] creates the record with count 0 on first sight; its kind is overwritten with
        // the one this list gives.
        Asset& asset = m_assets[entry.path];
        asset.kind = entry.kind;
        // Only the 0-to-1 step queues a file, and counted kinds are counted but never queued: a
        // file in two groups of loaded ids reaches 2 and is queued once.
        if (asset.refCount++ != 0 || entry.kind == KIND_COUNTED)
            continue;
        if (entry.kind == KIND_SPRITE_SHEET)
            m_registry->queueSpriteSheet(entry.path);
        else
            m_registry->queueCompoSpriteSet(entry.path);
    }
    // The id is marked loaded only after all of its files are counted.
    m_loaded[id] = Empty();
}

void DynamicAssets::releaseId(LoadLists& lists, const lang::String& id, bool delay)
{
    // Only loaded ids are released, so releasing the same id twice decrements its files once.
    if (!isKnown(id) || !m_loaded.containsKey(id))
        return;
    lang::Array<Entry> entries;
    resolveId(lists, id, entries);
    for (const Entry& entry : entries)
    {
        Asset& asset = m_assets[entry.path];
        // Only the 1-to-0 step releases, and only without delay; with delay the file waits at 0
        // for the next load's releaseUncounted, and the record itself is kept.
        if (asset.refCount-- == 1 && !delay && entry.kind != KIND_COUNTED)
            releaseFile(entry.path, entry.kind);
    }
    m_loaded.remove(id);
}

void DynamicAssets::releaseUncounted()
{
    // This also catches files left at 0 by a delayed release or by delayClear.
    for (lang::Hashtable<lang::String, Asset>::Iterator it(m_assets); it.next();)
        if (it.value().refCount == 0 && it.value().kind != KIND_COUNTED)
            releaseFile(it.key(), it.value().kind);
}

void DynamicAssets::releaseFile(const lang::String& path, int kind)
{
    // Any kind other than a compo sprite set is released through releaseSpriteSheet.
    if (kind == KIND_COMPO_SPRITE_SET)
        m_registry->releaseCompoSpriteSet(path);
    else
        m_registry->releaseSpriteSheet(path);
}
