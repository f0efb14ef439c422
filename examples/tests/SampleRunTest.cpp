// The staged sample game played without a display: the real application
// object on a recording device, its scripted player's test run on level 1,
// the saved files read back on a second start, and damaged content. Runs
// once the engine registers every entry the sample's scripts call; until
// then the missing ones are named and the test is skipped.
#include "common/HostFixture.h"
#include "support/DebugCapture.h"

#include "api/GameLuaApi.h"

#include <framework/AppConfig.h>
#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>
#include <io/FileType.h>
#include <lang/Throwable.h>

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The host entries the sample's scripts call.
const char* const SAMPLE_ENTRIES[] = {
    "addPuffToTrajectory",
    "addToTrajectory",
    "applyForceNative",
    "captureScreen",
    "checkForLuaFile",
    "createBox",
    "createCircle",
    "drawBackgroundNative",
    "drawForegroundNative",
    "drawGameNative",
    "drawLine2D",
    "drawMenuParticlesInAdvance",
    "drawSlingScopeNative",
    "getCurrentLocale",
    "loadLevel",
    "loadLuaFile",
    "loadParticleFile",
    "print",
    "removeObject",
    "requestExit",
    "saveLuaFile",
    "setPhysicsEnabled",
    "setPhysicsSimulationScale",
    "setRenderState",
    "setAngularVelocity",
    "setRotation",
    "setSprite",
    "setTheme",
    "setTopLeft",
    "setVelocity",
    "setWorldScale",
    "startNewTrajectory",
};

std::string missingEntries()
{
    std::set<std::string> registered;
    for (const GameLuaApiEntry& row : gameLuaApi())
        registered.insert(row.name);
    std::string missing;
    for (const char* name : SAMPLE_ENTRIES)
    {
        if (!registered.count(name))
            missing += std::string(missing.empty() ? "" : ", ") + name;
    }
    return missing;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A number at a dotted path of what a saved Lua file assigns, or -1.
float savedNumber(const std::string& text, const std::string& path)
{
    lua_State* lua = luaL_newstate();
    float value = -1;
    if (luaL_loadbuffer(lua, text.data(), text.size(), "saved") == 0)
    {
        lua_newtable(lua);
        lua_pushvalue(lua, -1);
        lua_insert(lua, -3);
        lua_setfenv(lua, -2);
        if (lua_pcall(lua, 0, 0, 0) == 0)
        {
            std::istringstream keys(path);
            std::string key;
            bool found = true;
            while (found && std::getline(keys, key, '.'))
            {
                lua_getfield(lua, -1, key.c_str());
                found = !lua_isnil(lua, -1);
            }
            if (found && lua_isnumber(lua, -1))
                value = static_cast<float>(lua_tonumber(lua, -1));
        }
    }
    lua_close(lua);
    return value;
}

// Every block of the level in play by name, with its position in pixels.
std::map<std::string, std::pair<float, float>> blockPositions(GameLua* host)
{
    std::map<std::string, std::pair<float, float>> positions;
    lua::LuaTable world = host->getTable("objects").getTable("world");
    lua_State* lua = world.getState()->getLua();
    lua_rawgeti(lua, LUA_REGISTRYINDEX, world.getReference());
    lua_pushnil(lua);
    while (lua_next(lua, -2) != 0)
    {
        if (lua_type(lua, -2) == LUA_TSTRING && lua_istable(lua, -1))
        {
            lua_getfield(lua, -1, "definition");
            bool block = lua_isstring(lua, -1) != 0;
            lua_getfield(lua, -2, "x");
            lua_getfield(lua, -3, "y");
            if (block)
                positions[lua_tostring(lua, -5)] = {static_cast<float>(lua_tonumber(lua, -2)) * 20,
                                                    static_cast<float>(lua_tonumber(lua, -1)) * 20};
            lua_pop(lua, 3);
        }
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
    return positions;
}

// Runs code in the host's table, where the sample's scripts run; its first
// result as text (empty when it is neither a string nor a number).
std::string runInHost(GameApp& app, const std::string& code)
{
    lua::LuaState* state = app.getLuaState();
    lua_State* lua = state->getMainLua();
    int top = lua_gettop(lua);
    std::string result;
    bool ran = luaL_loadstring(lua, code.c_str()) == 0;
    if (ran)
    {
        state->pushTable(app.getGameLua());
        lua_setfenv(lua, -2);
        ran = lua_pcall(lua, 0, 1, 0) == 0;
    }
    EXPECT_TRUE(ran) << code << ": " << lua_tostring(lua, -1);
    if (ran && lua_isstring(lua, -1))
        result = lua_tostring(lua, -1);
    lua_settop(lua, top);
    return result;
}

float numberInHost(GameApp& app, const std::string& code)
{
    std::string text = runInHost(app, code);
    return text.empty() ? 0 : std::stof(text);
}

// The ids of a text source of the language file, in order.
std::vector<std::string> textIds(const std::string& file)
{
    std::vector<std::string> ids;
    std::istringstream lines(readFile(file));
    std::string line;
    while (std::getline(lines, line))
    {
        size_t equals = line.find('=');
        if (!line.empty() && line[0] != '#' && equals != std::string::npos)
            ids.push_back(line.substr(0, equals));
    }
    return ids;
}

class SampleRunTest : public ::testing::Test
{
protected:
    TempDir player;
    TempDir content;
    lang::Ptr<test::RecordingDevice> device = new test::RecordingDevice;
    test::StandInOS os;
    DebugCapture log;

    void SetUp() override
    {
        std::string missing = missingEntries();
        if (!missing.empty())
            GTEST_SKIP() << "entries the sample calls are not registered yet: " << missing;
        io::AppDataInputStream::setRoot(player.path().c_str());
        io::AppDataOutputStream::setRoot(player.path().c_str());
    }

    void TearDown() override
    {
        io::AppDataInputStream::setRoot("");
        io::AppDataOutputStream::setRoot("");
        framework::gameConfig() = framework::GameConfig();
    }

    // Reads a configuration as the entry does; the application then empties
    // the paths again, so every start reads it anew.
    static void configure(const std::string& file, const std::string& dataPath = "")
    {
        framework::gameConfig() = framework::GameConfig();
        lua::LuaState state;
        io::FileInputStream in(file.c_str());
        framework::AppConfig settings;
        framework::readAppConfigStream(state, in, "", &settings);
        if (!dataPath.empty())
            framework::gameConfig().dataPath = dataPath.c_str();
    }

    static bool demoRunning(GameApp& app)
    {
        lua::LuaTable demo = app.getGameLua()->getTable("demoPlayer");
        return demo.isBoolean("active") && demo.getBoolean("active");
    }

    // Frames of 1/60 s until the scripted player is done; the frames it took.
    int playOut(GameApp& app, int maxFrames)
    {
        int frames = 0;
        while (frames < maxFrames && demoRunning(app))
        {
            app.update(1.0f / 60, device.get(), 0);
            ++frames;
        }
        return frames;
    }

    std::string saved(const std::string& name)
    {
        return test::decrypt(readFile(player.file(name)), framework::gameConfig().saveFileKey);
    }

    // A copy of the staged folder whose one file is replaced.
    std::string damagedCopy(const std::string& file, const std::string& bytes)
    {
        fs::copy(BRIX_SAMPLE_DIR "/data", content.file("data"), fs::copy_options::recursive);
        std::ofstream(content.file("data/" + file), std::ios::binary | std::ios::trunc) << bytes;
        return content.path() + "/";
    }
};

TEST_F(SampleRunTest, TheScriptedPlayerScoresAndTheNextStartReadsTheLastCompleteSaves)
{
    configure(BRIX_SAMPLE_DIR "/config-test-gl2.lua");
    {
        QuillstormVanta app(device.get(), &os);
        ASSERT_TRUE(demoRunning(app)) << log.text();
        int frames = playOut(app, 60 * 40);
        EXPECT_FALSE(demoRunning(app)) << "still playing after " << frames << " frames\n" << log.text();
    }
    EXPECT_EQ(std::string::npos, log.text().find("EXCEPTION")) << log.text();
    EXPECT_NE(std::string::npos, device->frameCalls().find("capture(" BRIX_SAMPLE_SHOTS "/gl2/level1-still.png)"))
        << log.text();

    std::string highscores = saved("highscores.lua");
    float score = savedNumber(highscores, "last.score");
    EXPECT_GT(score, 0) << highscores;
    EXPECT_GE(savedNumber(highscores, "last.blocksBroken"), 1) << highscores;
    EXPECT_EQ(1, savedNumber(saved("settings.lua"), "runs"));

    // A save killed before it was complete leaves its temporary file behind;
    // the next start reads the last complete one.
    std::string complete = readFile(player.file("highscores.lua"));
    std::ofstream(player.file("highscores.lua.tmp"), std::ios::binary) << complete.substr(0, complete.size() / 2);

    configure(BRIX_SAMPLE_DIR "/config.lua");
    QuillstormVanta again(device.get(), &os);
    GameLua* host = again.getGameLua();
    EXPECT_EQ(2, host->getTable("settings").getNumber("runs"));
    EXPECT_EQ(score, host->getTable("highscores").getTable("level1").getNumber("score"));
    EXPECT_FALSE(host->getTable("nuked").isBoolean("highscores.lua"));
}

TEST_F(SampleRunTest, EveryLevelStandsUntouchedAndPlaysTheSameEachTimeItStarts)
{
    configure(BRIX_SAMPLE_DIR "/config.lua");
    QuillstormVanta app(device.get(), &os);
    GameLua* host = app.getGameLua();
    for (float level : {1.0f, 2.0f, 3.0f})
    {
        // Started twice in one run: the second start must not inherit
        // anything of the first one's world.
        std::map<std::string, std::pair<float, float>> settled[2];
        for (auto& positions : settled)
        {
            SCOPED_TRACE(testing::Message() << "level " << level);
            host->call("startLevel", level);
            std::map<std::string, std::pair<float, float>> start = blockPositions(host);
            ASSERT_FALSE(start.empty()) << log.text();
            for (int frame = 0; frame < 60 * 10; ++frame)
                app.update(1.0f / 60, device.get(), 0);
            positions = blockPositions(host);
            for (const auto& [name, at] : start)
            {
                ASSERT_TRUE(positions.count(name)) << name << " broke by itself";
                EXPECT_LE(std::hypot(positions[name].first - at.first, positions[name].second - at.second), 2.0f)
                    << name << " moved from " << at.first << ", " << at.second << " to " << positions[name].first
                    << ", " << positions[name].second;
            }
            EXPECT_EQ(0, host->getTable("scoreTable").getTable("blocks").getNumber("score"));
        }
        EXPECT_EQ(settled[0], settled[1]) << "level " << level;
    }
}

// A target knocked along open ground rolls on grass, not on ice: held back
// by a quarter of its weight, a rolling disc (which takes half as much
// again to slow as its mass alone) stops within v * v / 2 / (20 * 0.25 /
// 1.5) units; the world's angular damping takes off a little more. Without
// the hold a target knocked at 2 units a second rolled 105 pixels.
TEST_F(SampleRunTest, AKnockedTargetRollsToRestOnTheGround)
{
    configure(BRIX_SAMPLE_DIR "/config.lua");
    QuillstormVanta app(device.get(), &os);
    GameLua* host = app.getGameLua();
    for (float speed : {2.0f, 5.0f, 10.0f})
    {
        SCOPED_TRACE(testing::Message() << speed << " units a second");
        const float stopsWithin = speed * speed / 2 / (20 * 0.25f / 1.5f) * 20;
        host->call("startLevel", 1.0f);
        // Open ground between the sling and the first tower.
        runInHost(app, "createBlock('rolling', { definition = 'TARGET', x = 10, y = -0.85 })");
        for (int frame = 0; frame < 30; ++frame)
            app.update(1.0f / 60, device.get(), 0);
        float start = numberInHost(app, "return objects.world.rolling.x") * 20;
        runInHost(app, "setVelocity('rolling', " + std::to_string(speed) + ", 0) setAngularVelocity('rolling', " +
                           std::to_string(speed / 0.8f) + ")");
        for (int frame = 0; frame < 60 * 8; ++frame)
            app.update(1.0f / 60, device.get(), 0);
        float rolled = numberInHost(app, "return objects.world.rolling.x") * 20 - start;
        EXPECT_LE(rolled, stopsWithin * 1.1f);
        EXPECT_GE(rolled, stopsWithin * 0.5f) << "stopped short, as if stuck";
        EXPECT_EQ("true", runInHost(app, "return tostring(objects.world.rolling.sleeping)")) << "still rolling";
    }
}

// A target knocked past a side of the level (the 40 units every window
// shows) is out, with a target's points, as if broken: knocked targets came
// to rest beyond the screen's right edge, where no shot could reach them
// and the level could not be cleared. One that stays inside stands.
TEST_F(SampleRunTest, ATargetKnockedPastASideOfTheLevelIsOut)
{
    configure(BRIX_SAMPLE_DIR "/config.lua");
    QuillstormVanta app(device.get(), &os);
    GameLua* host = app.getGameLua();
    struct Case
    {
        float x, speed; // units, units a second
        bool out;
    };
    const Case cases[] = {{38.5f, 12, true}, {1.5f, -12, true}, {37.5f, 0, false}, {2.5f, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.speed << " units a second");
        host->call("startLevel", 1.0f);
        runInHost(app, "createBlock('rolling', { definition = 'TARGET', x = " + std::to_string(c.x) + ", y = -0.85 })");
        for (int frame = 0; frame < 30; ++frame)
            app.update(1.0f / 60, device.get(), 0);
        const float targets = numberInHost(app, "return game.level.targetsLeft");
        runInHost(app, "setVelocity('rolling', " + std::to_string(c.speed) + ", 0)");
        for (int frame = 0; frame < 60 * 2; ++frame)
            app.update(1.0f / 60, device.get(), 0);
        EXPECT_EQ(c.out ? "gone" : "standing", runInHost(app, "return objects.world.rolling and 'standing' or 'gone'"));
        EXPECT_EQ(c.out ? targets - 1 : targets, numberInHost(app, "return game.level.targetsLeft"));
        EXPECT_EQ(c.out ? 5000 : 0, numberInHost(app, "return scoreTable.blocks.score"));
    }
}

// A shot is over once what still moves cannot matter, and a cleared level a
// beat after its last target went. A ball landing short of the first tower
// rolls to rest on the grass within about a second (it rolled on for
// seconds, into the tower, and the next shot waited for it); the last one
// ends a lost level as soon; and a lob still in the air when the last
// target goes does not hold the result back.
TEST_F(SampleRunTest, AShotEndsOnceWhatMovesCannotMatterAndALevelABeatAfterItsLastTarget)
{
    configure(BRIX_SAMPLE_DIR "/config.lua");
    QuillstormVanta app(device.get(), &os);
    GameLua* host = app.getGameLua();
    struct Case
    {
        const char* what;
        const char* shot;
        int shotsLeft;
        bool targetsBroken; // all of them, 10 frames after the launch
        const char* until;  // the state that follows
        int least, most;    // frames from the launch (the world steps every other frame)
        const char* before; // the state before it
    };
    const Case cases[] = {
        {"a ball landing short", "launch(8, -2)", 4, false, "aim", 45, 120, "flying"},
        {"the last ball landing short", "launch(8, -2)", 1, false, "result", 45, 120, "settle"},
        {"a lob in the air as the last target goes", "launch(10, -30)", 4, true, "result", 10 + 60, 10 + 63, "flying"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host->call("startLevel", 1.0f);
        for (int frame = 0; frame < 30; ++frame)
            app.update(1.0f / 60, device.get(), 0);
        runInHost(app, "game.level.shotsLeft = " + std::to_string(c.shotsLeft) + " " + c.shot);
        float farthest = 0;
        std::string state = "flying", before;
        int frame = 0;
        for (; frame < 60 * 10 && state != c.until; ++frame)
        {
            if (frame == 10 && c.targetsBroken)
                runInHost(app, "for _, name in ipairs(game.level.targets) do "
                               "deadBlocks[name] = objects.world[name] end");
            app.update(1.0f / 60, device.get(), 0);
            farthest = std::max(farthest, numberInHost(app, "local ball = objects.world[currentProjectileName or ''] "
                                                            "return ball and ball.x or 0"));
            std::string now = runInHost(app, "return game.level.state");
            if (now != state)
                before = state;
            state = now;
        }
        EXPECT_EQ(c.until, state);
        EXPECT_LE(c.least, frame);
        EXPECT_GE(c.most, frame);
        EXPECT_EQ(c.before, before);
        if (!c.targetsBroken)
        {
            EXPECT_GT(24, farthest) << "rolled on to the first tower";
        }
    }
}

// The levels get harder in order for the scripted player (it aims flat
// shots at the nearest target left): a level's cost is the shots it used,
// and when it lost, its shots and the targets still standing. Level 3, the
// last, was the easiest: a player cleared it with 2 of its 4 shots, where
// level 2 was lost in 2 of 4 tries.
TEST_F(SampleRunTest, TheLevelsGetHarderInOrderForTheScriptedPlayer)
{
    configure(BRIX_SAMPLE_DIR "/config.lua");
    QuillstormVanta app(device.get(), &os);
    std::string played;
    int costs[3] = {};
    for (int level = 1; level <= 3; ++level)
    {
        runInHost(app, "demoPlayer.active = true demoPlayer.profile = { levels = { " + std::to_string(level) +
                           " }, secondsPerLevel = 120 } demoPlayer.profileName = 'judged' "
                           "demoPlayer.folder = '.' demoPlayer.levelIndex = 0 demoPlayer.results = {} "
                           "demoPlayer.nextLevel()");
        playOut(app, 60 * 130);
        played += runInHost(app, "local l = game.level return string.format('%s: %d of %d shots, %d targets left\\n', "
                                 "l.name, #l.shots - l.shotsLeft, #l.shots, l.targetsLeft)");
        costs[level - 1] = static_cast<int>(numberInHost(
            app, "local l = game.level return #l.shots - l.shotsLeft + (l.cleared and 0 or l.targetsLeft)"));
    }
    EXPECT_LT(costs[0], costs[1]) << played;
    EXPECT_LT(costs[1], costs[2]) << played;
}

// Every text of the language file in each of its languages, drawn on the
// screens and in the states that show it: each line, as its font measures
// it, lies inside the box the screen gives it, and the box on the screen.
TEST_F(SampleRunTest, EveryTextFitsItsBoxInEveryLanguage)
{
    configure(BRIX_SAMPLE_DIR "/config.lua");
    QuillstormVanta app(device.get(), &os);
    // Between them these show every text; each is one frame.
    const char* const states[] = {
        "showScreen('title')",
        "game.loadError = 'level1' showScreen('levels')",
        "game.loadError = nil settings.audioEnabled = true showScreen('settings')",
        "settings.audioEnabled = false showScreen('settings')",
        "startLevel(1)",
        "startLevel(2) game.level.shotsLeft = 3",
        "startLevel(3)",
        "startLevel(3) launch(4, -4) showSlingSign('HINT_NOT_READY')",
        "startLevel(3) showSlingSign('HINT_PULL_FURTHER')",
        "startLevel(2) setPaused(true)",
        "showScreen('title') game.askingToQuit = true",
        "highscores.level1 = { score = 1, stars = 1, cleared = true } highscores.level2 = highscores.level1 "
        "highscores.level3 = nil startLevel(3) scoreTable.blocks.score = 50000 game.level.shotsLeft = 1 "
        "finishLevel(true)",
        "shownDemo = demoPlayer "
        "demoPlayer = { active = true, drive = function() end, update = function() end } startLevel(1)",
        "demoPlayer = shownDemo startLevel(1) scoreTable.blocks.score = 98765 game.level.shotsLeft = 3 "
        "finishLevel(true)",
        "startLevel(3) game.level.shotsLeft = 0 finishLevel(false)",
    };
    // Each line drawn: its ids, then a fault when it leaves its box.
    const std::string measure =
        "local out = {} for _, line in ipairs(ui.drawn) do "
        "res.useFont(line.font) local w, h, b = res.getStringWidth(line.text), res.getFontHeight(), line.box "
        "local inside = line.x >= b.x and line.x + w <= b.x + b.w and line.y >= b.y and line.y + h <= b.y + b.h "
        "and b.x >= 0 and b.x + b.w <= screenWidth and b.y >= 0 and b.y + b.h <= screenHeight "
        "table.insert(out, line.id .. (inside and '' or string.format(' (%q in %s: %dx%d at %d,%d; box %d,%d %dx%d)', "
        "line.text, line.font, w, h, line.x, line.y, b.x, b.y, b.w, b.h))) end "
        "res.useFont('FONT_BASIC') return table.concat(out, '\\n')";
    for (const char* language : {"en_EN", "de_DE"})
    {
        SCOPED_TRACE(language);
        runInHost(app, std::string("setLanguage('") + language + "')");
        std::set<std::string> shown;
        for (const char* state : states)
        {
            runInHost(app, state);
            runInHost(app, "ui.drawn = {}");
            app.update(1.0f / 60, device.get(), 0);
            std::istringstream lines(runInHost(app, measure));
            runInHost(app, "ui.drawn = nil");
            std::string line;
            while (std::getline(lines, line))
            {
                std::istringstream ids(line.substr(0, line.find(" (")));
                for (std::string id; ids >> id;)
                    shown.insert(id);
                EXPECT_EQ(std::string::npos, line.find(" (")) << state << ": " << line;
            }
        }
        for (const std::string& id : textIds(BRIX_EXAMPLES_DIR "/texts/english.txt"))
            EXPECT_TRUE(shown.count(id)) << id << " was not drawn";
    }
    EXPECT_EQ(std::string::npos, log.text().find("EXCEPTION")) << log.text();
}

// The signs over the sling are short enough for one line in the basic font
// in every language: wrapped, their lines stood with no gap between them.
TEST_F(SampleRunTest, TheSlingsSignsTakeOneLineOfTheBasicFontInEveryLanguage)
{
    configure(BRIX_SAMPLE_DIR "/config.lua");
    QuillstormVanta app(device.get(), &os);
    // The font of each line the sign took, apart by spaces.
    const std::string fonts = "local fonts = {} for _, line in ipairs(ui.drawn) do "
                              "if line.id == level.slingSign then table.insert(fonts, line.font) end end "
                              "ui.drawn = nil return table.concat(fonts, ' ')";
    for (const char* language : {"en_EN", "de_DE"})
        for (const char* sign : {"HINT_NOT_READY", "HINT_PULL_FURTHER"})
        {
            runInHost(app, std::string("setLanguage('") + language + "') startLevel(1) showSlingSign('" + sign + "')");
            runInHost(app, "ui.drawn = {}");
            app.update(1.0f / 60, device.get(), 0);
            EXPECT_EQ("FONT_BASIC", runInHost(app, "local level = game.level " + fonts)) << language << " " << sign;
        }
}

TEST_F(SampleRunTest, DamagedContentIsReportedAndTheRunGoesOnOrStops)
{
    struct Case
    {
        const char* what;
        const char* file;
        std::string bytes;
        bool startFails;
        const char* logged;
    } cases[] = {
        // The level cannot be played; the scripted player reports it and ends.
        {"a level that does not decrypt", "levels/level1.lua", std::string(40, 'x'), false,
         "sample: level1 failed to load"},
        // A sheet cut short cannot be drawn from: the start fails with its name.
        {"a sprite sheet cut short", "images/blocks.spr",
         readFile(BRIX_SAMPLE_DIR "/data/images/blocks.spr").substr(0, 40), true, "blocks.spr"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(content.file("data"));
        configure(BRIX_SAMPLE_DIR "/config-test-gl2.lua", damagedCopy(c.file, c.bytes));
        log.clear();
        std::string failure;
        try
        {
            QuillstormVanta app(device.get(), &os);
            playOut(app, 60 * 40);
        }
        catch (const lang::Throwable& e)
        {
            failure = e.getMessage().toString().c_str();
        }
        EXPECT_EQ(c.startFails, !failure.empty()) << failure << "\n" << log.text();
        EXPECT_NE(std::string::npos, (failure + log.text()).find(c.logged)) << failure << "\n" << log.text();
    }
}

// A staged picture as 32-bit texels, bytes B, G, R, A.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;

    explicit Picture(const fs::path& path)
    {
        io::FileInputStream stream(path.string().c_str());
        img::ImageReader reader(stream, io::getFileType(path.string().c_str()));
        width = reader.width();
        height = reader.height();
        bgra.resize(static_cast<size_t>(width) * height * 4);
        reader.readLevel(bgra.data(), width * 4, gr::SurfaceFormat(gr::SurfaceFormat::A8R8G8B8));
    }

    uint32_t at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return static_cast<uint32_t>(bgra[i]) | bgra[i + 1] << 8 | bgra[i + 2] << 16 |
               static_cast<uint32_t>(bgra[i + 3]) << 24;
    }
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
};

struct SheetRect
{
    std::string name;
    int x, y, width, height;
};

// The rectangles a staged sheet cuts from its picture: the sprites of a
// .spr file's "SPRT" chunks, or the glyphs of a .fnt file's "FONT" chunk
// (named by their code).
std::vector<SheetRect> sheetRects(const fs::path& path)
{
    const std::string bytes = readFile(path);
    size_t at = 0;
    auto u16 = [&]()
    {
        const int v = static_cast<uint8_t>(bytes.at(at)) << 8 | static_cast<uint8_t>(bytes.at(at + 1));
        at += 2;
        return v;
    };
    auto s16 = [&]() { return static_cast<int>(static_cast<int16_t>(u16())); };
    auto text = [&]()
    {
        const size_t n = static_cast<size_t>(u16());
        at += n;
        return bytes.substr(at - n, n);
    };
    std::vector<SheetRect> rects;
    // After the container's magic and version: tag, big-endian size, payload.
    for (size_t chunk = 8; chunk + 8 <= bytes.size();)
    {
        const std::string tag = bytes.substr(chunk, 4);
        at = chunk + 4;
        const size_t size = static_cast<size_t>(u16()) << 16 | static_cast<size_t>(u16());
        if (tag == "SPRT" || tag == "FONT")
        {
            u16();
            text();
            if (tag == "FONT")
                at += 4;
            for (int n = u16(); n > 0; --n)
            {
                SheetRect r;
                r.name = tag == "SPRT" ? text() : std::to_string(u16());
                r.x = s16();
                r.y = s16();
                r.width = s16();
                r.height = s16();
                at += tag == "SPRT" ? 4 : 2;
                rects.push_back(r);
            }
        }
        chunk += 8 + size;
    }
    return rects;
}

// The staged sheets and fonts with their pictures.
std::vector<std::pair<fs::path, fs::path>> stagedSheets()
{
    std::vector<std::pair<fs::path, fs::path>> sheets;
    for (const char* folder : {"images", "fonts"})
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(BRIX_SAMPLE_DIR "/data") / folder))
        {
            const fs::path file = entry.path();
            if (file.extension() == ".spr" || file.extension() == ".fnt")
                sheets.emplace_back(file, fs::path(file).replace_extension(".png"));
        }
    std::sort(sheets.begin(), sheets.end());
    return sheets;
}

// A sprite drawn at another scale samples up to half a texel beyond its
// edges: each is packed with a border of copies of its edge texels, so that
// no neighbour and no transparent gap of the sheet bleeds in (the grass
// strip's last row of soil drew translucent at 1280 x 1024, a lighter line
// across the ground).
TEST(SampleArtTest, EverySpriteIsPackedWithItsEdgesExtruded)
{
    const auto sheets = stagedSheets();
    ASSERT_EQ(7u, sheets.size()) << "three sheets and four fonts";
    for (const auto& [sheet, png] : sheets)
    {
        const Picture picture(png);
        const std::vector<SheetRect> rects = sheetRects(sheet);
        EXPECT_LT(0u, rects.size()) << sheet;
        std::string faults;
        for (const SheetRect& r : rects)
        {
            if (r.x < 1 || r.y < 1 || r.x + r.width + 1 > picture.width || r.y + r.height + 1 > picture.height)
            {
                faults += " " + r.name + " (no room for its border)";
                continue;
            }
            int differing = 0;
            const int right = r.x + r.width - 1, bottom = r.y + r.height - 1;
            for (int x = r.x - 1; x <= right + 1; ++x)
            {
                const int inside = std::clamp(x, r.x, right);
                differing += picture.at(x, r.y - 1) != picture.at(inside, r.y);
                differing += picture.at(x, bottom + 1) != picture.at(inside, bottom);
            }
            for (int y = r.y; y <= bottom; ++y)
            {
                differing += picture.at(r.x - 1, y) != picture.at(r.x, y);
                differing += picture.at(right + 1, y) != picture.at(right, y);
            }
            if (differing)
                faults += " " + r.name + " (" + std::to_string(differing) + " texels)";
        }
        EXPECT_EQ("", faults) << sheet << ": sprites whose border is not their edge";
    }
}

// The buttons, panels and blocks are opaque faces with hard corners: every
// texel is opaque or empty. The highlight of the buttons and panels and the
// ice's sheen were written with their alpha instead of blended, texels the
// sky showed through.
TEST(SampleArtTest, TheFacesOfButtonsPanelsAndBlocksHaveNoSeeThroughTexels)
{
    struct Case
    {
        const char* sheet;
        std::vector<std::string> prefixes;
    };
    const Case cases[] = {
        {"ui", {"BUTTON", "PANEL", "LOGO_PLANK", "LOGO_BLOCK", "LOGO_ICE"}},
        {"blocks", {"WOOD_", "STONE_", "ICE_"}},
    };
    for (const Case& c : cases)
    {
        const fs::path folder = fs::path(BRIX_SAMPLE_DIR "/data/images");
        const Picture picture(folder / (std::string(c.sheet) + ".png"));
        int sprites = 0;
        std::string faults;
        for (const SheetRect& r : sheetRects(folder / (std::string(c.sheet) + ".spr")))
        {
            if (std::none_of(c.prefixes.begin(), c.prefixes.end(),
                             [&](const std::string& prefix) { return r.name.rfind(prefix, 0) == 0; }))
                continue;
            ++sprites;
            int seeThrough = 0;
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    seeThrough += picture.alpha(x, y) != 0 && picture.alpha(x, y) != 255;
            if (seeThrough)
                faults += " " + r.name + " (" + std::to_string(seeThrough) + ")";
        }
        EXPECT_LT(0, sprites) << c.sheet;
        EXPECT_EQ("", faults) << c.sheet << ": sprites with see-through texels";
    }
}

// The sprite effects blend translucent texels as premultiplied colour: no
// colour channel of a staged picture may exceed its alpha, or its edges draw
// too bright.
TEST(SampleArtTest, ThePicturesHoldPremultipliedColour)
{
    int pictures = 0;
    for (const char* folder : {"images", "fonts"})
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(BRIX_SAMPLE_DIR "/data") / folder))
        {
            if (entry.path().extension() != ".png")
                continue;
            ++pictures;
            const Picture picture(entry.path());
            const std::vector<uint8_t>& bgra = picture.bgra;
            int brighter = 0;
            for (size_t i = 0; i < bgra.size(); i += 4)
                brighter += std::max({bgra[i], bgra[i + 1], bgra[i + 2]}) > bgra[i + 3];
            EXPECT_EQ(0, brighter) << entry.path() << ": texels whose colour exceeds their alpha";
        }
    EXPECT_EQ(7, pictures) << "three sheets and four fonts";
}

} // namespace
