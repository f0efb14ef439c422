// The dynamic asset handler on a recording registry: files shared by groups,
// loads and releases with and without delay, the queue, counted-only files,
// ids acquired whole, reloads, and the type tests and log lines of bad
// scripts.
#include "api/DynamicHandler.h"
#include "support/Failures.h"

#include "lua/LuaTestSupport.h"

#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <lua/LuaException.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace
{

// Notes every registry call as one word and the file's name after the base folder.
class RecordingRegistry : public DynamicHandler::Registry
{
public:
    std::string calls;
    std::deque<std::string> queue;

    void queueSpriteSheet(const lang::String& path) override { enqueue("sheet", path); }
    void queueCompoSpriteSet(const lang::String& path) override { enqueue("set", path); }
    void loadNextQueued() override
    {
        if (queue.empty())
            return;
        note("load", queue.front().c_str());
        queue.pop_front();
    }
    int getQueuedCount() const override { return static_cast<int>(queue.size()); }
    void releaseSpriteSheet(const lang::String& path) override { note("release-sheet", path); }
    void releaseCompoSpriteSet(const lang::String& path) override { note("release-set", path); }
    void createSpriteSheet(const lang::String& path) override { note("create-sheet", path); }
    void createCompoSpriteSet(const lang::String& path) override { note("create-set", path); }

private:
    void enqueue(const char* kind, const lang::String& path)
    {
        note(kind == std::string("sheet") ? "queue-sheet" : "queue-set", path);
        queue.push_back(path.c_str());
    }
    void note(const char* what, const lang::String& path)
    {
        std::string name = path.c_str();
        const std::string base = "gfx/";
        if (name.compare(0, base.size(), base) == 0)
            name = name.substr(base.size());
        calls += std::string(what) + " " + name + "; ";
    }
};

const char* const SCRIPT = R"(
profile = "hd"
function selectAssetProfile(group) return profile end
function loadLoadList(p) loaded_lists = (loaded_lists or 0) + 1 end
loadlist = {
  hd = {
    common = { {"common.spr", 0}, {"ui.comp", 1} },
    menu = { {"menu.spr", 0}, {"common.spr", 0} },
    game = { {"game.spr", 0}, {"sounds.txt", 2} },
    many = { {"a.spr", 0}, {"b.spr", 0}, {"c.spr", 0}, {"d.spr", 0}, {"e.spr", 0} },
    broken = { {"fine.spr", 0}, {"odd.bin", 7} },
  },
}
)";

class DynamicHandlerTest : public ::testing::Test
{
protected:
    lang::Ptr<lua::LuaState> state = new lua::LuaState;
    lua::LuaTable host{state.get()};
    RecordingRegistry registry;
    DebugCapture log;
    std::unique_ptr<DynamicHandler> handler;

    void SetUp() override
    {
        handler.reset(new DynamicHandler("gfx", host, &registry));
        host.setTable("assets", handler.get());
        run(SCRIPT);
        run("assets.addreq({ menu = {'common', 'menu'}, game = {'common', 'game'}, many = {'many'}, "
            "broken = {'common', 'broken'} })");
        registry.calls.clear();
        log.clear();
    }

    void TearDown() override { handler.reset(); }

    void run(const std::string& code) { runLua(*state, code, "=test", &host); }

    std::string calls()
    {
        std::string out = registry.calls;
        registry.calls.clear();
        return out;
    }

    int count(const char* file) const
    {
        const DynamicHandler::Asset* asset = handler->findAsset(lang::String("gfx/hd/") + file);
        return asset ? asset->refCount : 0;
    }

    std::string failureOf(const std::string& code)
    {
        return test::firstLine(test::failureOf([&] { run(code); }));
    }
};

TEST_F(DynamicHandlerTest, ASharedFileStaysWhileOneGroupNeedsIt)
{
    EXPECT_EQ("Initializing dynamic asset handler...\n",
              []
              {
                  DebugCapture construction;
                  lang::Ptr<lua::LuaState> other = new lua::LuaState;
                  RecordingRegistry unused;
                  DynamicHandler made("gfx", lua::LuaTable(other.get()), &unused);
                  return construction.text();
              }());

    run("assets.load('menu')");
    EXPECT_EQ("queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/menu.spr; "
              "load hd/common.spr; load hd/ui.comp; load hd/menu.spr; ",
              calls());
    EXPECT_EQ(2, count("common.spr"));
    run("assets.load({'game'})");
    EXPECT_EQ("queue-sheet hd/game.spr; load hd/game.spr; ", calls());
    EXPECT_EQ(3, count("common.spr"));

    run("assets.release('menu')");
    EXPECT_EQ("release-sheet hd/menu.spr; ", calls());
    EXPECT_EQ(1, count("common.spr"));
    run("assets.release('game')");
    EXPECT_EQ("release-sheet hd/common.spr; release-set hd/ui.comp; release-sheet hd/game.spr; ", calls());
    EXPECT_FALSE(handler->isLoaded("game"));
}

TEST_F(DynamicHandlerTest, LoadingALoadedIdChangesNothing)
{
    run("assets.load('menu')");
    calls();
    run("assets.load('menu') assets.queueload({'menu', 'menu'})");
    EXPECT_EQ("", calls());
    EXPECT_EQ(2, count("common.spr"));
    EXPECT_EQ(1, count("menu.spr"));
}

TEST_F(DynamicHandlerTest, ADelayedReleaseCompletesAtTheNextQueuedLoad)
{
    run("assets.load('menu')");
    calls();
    run("assets.delayrelease('menu')");
    EXPECT_EQ("", calls());
    EXPECT_EQ(0, count("menu.spr"));
    // "game" takes the shared files again before what only "menu" needed goes.
    run("assets.queueload('game')");
    EXPECT_EQ("queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/game.spr; release-sheet hd/menu.spr; ",
              calls());
    EXPECT_EQ(1, count("common.spr"));
    EXPECT_EQ(3, registry.getQueuedCount());
}

TEST_F(DynamicHandlerTest, LoadQueuedLoadsUpToTheCount)
{
    struct Case
    {
        const char* call;
        int queued;
        const char* result;
        int left;
    };
    const Case cases[] = {
        {"assets.loadqueued(2)", 5, "2", 3},   {"assets.loadqueued()", 5, "5", 0},
        {"assets.loadqueued(10)", 3, "3", 0},  {"assets.loadqueued(-1)", 5, "0", 5},
        {"assets.loadqueued(2.9)", 5, "2", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        run("assets.clear()");
        registry.queue.clear();
        run("assets.queueload('many')");
        while (registry.getQueuedCount() > c.queued)
            registry.loadNextQueued();
        EXPECT_EQ("", failureOf(std::string("result = ") + c.call));
        EXPECT_EQ(c.result, std::string(host.getString("result").c_str()));
        EXPECT_EQ(c.left, registry.getQueuedCount());
    }
    EXPECT_NE("", failureOf("assets.loadqueued('all')"));
}

TEST_F(DynamicHandlerTest, ACountedFileIsNeverQueuedReleasedOrReloaded)
{
    run("assets.load('game')");
    EXPECT_EQ(std::string::npos, calls().find("sounds"));
    EXPECT_EQ(1, count("sounds.txt"));
    run("assets.reload()");
    EXPECT_EQ(std::string::npos, calls().find("sounds"));
    run("assets.release('game') assets.clear()");
    EXPECT_EQ(std::string::npos, calls().find("sounds"));
    EXPECT_EQ(0, count("sounds.txt"));
}

TEST_F(DynamicHandlerTest, AnIdWithABadEntryIsNotAcquiredAtAll)
{
    EXPECT_EQ("Unrecognized file type in load group broken in hd loadlist: [ odd.bin, 7 ]",
              failureOf("assets.load('broken')"));
    EXPECT_EQ("", calls());
    EXPECT_EQ(0, count("common.spr"));
    EXPECT_EQ(0, count("fine.spr"));
    EXPECT_FALSE(handler->isLoaded("broken"));
    EXPECT_EQ(0, registry.getQueuedCount());

    // Earlier ids of the same call stay acquired.
    EXPECT_NE("", failureOf("assets.queueload({'menu', 'broken'})"));
    EXPECT_TRUE(handler->isLoaded("menu"));
    EXPECT_EQ(2, count("common.spr"));
}

TEST_F(DynamicHandlerTest, ReloadLoadsTrackedFilesAgainButNotNeverLoadedOnes)
{
    run("assets.load('game')");
    // The load list changes under a loaded id: its release names a file never acquired.
    run("loadlist.hd.game = { {'other.spr', 0} }");
    run("assets.release('game')");
    EXPECT_EQ(-1, count("other.spr"));
    ASSERT_NE(nullptr, handler->findAsset("gfx/hd/other.spr"));
    EXPECT_EQ(DynamicHandler::KIND_UNKNOWN, handler->findAsset("gfx/hd/other.spr")->kind);
    calls();
    run("assets.reload()");
    const std::string reloaded = calls();
    EXPECT_EQ(std::string::npos, reloaded.find("other.spr")) << reloaded;
    for (const char* expected : {"release-sheet hd/common.spr;", "create-sheet hd/common.spr;",
                                 "release-set hd/ui.comp;", "create-set hd/ui.comp;", "create-sheet hd/game.spr;"})
        EXPECT_NE(std::string::npos, reloaded.find(expected)) << expected;
}

TEST_F(DynamicHandlerTest, ClearReleasesAtOnceAndDelayClearAtTheNextLoad)
{
    run("assets.load('menu')");
    calls();
    run("assets.delayclear()");
    EXPECT_EQ("", calls());
    EXPECT_FALSE(handler->isLoaded("menu"));
    run("assets.load({})");
    const std::string released = calls();
    EXPECT_NE(std::string::npos, released.find("release-sheet hd/menu.spr;"));
    EXPECT_NE(std::string::npos, released.find("release-set hd/ui.comp;"));

    run("assets.load('game') assets.clear()");
    EXPECT_NE(std::string::npos, calls().find("release-sheet hd/game.spr;"));
    EXPECT_EQ(0, count("game.spr"));
}

TEST_F(DynamicHandlerTest, PrintLoadedListsIds)
{
    run("assets.load('menu') assets.load('game') assets.printloaded()");
    // The ids come in the order of the loaded set, which is not the order of loading.
    EXPECT_THAT(log.text(),
                testing::AnyOf("Currently loaded:\n  menu\n  game\n", "Currently loaded:\n  game\n  menu\n"));
}

TEST_F(DynamicHandlerTest, BadScriptsGetTypeTestsAndLogLines)
{
    struct Case
    {
        const char* code;
        const char* failure;
        const char* log;
    };
    const Case cases[] = {
        {"assets.load(5)", "load: Excepted type STRING at stack position 1 but found NUMBER", ""},
        {"assets.release(true)", "release: Excepted type TABLE at stack position 1 but found BOOLEAN", ""},
        {"assets.addreq('menu')", "addreq: Excepted type TABLE at stack position 1 but found STRING", ""},
        {"assets.load('nobody')", "", "Asset requirements missing for nobody\n"},
        {"assets.addreq({ lost = {'nowhere'} }) assets.load('lost')", "",
         "Load group nowhere is empty for profile hd\n"},
        {"assets.addreq({ {'numbered'} })", "", "Invalid requirement id in dynamic asset profile, should be a string"},
        {"selectAssetProfile = nil assets.load('menu')",
         "load: Excepted type FUNCTION at stack position -1 but found NIL", ""},
        {"function selectAssetProfile() return {} end assets.load('menu')",
         "load: Excepted type STRING at stack position -1 but found TABLE", ""},
        {"function selectAssetProfile() return 'hd' end loadlist = 3 assets.load('menu')",
         "load: Excepted type TABLE at stack position -2 but found NUMBER", ""},
        {"loadlist = {} assets.load('menu')", "load: Excepted type TABLE at stack position -2 but found NIL", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        SetUp();
        EXPECT_EQ(c.failure, failureOf(c.code));
        // A failure ends the call, so the handler's own lines come before
        // the one the engine writes about the failure.
        const std::string text = log.text();
        const std::string::size_type failure = text.find("Created Throwable( ");
        EXPECT_EQ(*c.failure != 0, failure != std::string::npos) << text;
        EXPECT_EQ(c.log, text.substr(0, failure));
        EXPECT_EQ(0, registry.getQueuedCount());
    }
}

TEST_F(DynamicHandlerTest, RequirementsAccumulateAndTheHandlerReleasesItsFilesAtTheEnd)
{
    run("assets.addreq({ menu = {'game'} }) assets.load('menu')");
    EXPECT_EQ(1, count("game.spr"));
    EXPECT_EQ(2, count("common.spr"));
    calls();
    handler.reset();
    const std::string released = registry.calls;
    for (const char* expected : {"release-sheet hd/common.spr;", "release-set hd/ui.comp;",
                                 "release-sheet hd/menu.spr;", "release-sheet hd/game.spr;"})
        EXPECT_NE(std::string::npos, released.find(expected)) << expected;
    EXPECT_EQ(std::string::npos, released.find("sounds"));
}

} // namespace
