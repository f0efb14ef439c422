// The staged sample game played without a display: the real application
// object on a recording device, its scripted player's test run on level 1,
// the saved files read back on a second start, and damaged content. Runs
// once the engine registers every entry the sample's scripts call; until
// then the missing ones are named and the test is skipped.
#include "common/HostFixture.h"
#include "support/DebugCapture.h"

#include "GameLuaApi.h"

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
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The host entries the sample's scripts call.
const char* const SAMPLE_ENTRIES[] = {
    "addPuffToTrajectory",
    "addToTrajectory",
    "captureScreen",
    "checkForLuaFile",
    "createBox",
    "createCircle",
    "drawBackgroundNative",
    "drawForegroundNative",
    "drawGameNative",
    "drawLine2D",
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
    int count = 0;
    const GameLuaApiEntry* rows = gameLuaApi(&count);
    for (int i = 0; i < count; ++i)
        registered.insert(rows[i].name);
    rows = gameLuaLateApi(&count);
    for (int i = 0; i < count; ++i)
        registered.insert(rows[i].name);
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
            io::FileInputStream stream(entry.path().string().c_str());
            img::ImageReader reader(stream, io::getFileType(entry.path().string().c_str()));
            std::vector<uint8_t> argb(static_cast<size_t>(reader.width()) * reader.height() * 4);
            reader.readLevel(argb.data(), reader.width() * 4, gr::SurfaceFormat(gr::SurfaceFormat::A8R8G8B8));
            // Bytes lie B, G, R, A.
            int brighter = 0;
            for (size_t i = 0; i < argb.size(); i += 4)
                brighter += std::max({argb[i], argb[i + 1], argb[i + 2]}) > argb[i + 3];
            EXPECT_EQ(0, brighter) << entry.path() << ": texels whose colour exceeds their alpha";
        }
    EXPECT_EQ(5, pictures) << "three sheets and two fonts";
}

} // namespace
