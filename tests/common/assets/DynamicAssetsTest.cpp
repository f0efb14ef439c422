// The dynamic asset counts without a script host, on a recording registry and
// load lists given as plain tables: files shared by groups, loads and
// releases with and without delay, the queue, counted-only files, ids
// acquired whole, reloads, clears and the log lines of unknown ids and
// unlisted groups.
#include "assets/DynamicAssets.h"

#include "common/assets/RecordingRegistry.h"
#include "support/DebugCapture.h"
#include "support/Failures.h"

#include <lang/Exception.h>
#include <lang/Format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A load-list entry: a file name and a type number. Here 0 queues a sheet, 1 a set, 2 is only
// counted, and 7 is rejected as unrecognized.
typedef DynamicAssets::LoadGroup::File File;

// The load lists of one profile, by group; counts its reads.
class ListedGroups : public DynamicAssets::LoadLists
{
public:
    std::string profile = "hd";
    // common.spr is listed both in common and in menu, so the menu id (groups common and menu)
    // takes it twice.
    std::map<std::string, std::vector<File>> groups = {
        {"common", {{"common.spr", 0}, {"ui.comp", 1}}},
        {"menu", {{"menu.spr", 0}, {"common.spr", 0}}},
        {"game", {{"game.spr", 0}, {"sounds.txt", 2}}},
        {"many", {{"a.spr", 0}, {"b.spr", 0}, {"c.spr", 0}, {"d.spr", 0}, {"e.spr", 0}}},
        {"broken", {{"fine.spr", 0}, {"odd.bin", 7}}},
    };
    // Counts every read, so a test can prove an already loaded id reads no list again.
    int reads = 0;
    // Runs at each read, before the group is looked up.
    std::function<void(const std::string&)> duringRead;

    // An unknown group comes back unlisted with no files, which the assets log as an empty group.
    DynamicAssets::LoadGroup read(const lang::String& group) override
    {
        ++reads;
        if (duringRead)
            duringRead(group.c_str());
        // The local is named read, like the method; inside the body the name means the local.
        DynamicAssets::LoadGroup read;
        read.profile = profile.c_str();
        const auto found = groups.find(group.c_str());
        read.listed = found != groups.end();
        if (read.listed)
            for (const File& file : found->second)
                read.files.add(file);
        return read;
    }
};

lang::Array<lang::String> names(std::initializer_list<const char*> list)
{
    lang::Array<lang::String> out;
    for (const char* name : list)
        out.add(name);
    return out;
}

class DynamicAssetsTest : public ::testing::Test
{
protected:
    test::RecordingRegistry registry;
    ListedGroups lists;
    // Held by pointer so the last test can destroy it and see what the destructor releases.
    std::unique_ptr<DynamicAssets> assets{new DynamicAssets("gfx", &registry)};

    void SetUp() override
    {
        // The id menu needs groups common and menu, game needs common and game, and broken needs
        // common and broken.
        assets->addRequirements("menu", names({"common", "menu"}));
        assets->addRequirements("game", names({"common", "game"}));
        assets->addRequirements("many", names({"many"}));
        assets->addRequirements("broken", names({"common", "broken"}));
    }

    // With now true, each queued file is loaded in the same call; with false it is only queued.
    // With delay true, a release is held back until the next queued load.
    void load(std::initializer_list<const char*> ids, bool now = true) { assets->load(names(ids), lists, now); }
    void release(std::initializer_list<const char*> ids, bool delay = false)
    {
        assets->release(names(ids), lists, delay);
    }

    // The count of the asset under base/profile/file, or 0 when no record exists. A record can
    // also hold -1.
    int count(const char* file) const
    {
        const DynamicAssets::Asset* asset = assets->findAsset(lang::String("gfx/hd/") + file);
        return asset ? asset->refCount : 0;
    }
};

TEST_F(DynamicAssetsTest, ASharedFileStaysWhileOneGroupNeedsIt)
{
    load({"menu"});
    EXPECT_EQ("queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/menu.spr; "
              "load hd/common.spr; load hd/ui.comp; load hd/menu.spr; ",
              registry.take());
    // 2 from the groups common and menu. Loading game adds one more, and only game.spr is new to
    // the registry.
    EXPECT_EQ(2, count("common.spr"));
    load({"game"});
    EXPECT_EQ("queue-sheet hd/game.spr; load hd/game.spr; ", registry.take());
    EXPECT_EQ(3, count("common.spr"));

    release({"menu"});
    // menu drops common.spr from 3 to 1, so only menu.spr reaches 0 and is released.
    EXPECT_EQ("release-sheet hd/menu.spr; ", registry.take());
    EXPECT_EQ(1, count("common.spr"));
    release({"game"});
    EXPECT_EQ("release-sheet hd/common.spr; release-set hd/ui.comp; release-sheet hd/game.spr; ", registry.take());
    EXPECT_FALSE(assets->isLoaded("game"));
}

TEST_F(DynamicAssetsTest, LoadingALoadedIdChangesNothing)
{
    load({"menu"});
    registry.take();
    const int reads = lists.reads;
    load({"menu"});
    // Loading again, or naming an id twice in one call, neither reads nor counts.
    load({"menu", "menu"}, false);
    EXPECT_EQ("", registry.take());
    EXPECT_EQ(reads, lists.reads);
    EXPECT_EQ(2, count("common.spr"));
    EXPECT_EQ(1, count("menu.spr"));
}

TEST_F(DynamicAssetsTest, ADelayedReleaseCompletesAtTheNextQueuedLoad)
{
    load({"menu"});
    registry.take();
    release({"menu"}, true);
    // Counts and the loaded state drop at once; only the registry calls wait.
    EXPECT_EQ("", registry.take());
    EXPECT_EQ(0, count("menu.spr"));
    EXPECT_FALSE(assets->isLoaded("menu"));
    // "game" takes the shared files again before what only "menu" needed goes.
    load({"game"}, false);
    // The queued loads come first, so files shared with game are queued again before menu.spr is
    // released.
    EXPECT_EQ("queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/game.spr; release-sheet hd/menu.spr; ",
              registry.take());
    EXPECT_EQ(1, count("common.spr"));
    EXPECT_EQ(3, registry.getQueuedCount());
}

TEST_F(DynamicAssetsTest, LoadQueuedLoadsUpToTheCount)
{
    struct Case
    {
        int most;
        int queued;
        int loaded;
    };
    // Cases of most, queued and loaded: 2 of 5 loads 2; INT_MAX of 5 loads all 5; 10 of 3 loads 3;
    // -1 or 0 loads none.
    const Case cases[] = {{2, 5, 2}, {std::numeric_limits<int>::max(), 5, 5}, {10, 3, 3}, {-1, 5, 0}, {0, 5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.most);
        assets->clear();
        registry.queue.clear();
        load({"many"}, false);
        // Drains the registry directly until only the case's number of queued files is left.
        while (registry.getQueuedCount() > c.queued)
            registry.loadNextQueued();
        EXPECT_EQ(c.loaded, assets->loadQueued(c.most));
        EXPECT_EQ(c.queued - c.loaded, registry.getQueuedCount());
    }
    registry.queue.clear();
    // With the queue empty, the default count loads nothing.
    EXPECT_EQ(0, assets->loadQueued());
}

TEST_F(DynamicAssetsTest, ACountedFileIsNeverQueuedReleasedOrReloaded)
{
    load({"game"});
    EXPECT_EQ(std::string::npos, registry.take().find("sounds"));
    EXPECT_EQ(1, count("sounds.txt"));
    assets->reload();
    EXPECT_EQ(std::string::npos, registry.take().find("sounds"));
    release({"game"});
    assets->clear();
    EXPECT_EQ(std::string::npos, registry.take().find("sounds"));
    EXPECT_EQ(0, count("sounds.txt"));
}

TEST_F(DynamicAssetsTest, AnIdWithABadEntryIsNotAcquiredAtAll)
{
    // broken's common group is valid, yet the bad entry stops the whole id: neither common.spr nor
    // fine.spr is counted or queued.
    EXPECT_EQ("Unrecognized file type in load group broken in hd loadlist: [ odd.bin, 7 ]",
              test::failureOf([&] { load({"broken"}); }));
    EXPECT_EQ("", registry.take());
    EXPECT_EQ(0, count("common.spr"));
    EXPECT_EQ(0, count("fine.spr"));
    EXPECT_FALSE(assets->isLoaded("broken"));
    EXPECT_EQ(0, registry.getQueuedCount());

    // What the load lists throw leaves the id as unacquired.
    lists.duringRead = [](const std::string& group)
    {
        if (group == "menu")
            throw lang::Exception(lang::Format("no list"));
    };
    EXPECT_EQ("no list", test::failureOf([&] { load({"menu"}); }));
    EXPECT_EQ(0, count("common.spr"));
    EXPECT_FALSE(assets->isLoaded("menu"));
    lists.duringRead = nullptr;

    // Earlier ids of the same call stay acquired.
    EXPECT_NE("", test::failureOf([&] { load({"menu", "broken"}, false); }));
    EXPECT_TRUE(assets->isLoaded("menu"));
    EXPECT_EQ(2, count("common.spr"));
}

TEST_F(DynamicAssetsTest, ReloadLoadsTrackedFilesAgainButNotNeverLoadedOnes)
{
    load({"game"});
    // The load list changes under a loaded id: its release names a file never acquired.
    lists.groups["game"] = {{"other.spr", 0}};
    release({"game"});
    // Its count goes below zero, to -1, on an unknown kind.
    EXPECT_EQ(-1, count("other.spr"));
    ASSERT_NE(nullptr, assets->findAsset("gfx/hd/other.spr"));
    EXPECT_EQ(DynamicAssets::KIND_UNKNOWN, assets->findAsset("gfx/hd/other.spr")->kind);
    registry.take();
    // The reload releases and creates the known sheets and sets again, and it leaves out the
    // unknown other.spr.
    assets->reload();
    const std::string reloaded = registry.take();
    EXPECT_EQ(std::string::npos, reloaded.find("other.spr")) << reloaded;
    for (const char* expected : {"release-sheet hd/common.spr;", "create-sheet hd/common.spr;",
                                 "release-set hd/ui.comp;", "create-set hd/ui.comp;", "create-sheet hd/game.spr;"})
        EXPECT_NE(std::string::npos, reloaded.find(expected)) << expected;
}

TEST_F(DynamicAssetsTest, ClearReleasesAtOnceAndDelayClearAtTheNextLoad)
{
    load({"menu"});
    registry.take();
    // Counts and loaded state clear at once. The releases come at the next load, even one that
    // names no id.
    assets->delayClear();
    EXPECT_EQ("", registry.take());
    EXPECT_FALSE(assets->isLoaded("menu"));
    EXPECT_EQ(0, count("common.spr"));
    load({});
    const std::string released = registry.take();
    EXPECT_NE(std::string::npos, released.find("release-sheet hd/menu.spr;"));
    EXPECT_NE(std::string::npos, released.find("release-set hd/ui.comp;"));

    load({"game"});
    assets->clear();
    EXPECT_NE(std::string::npos, registry.take().find("release-sheet hd/game.spr;"));
    EXPECT_EQ(0, count("game.spr"));
    EXPECT_FALSE(assets->isLoaded("game"));
    // clear keeps the record at count 0 rather than removing it.
    EXPECT_NE(nullptr, assets->findAsset("gfx/hd/game.spr"));
}

TEST_F(DynamicAssetsTest, PrintLoadedListsIds)
{
    load({"menu"});
    load({"game"});
    DebugCapture log;
    assets->printLoaded();
    // The ids come in the order of the loaded set, which is not the order of loading.
    EXPECT_THAT(log.text(),
                testing::AnyOf("Currently loaded:\n  menu\n  game\n", "Currently loaded:\n  game\n  menu\n"));
}

TEST_F(DynamicAssetsTest, UnknownIdsAndUnlistedGroupsAreLoggedAndChangeNothing)
{
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* log;
    };
    const Case cases[] = {
        {"an unknown id loaded", [&] { load({"nobody"}); }, "Asset requirements missing for nobody\n"},
        {"an unknown id released", [&] { release({"nobody"}); }, "Asset requirements missing for nobody\n"},
        {"an unlisted group",
         [&]
         {
             assets->addRequirements("lost", names({"nowhere"}));
             load({"lost"});
         },
         "Load group nowhere is empty for profile hd\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DebugCapture log;
        c.call();
        EXPECT_EQ(c.log, log.text());
        EXPECT_EQ("", registry.take());
    }
    // An id of unlisted groups is loaded all the same.
    EXPECT_TRUE(assets->isLoaded("lost"));
}

TEST_F(DynamicAssetsTest, RequirementsAccumulateAndTheCountsReleaseTheirFilesAtTheEnd)
{
    // A group added while the id resolves waits for the next resolution.
    lists.duringRead = [&](const std::string& group)
    {
        if (group == "menu")
            assets->addRequirements("menu", names({"game", "game", "game", "game"}));
    };
    load({"menu"});
    EXPECT_EQ(2, lists.reads);
    EXPECT_EQ(0, count("game.spr"));
    lists.duringRead = nullptr;

    assets->clear();
    load({"menu"});
    // After a clear, menu resolves with game named four times, and each naming counts: 4.
    // common.spr is 2, from common and menu.
    EXPECT_EQ(4, count("game.spr"));
    EXPECT_EQ(2, count("common.spr"));
    registry.take();
    // Destruction releases every counted sheet and set, but not the counted-only sounds.txt.
    assets.reset();
    // Read directly, since take at 968 emptied what came before.
    const std::string released = registry.calls;
    for (const char* expected : {"release-sheet hd/common.spr;", "release-set hd/ui.comp;",
                                 "release-sheet hd/menu.spr;", "release-sheet hd/game.spr;"})
        EXPECT_NE(std::string::npos, released.find(expected)) << expected;
    EXPECT_EQ(std::string::npos, released.find("sounds"));
}

} // namespace
