// The physics scene of the peer comparison: a pyramid of 990 unit boxes on a
// static ground under gravity 10, built through the game's Lua API and run
// for 600 frames of one fixed step (1/30 s, 10 velocity and 10 position
// iterations) by the script host's frame update, which also writes every
// awake body back into its Lua table. In the same run the peer's scene runs
// (Debian's love package is installed when missing); both times per step,
// both counts of bodies still awake and the ratio are printed. The peer draws
// every body each step, so the scene runs again on the OpenGL 2.0 device
// with "drawGameNative" after every step (a sprite on every box), and that
// time is compared with the peer's as well.
#include "GameApp.h"
#include "GameLua.h"
#include "QuillstormVanta.h"

#include "common/ChunkFiles.h"
#include "framework/FakeContext.h"
#include "support/TempDir.h"

#include <framework/AppConfig.h>
#include <game/Resources.h>
#include <gr/gl/GL_Context.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Throwable.h>
#include <lua/LuaState.h>
#include <platform/SdlWindow.h>
#include <platform/WindowSettings.h>
#include <util/FileCipher.h>

#include <lauxlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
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
local bodies, sprite = ...
setWorldGravity(0, 10)
createBox("ground", "", 0, 0.5, 200, 1, 0, 0.2, 0, true, false, 0)
local rows = math.floor((math.sqrt(8 * bodies + 1) - 1) / 2)
local n = 0
for row = 0, rows - 1 do
    for i = 0, rows - row - 1 do
        if n < bodies then
            n = n + 1
            createBox("box" .. n, sprite, (i - (rows - row) / 2) * 1.05, -0.5 - row, 1, 1, 1, 0.2, 0, true, false, 0)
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

// An uncompressed 32-bit picture of one opaque colour.
std::string solidTga(int width, int height)
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(width);
    out[14] = static_cast<char>(height);
    out[16] = 32;
    out[17] = 0x28;
    for (int i = 0; i < width * height; ++i)
        out += std::string("\x40\xA0\xE0\xFF", 4);
    return out;
}

// The scene's steps; drawn, each step also draws the world on the OpenGL 2.0
// device in a window and presents the frame.
Result brixScene(bool drawn)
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

    std::unique_ptr<platform::SdlWindow> window;
    lang::Ptr<gr::GL_Context> gl;
    lang::Ptr<test::FakeContext> fake;
    gr::Context* device = nullptr;
    if (drawn)
    {
        platform::WindowSettings settings;
        settings.title = "physics";
        settings.width = 800;
        settings.height = 600;
        settings.resizable = false;
        window.reset(new platform::SdlWindow(settings));
        gl = gr::GL_createContext(*window);
        device = gl.get();
        config.shaderPath = "shaders";
        std::filesystem::create_directory_symlink(BRIX_SOURCE_DIR "/shaders", dir.file("shaders"));
        dir.write("box.tga", solidTga(20, 20));
        dir.write("box.spr", test::sheetFile("box.tga", {{"box", 0, 0, 20, 20, 10, 10}}));
    }
    else
    {
        fake = new test::FakeContext;
        device = fake.get();
    }
    Result result;
    {
        QuillstormVanta app(device, nullptr);
        GameLua* host = app.getGameLua();
        if (drawn)
            host->getResources()->createSpriteSheet("box.spr", false);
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
        lua_pushstring(lua, drawn ? "box" : "");
        app.getLuaState()->call(2, 1);
        result.bodies = static_cast<int>(lua_tonumber(lua, -1));
        lua_pop(lua, 1);

        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < STEPS; ++step)
        {
            host->update(GameLua::STEP);
            if (drawn)
            {
                device->clear(0xFF000000, true, true, false);
                // The world in view: the pyramid around x 0 with the ground at the bottom.
                host->setTopLeft(-400, -560);
                host->drawGameNative();
                device->present();
            }
        }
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
    Result drawn;
    try
    {
        ours = brixScene(false);
        drawn = brixScene(true);
    }
    catch (const lang::Throwable& e)
    {
        std::printf("physics: %s\n", e.getMessage().toString().c_str());
        return 1;
    }
    catch (const std::exception& e)
    {
        // No display for the drawn run: only the undrawn one is compared.
        std::printf("physics: drawn run skipped (%s); run under xvfb-run\n", e.what());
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
    if (drawn.msPerStep > 0)
    {
        std::printf("physics: brix %.3f ms per step with drawGameNative on the OpenGL 2.0 device\n", drawn.msPerStep);
        std::printf("peer physics-drawn: brix %.3f ms, love %.3f ms, ratio %.3f\n", drawn.msPerStep, peer.msPerStep,
                    drawn.msPerStep / peer.msPerStep);
    }
    return 0;
}
