// The physics scene of the peer comparison: a pyramid of 990 unit boxes on a
// static ground under gravity 10, built through the game's Lua API and run
// for 600 frames of one fixed step (1/30 s, 10 velocity and 10 position
// iterations) by the script host's frame update, which also writes every
// awake body back into its Lua table. In the same run the peer's scene runs
// (Debian's love package is installed when missing); both times per step,
// both counts of bodies still awake and the ratio are printed.
#include "GameApp.h"
#include "GameLua.h"
#include "QuillstormVanta.h"

#include "framework/FakeContext.h"
#include "support/TempDir.h"

#include <framework/AppConfig.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Throwable.h>
#include <lua/LuaState.h>
#include <util/FileCipher.h>

#include <lauxlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

const int BODIES = 1000;
const int STEPS = 600;

// The script functions the frame update calls, empty; then the scene, as
// the peer builds it (the ground's top face at y = 0, y growing downwards).
const char* const GAMELOGIC = R"(
function updateValues() end
function createStartUpAssets() end
function applyForcesAtPhysicsStep() end
function removeBlocks() end
function clearLuaForceFunctions() end
function update() end
function calculatePlaytime() end
)";

const char* const SCENE = R"(
local bodies = ...
setWorldGravity(0, 10)
createBox("ground", "", 0, 0.5, 200, 1, 0, 0.2, 0, true, false, 0)
local rows = math.floor((math.sqrt(8 * bodies + 1) - 1) / 2)
local n = 0
for row = 0, rows - 1 do
    for i = 0, rows - row - 1 do
        if n < bodies then
            n = n + 1
            createBox("box" .. n, "", (i - (rows - row) / 2) * 1.05, -0.5 - row, 1, 1, 1, 0.2, 0, true, false, 0)
        end
    end
end
setPhysicsEnabled(true)
return n
)";

struct Result
{
    double msPerStep = -1;
    int bodies = 0;
    int awake = 0;
};

std::string encrypted(const std::string& text)
{
    lang::Array<char> plain;
    plain.resize(static_cast<int>(text.size()));
    std::memcpy(plain.data(), text.data(), text.size());
    lang::Array<char> out;
    util::FileCipher cipher;
    util::FileCipher::encrypt(out, cipher, framework::gameConfig().resourceFileKey, plain);
    return std::string(out.data(), static_cast<size_t>(out.size()));
}

Result brixScene()
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("scripts"));
    std::filesystem::create_directories(dir.file("common"));
    std::filesystem::create_directories(dir.file("appdata"));
    io::AppDataInputStream::setRoot(dir.file("appdata").c_str());
    io::AppDataOutputStream::setRoot(dir.file("appdata").c_str());
    dir.write("scripts/starLimits.lua", encrypted("level1 = 3"));
    dir.write("scripts/blocks.lua", encrypted("stone = {}"));
    dir.write("common/gamelogic.lua", encrypted(GAMELOGIC));
    framework::GameConfig& config = framework::gameConfig();
    config.dataPath = dir.path().c_str();
    config.scriptPath = "scripts";
    config.commonScriptPath = "common";

    lang::Ptr<test::FakeContext> device = new test::FakeContext;
    Result result;
    {
        QuillstormVanta app(device.get(), nullptr);
        GameLua* host = app.getGameLua();
        lua_State* lua = app.getLuaState()->getMainLua();
        // The scene sees the host's table, and "math".
        luaL_loadstring(lua, SCENE);
        lua_newtable(lua);
        lua_getglobal(lua, "math");
        lua_setfield(lua, -2, "math");
        lua_newtable(lua);
        app.getLuaState()->pushTable(host);
        lua_setfield(lua, -2, "__index");
        lua_setmetatable(lua, -2);
        lua_setfenv(lua, -2);
        lua_pushnumber(lua, BODIES);
        app.getLuaState()->call(1, 1);
        result.bodies = static_cast<int>(lua_tonumber(lua, -1));
        lua_pop(lua, 1);

        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < STEPS; ++step)
            host->update(GameLua::STEP);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        result.msPerStep = elapsed.count() / STEPS;

        for (b2Body* body = host->getWorld()->GetBodyList(); body; body = body->GetNext())
        {
            if (body->GetType() == b2_dynamicBody && body->IsAwake())
                ++result.awake;
        }
    }
    io::AppDataInputStream::setRoot("");
    io::AppDataOutputStream::setRoot("");
    return result;
}

// The peer's ms_per_step and awake count, or a negative time when it cannot run.
Result loveScene()
{
    Result result;
    if (std::system("command -v love >/dev/null 2>&1") != 0)
    {
        std::printf("installing Debian's love package for the comparison\n");
        if (std::system("apt-get install -y -q love >/dev/null 2>&1") != 0)
            return result;
    }
    const std::string command = "xvfb-run -a love '" BRIX_SOURCE_DIR "/../shared/bench/love/physics' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
    {
        const char* time = std::strstr(line, "ms_per_step=");
        const char* bodies = std::strstr(line, "bodies=");
        const char* awake = std::strstr(line, "awake=");
        if (time && bodies && awake)
        {
            result.msPerStep = std::atof(time + std::strlen("ms_per_step="));
            result.bodies = std::atoi(bodies + std::strlen("bodies="));
            result.awake = std::atoi(awake + std::strlen("awake="));
        }
    }
    pclose(pipe);
    return result;
}

} // namespace

int main()
{
    // The host's message boxes answer by themselves.
    setenv("BRIX_MSGBOX", "ignore", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Result ours;
    try
    {
        ours = brixScene();
    }
    catch (const lang::Throwable& e)
    {
        std::printf("physics: %s\n", e.getMessage().toString().c_str());
        return 1;
    }
    const Result peer = loveScene();
    std::printf("physics: %d boxes, %d steps: brix %.3f ms per step with the write-back, %d awake at the end "
                "(goal at most 0.8 times the peer's)\n",
                ours.bodies, STEPS, ours.msPerStep, ours.awake);
    if (peer.msPerStep <= 0.0)
    {
        std::printf("peer physics: brix %.3f ms, love unavailable\n", ours.msPerStep);
        return 0;
    }
    std::printf("physics: love %d boxes, %.3f ms per step with its drawing, %d awake at the end\n", peer.bodies,
                peer.msPerStep, peer.awake);
    std::printf("peer physics: brix %.3f ms, love %.3f ms, ratio %.3f\n", ours.msPerStep, peer.msPerStep,
                ours.msPerStep / peer.msPerStep);
    return 0;
}
