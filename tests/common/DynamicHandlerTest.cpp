// The dynamic asset handler's Lua face on a recording registry: the methods
// read their ids, counts and requirement tables, and the scripts' load lists
// (the profile the scripts choose, the list loaded before each resolution,
// the files with their kinds) reach the counts, whose own rules are tested
// on DynamicAssets; the type tests and log lines of bad scripts.
#include "api/DynamicHandler.h"
#include "common/assets/RecordingRegistry.h"
#include "support/Failures.h"

#include "lua/LuaTestSupport.h"

#include <lang/Ptr.h>
#include <lua/LuaException.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// The scripts' side of the handler: selectAssetProfile answers the global profile, loadLoadList
// counts its calls in loaded_lists, and loadlist maps a profile to groups, each a list of {file,
// kind} pairs. As the expected calls show, kind 0 files are queued as sheets, kind 1 files as
// sets, and the kind 2 file makes no registry call.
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

// Each test gets a handler on a recording registry, placed in the host table as "assets" so the
// scripts reach it as assets.x, with the groups of SCRIPT joined into requirement ids.
class DynamicHandlerTest : public ::testing::Test
{
protected:
    lang::Ptr<lua::LuaState> state = new lua::LuaState;
    lua::LuaTable host{state.get()};
    test::RecordingRegistry registry;
    DebugCapture log;
    std::unique_ptr<DynamicHandler> handler;

    void SetUp() override
    {
        // The "gfx" given here is the prefix of every asset name, which is why count() looks files
        // up as "gfx/" + file.
        handler.reset(new DynamicHandler("gfx", host, &registry));
        host.setTable("assets", handler.get());
        run(SCRIPT);
        run("assets.addreq({ menu = {'common', 'menu'}, game = {'common', 'game'}, many = {'many'}, "
            "broken = {'common', 'broken'} })");
        // Cleared after the setup scripts, so each test sees only the registry calls and log lines
        // of its own code.
        registry.calls.clear();
        log.clear();
    }

    void TearDown() override { handler.reset(); }

    void run(const std::string& code) { runLua(*state, code, "=test", &host); }

    // take() empties the record, so two calls in a row answer separate calls, as the second check
    // of the profile test relies on.
    std::string calls() { return registry.take(); }

    int count(const char* file) const
    {
        const DynamicAssets::Asset* asset = handler->getAssets().findAsset(lang::String("gfx/") + file);
        // A file the handler has no entry for counts as 0.
        return asset ? asset->refCount : 0;
    }

    std::string failureOf(const std::string& code)
    {
        // Empty when the code runs without failing, otherwise only the first line of the failure,
        // so the cases compare the message without its trailing lines.
        return test::firstLine(test::failureOf([&] { run(code); }));
    }
};

TEST_F(DynamicHandlerTest, TheHandlerSaysItStartsAndKeepsTheHostTable)
{
    DebugCapture construction;
    lang::Ptr<lua::LuaState> other = new lua::LuaState;
    lua::LuaTable otherHost(other.get());
    test::RecordingRegistry unused;
    otherHost.setNumber("marker", 3);
    DynamicHandler made("gfx", otherHost, &unused);
    // Construction logs exactly this line, and the handler keeps the host table it is given as its
    // gamelua table, seen here through the marker.
    EXPECT_EQ("Initializing dynamic asset handler...\n", construction.text());
    EXPECT_EQ(3, made.getTable("gamelua").getNumber("marker"));
}

TEST_F(DynamicHandlerTest, TheMethodsHandTheirIdsToTheCounts)
{
    struct Case
    {
        const char* code;
        const char* calls;
    };
    const Case cases[] = {
        {"assets.load('game')", "queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/game.spr; "
                                "load hd/common.spr; load hd/ui.comp; load hd/game.spr; "},
        // A number is an id's text; the list ends at the first other value.
        {"assets.addreq({ ['5'] = {'many'} }) assets.queueload({'game', 5, true, 'menu'})",
         "queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/game.spr; queue-sheet hd/a.spr; "
         "queue-sheet hd/b.spr; queue-sheet hd/c.spr; queue-sheet hd/d.spr; queue-sheet hd/e.spr; "},
        {"assets.queueload('game') assets.release({'game'})",
         "queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/game.spr; "
         "release-sheet hd/common.spr; release-set hd/ui.comp; release-sheet hd/game.spr; "},
        {"assets.queueload('game') assets.delayrelease('game')",
         "queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/game.spr; "},
        {"assets.queueload('game') assets.delayclear()",
         "queue-sheet hd/common.spr; queue-set hd/ui.comp; queue-sheet hd/game.spr; "},
        // One file, so that the registry's calls come in one order.
        {"assets.addreq({ one = {'one'} }) loadlist.hd.one = { {'one.spr', 0} } "
         "assets.queueload('one') assets.reload() assets.clear()",
         "queue-sheet hd/one.spr; release-sheet hd/one.spr; create-sheet hd/one.spr; release-sheet hd/one.spr; "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // SetUp builds a fresh handler and reruns the scripts for each case, so no counts carry
        // over; the registry object itself is kept and only its calls are cleared.
        SetUp();
        EXPECT_EQ("", failureOf(c.code));
        EXPECT_EQ(c.calls, calls());
    }
    // The last case cleared what it loaded, so the listing names only "menu".
    run("assets.queueload('menu') assets.printloaded()");
    EXPECT_EQ("Currently loaded:\n  menu\n", log.text());
}

TEST_F(DynamicHandlerTest, EachResolutionReadsTheLoadListOfTheProfileTheScriptsChoose)
{
    // "menu" has two groups: two lists loaded, under the profile of the moment.
    run("profile = 'sd' loadlist.sd = { common = { {'common.spr', 0}, {'ui.comp', 1.7} }, menu = {} }");
    run("assets.queueload('menu')");
    EXPECT_EQ(2, host.getNumber("loaded_lists"));
    // The sd menu group is empty, so only common's two files are queued, under the sd profile.
    EXPECT_EQ("queue-sheet sd/common.spr; queue-set sd/ui.comp; ", calls());
    EXPECT_EQ(1, count("sd/common.spr"));
    // The kind 1.7 is read as 1, the kind ui.comp has under hd.
    EXPECT_EQ(DynamicAssets::KIND_COMPO_SPRITE_SET, handler->getAssets().findAsset("gfx/sd/ui.comp")->kind);

    // The scripts may hand the handler another table to ask.
    run("assets.gamelua = { selectAssetProfile = function() return 'x' end, loadLoadList = function() end, "
        "loadlist = { x = { game = { {'other.spr', 0} } } } }");
    run("assets.queueload('game')");
    EXPECT_EQ("queue-sheet x/other.spr; ", calls());
    // The host's loadLoadList is no longer asked, so its count stays at 2.
    EXPECT_EQ(2, host.getNumber("loaded_lists"));
}

TEST_F(DynamicHandlerTest, LoadQueuedReadsItsCount)
{
    struct Case
    {
        const char* call;
        const char* result;
        int left;
    };
    // With no argument every queued file is loaded; 2.9 is read as 2, so 2 of the five from "many"
    // load and 3 stay queued. The count comes back to Lua and is compared as text.
    const Case cases[] = {{"assets.loadqueued()", "5", 0}, {"assets.loadqueued(2.9)", "2", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        run("assets.clear()");
        // The recording queue is emptied too, so the count left starts from the five files of
        // "many" alone.
        registry.queue.clear();
        run("assets.queueload('many')");
        EXPECT_EQ("", failureOf(std::string("result = ") + c.call));
        EXPECT_EQ(c.result, std::string(host.getString("result").c_str()));
        EXPECT_EQ(c.left, registry.getQueuedCount());
    }
    // A string count is refused.
    EXPECT_NE("", failureOf("assets.loadqueued('all')"));
}

TEST_F(DynamicHandlerTest, AddreqReadsEachIdsGroupsInOrder)
{
    // Groups are resolved in listed order: game's file is queued before common's.
    run("assets.addreq({ both = {'game', 'common', 7} }) assets.queueload('both')");
    EXPECT_EQ("queue-sheet hd/game.spr; queue-sheet hd/common.spr; queue-set hd/ui.comp; ", calls());
    // The number read as a group's name, which no load list has.
    EXPECT_EQ("Load group 7 is empty for profile hd\n", log.text());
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
        // The engine's line about a failure starts with this text; all before it is the handler's
        // own output.
        const std::string::size_type failure = text.find("Created Throwable( ");
        EXPECT_EQ(*c.failure != 0, failure != std::string::npos) << text;
        EXPECT_EQ(c.log, text.substr(0, failure));
        // Neither a refused call nor an empty group leaves anything in the registry's queue.
        EXPECT_EQ(0, registry.getQueuedCount());
    }
}

} // namespace
