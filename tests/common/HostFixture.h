// Test fixture for the game host: a data folder with small encrypted scripts
// written at test time, a player folder, a recording device and an OS
// interface without a window, and helpers to run Lua in the host's table and
// to put bodies on its world.
#ifndef TESTS_COMMON_HOSTFIXTURE_H
#define TESTS_COMMON_HOSTFIXTURE_H

#include "GameApp.h"
#include "QuillstormVanta.h"
#include "api/GameLua.h"
#include "api/RenderObjectData.h"
#include "physics/PhysicsScene.h"

#include "support/RecordingContext.h"
#include "support/StandInOS.h"
#include "support/TempDir.h"

#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <gr/ContextStatistics.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/ByteArrayInputStream.h>
#include <lua/LuaState.h>
#include <util/FileCipher.h>

#include <gtest/gtest.h>
#include <lauxlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test
{

// The recording device as an OpenGL 2.0 one (the application loads its
// effects) that records only the frame's bracket and whose images keep their
// files' bytes undecoded, keeping the object counts a device keeps.
class RecordingDevice : public RecordingContext, public gr::ContextStatistics
{
public:
    RecordingDevice()
    {
        rendererType = RENDERER_OPENGL_2_0;
        recordDrawing = false;
        keepImageBytes = true;
    }
    // As a device counts an object it made.
    void count(Counter counter, uint32_t amount = 1) { add(counter, amount); }
};

inline lang::Array<char> toArray(const std::string& bytes)
{
    lang::Array<char> array;
    array.resize(static_cast<int>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        array[static_cast<int>(i)] = bytes[i];
    return array;
}

// randomPadding as another writer may pad: only the last byte is the count.
inline std::string encrypt(const std::string& text, const lang::Array<char>& key, bool randomPadding = false)
{
    lang::Array<char> out;
    util::FileCipher cipher(randomPadding);
    util::FileCipher::encrypt(out, cipher, key, toArray(text));
    return std::string(out.data(), static_cast<size_t>(out.size()));
}

inline std::string decrypt(const std::string& bytes, const lang::Array<char>& key)
{
    lang::Array<char> out;
    util::FileCipher cipher;
    if (!util::FileCipher::decrypt(toArray(bytes), out, cipher, key))
        return "<not cipher text>";
    return std::string(out.data(), static_cast<size_t>(out.size()));
}

// Script functions that note their calls in the field "trace".
const char* const DEFAULT_GAMELOGIC = R"(
trace = ""
function note(s) trace = trace .. s .. " " end
function updateValues() note("updateValues") end
function createStartUpAssets() note("createStartUpAssets") end
function applyForcesAtPhysicsStep() note("force") end
function removeBlocks() note("remove") end
function clearLuaForceFunctions() note("clear") end
function update(a, b) note("update") lastDt = a end
function calculatePlaytime() settings.playtime = (settings.playtime or 0) + 5 end
function gamePaused() note("paused") end
function gameResumed() note("resumed") end
function resolutionChanged(w, h) note("resolution " .. w .. "x" .. h) end
function latestVersionNumberReceived(a, b) note("version " .. a .. " " .. b) end
function updateAvailable(flag) if flag then note("updateAvailable") end end
)";

class HostTest : public ::testing::Test
{
protected:
    TempDir dir;
    // Reference counted, as the scene bracket holds the device while it draws.
    lang::Ptr<RecordingDevice> devicePointer = new RecordingDevice;
    RecordingDevice& device = *devicePointer;
    StandInOS os;
    std::unique_ptr<GameApp> app;
    GameLua* host = nullptr;
    std::string gamelogic = DEFAULT_GAMELOGIC;
    // How writeShipped pads; the engine reads either.
    bool randomPadding = false;

    void SetUp() override
    {
        framework::gameConfig() = framework::GameConfig();
        std::filesystem::create_directories(dir.file("scripts"));
        std::filesystem::create_directories(dir.file("common"));
        std::filesystem::create_directories(dir.file("appdata"));
        io::AppDataInputStream::setRoot(dir.file("appdata").c_str());
        io::AppDataOutputStream::setRoot(dir.file("appdata").c_str());
        writeShipped("scripts/starLimits.lua", "level1 = 3");
        writeShipped("scripts/blocks.lua", "stone = {mass = 2}");
    }

    void TearDown() override
    {
        app.reset();
        io::AppDataInputStream::setRoot("");
        io::AppDataOutputStream::setRoot("");
        framework::gameConfig() = framework::GameConfig();
    }

    static const lang::Array<char>& resourceKey() { return framework::gameConfig().resourceFileKey; }
    static const lang::Array<char>& saveKey() { return framework::gameConfig().saveFileKey; }

    void writeShipped(const std::string& name, const std::string& text)
    {
        dir.write(name, encrypt(text, resourceKey(), randomPadding));
    }
    void writePlayer(const std::string& name, const std::string& bytes) { dir.write("appdata/" + name, bytes); }
    std::string readPlayer(const std::string& name) { return dir.readBack("appdata/" + name); }
    bool playerFileExists(const std::string& name) { return std::filesystem::exists(dir.file("appdata/" + name)); }

    // The application on the recording device. platform is the OS interface
    // to run on, the quiet one when none is given.
    void start(framework::OSInterface* platform = nullptr) { startOn(&device, platform ? platform : &os); }

    // The application on screen and platform (null for none), with the
    // game logic written and the paths set as at a real start (the
    // application reads them and then empties them); other settings the
    // test made to the configuration stay.
    void startOn(gr::Context* screen, framework::OSInterface* platform)
    {
        framework::GameConfig& config = framework::gameConfig();
        config.dataPath = dir.path().c_str();
        config.scriptPath = "scripts";
        config.commonScriptPath = "common";
        writeShipped("common/gamelogic.lua", gamelogic);
        app.reset(new QuillstormVanta(screen, platform));
        host = app->getGameLua();
    }

    // Runs code that sees the host's table and then the standard globals, and
    // assigns into the host's table; returns the first result as text.
    std::string eval(const std::string& code)
    {
        lua_State* lua = app->getLuaState()->getMainLua();
        int top = lua_gettop(lua);
        if (luaL_loadstring(lua, code.c_str()) != 0)
            throw std::runtime_error(lua_tostring(lua, -1));
        lua_newtable(lua);
        lua_newtable(lua);
        app->getLuaState()->pushTable(host);
        lua_setfield(lua, -2, "__newindex");
        luaL_loadstring(lua, "local host, globals = ... return function(_, key) local value = rawget(host, key) "
                             "if value == nil then value = globals[key] end return value end");
        app->getLuaState()->pushTable(host);
        lua_pushvalue(lua, LUA_GLOBALSINDEX);
        lua_call(lua, 2, 1);
        lua_setfield(lua, -2, "__index");
        lua_setmetatable(lua, -2);
        lua_setfenv(lua, -2);
        app->getLuaState()->call(0, 1);
        std::string result = lua_isnil(lua, -1)       ? "nil"
                             : lua_isboolean(lua, -1) ? (lua_toboolean(lua, -1) ? "true" : "false")
                             : lua_isstring(lua, -1)  ? lua_tostring(lua, -1)
                                                      : luaL_typename(lua, -1);
        lua_settop(lua, top);
        return result;
    }

    // A dynamic body at (x, y) with a circle of the radius, entered as objects.world[name].
    GameLua::RenderObjectData* addBody(const char* name, float x, float y, float radius = 0.5f, bool projectile = false)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position.Set(x, y);
        b2Body* body = host->getScene().getWorld()->CreateBody(&definition);
        b2CircleShape circle;
        circle.m_radius = radius;
        body->CreateFixture(&circle, 1.0f);
        GameLua::RenderObjectData* record = new GameLua::RenderObjectData;
        record->body = body;
        record->radius = radius;
        record->isCircle = true;
        record->isProjectile = projectile;
        record->table = lua::LuaTable(app->getLuaState());
        eval("objects.world = objects.world or {}");
        host->getTable("objects").getTable("world").setTable(name, &record->table);
        host->addObject(name, record);
        return record;
    }

    void frame(float dt) { app->update(dt, &device, framework::App::UPDATE_FRAME); }
};

} // namespace test

#endif
