// The level files and the layered scene: "loadLevel" of a generated level of
// 1,000 objects against the anchor, the bare Lua parse and run of the same
// text (what loading can at best cost), printed per object with the ratio;
// and the theme's background and foreground drawn per frame through the
// recording device, with the quads they hand it per object; the game
// world of 1,000 boxes (a quarter static and masked) drawn per frame; and one
// frame of the staged sample's level 1, update and draw, on the same device.
#include "ChunkFiles.h"
#include "QuillstormVanta.h"
#include "api/GameLua.h"

#include "support/RecordingContext.h"
#include "support/StandInOS.h"

#include <framework/AppConfig.h>
#include <game/Resources.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <lang/debugPrint.h>
#include <lua/LuaState.h>
#include <util/FileCipher.h>

#include <benchmark/benchmark.h>

#include "BestTimeReporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

const int OBJECTS = 1000;

void quiet(void*, const char*)
{
}

std::string levelText()
{
    std::string text = "filename = \"big.lua\"\ntheme = \"day\"\nworld = {\n";
    for (int i = 0; i < OBJECTS; ++i)
    {
        const std::string n = std::to_string(i);
        text += "    block" + n + " = {angle = 0.25, definition = \"stone_box\", name = \"block" + n +
                "\", x = " + std::to_string(i % 50 * 1.5) + ", y = " + std::to_string(-(i / 50) * 1.5) +
                ", strength = 10, z_order = 1},\n";
    }
    return text + "}\n";
}

const char* const BLOCKS = R"(
stone = {mass = 2}
themes = {day = {color = {r = 90, g = 160, b = 220}, groundColor = {r = 60, g = 40, b = 20},
  bgLayers = {{rect = {r = 0, g = 0, b = 0, a = 64}}, {"far", "sky", 0.2, 1, true},
              {"hills", "hills", 0.5, 1, true, 4, v = 5}, {"trees", "trees", 0.8, 1}},
  fgLayers = {{"ground", "ground", 1, 1}, {"sea", "wave", 1, 1, water = true, scaleWobbleY = 0.1}}}}
)";

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string encrypted(const std::string& text)
{
    lang::Array<char> plain;
    plain.resize(static_cast<int>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        plain[static_cast<int>(i)] = text[i];
    lang::Array<char> out;
    util::FileCipher cipher;
    util::FileCipher::encrypt(out, cipher, framework::gameConfig().resourceFileKey, plain);
    return std::string(out.data(), static_cast<size_t>(out.size()));
}

// A folder of the bench's own, removed with it. The player's files go there
// while it holds them: the application reads them at its start and writes
// them when it goes, not into whichever folder the bench runs in.
struct Folder
{
    std::string path;

    explicit Folder(std::string pattern) { path = mkdtemp(pattern.data()); }

    void holdPlayerFiles() const
    {
        io::AppDataInputStream::setRoot(path.c_str());
        io::AppDataOutputStream::setRoot(path.c_str());
    }

    ~Folder()
    {
        io::AppDataInputStream::setRoot("");
        io::AppDataOutputStream::setRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct Scene
{
    Folder dir{"/tmp/brix-bench-XXXXXX"};
    std::string text;
    lang::Ptr<test::RecordingContext> screen = new test::RecordingContext(1024, 768);
    test::StandInOS os;
    std::unique_ptr<GameApp> app;
    GameLua* host = nullptr;

    Scene()
    {
        text = levelText();
        writeFile(dir.path + "/levels/big.lua", encrypted(text));
        writeFile(dir.path + "/scripts/blocks.lua", encrypted(BLOCKS));
        writeFile(dir.path + "/scripts/particles.lua", encrypted("particles = {}"));
        writeFile(dir.path + "/scripts/starLimits.lua", encrypted("level1 = 3"));
        writeFile(dir.path + "/common/gamelogic.lua",
                  encrypted("function updateValues() end function createStartUpAssets() end "
                            "function update() end function calculatePlaytime() end "
                            "function resolutionChanged() end function gamePaused() end "
                            "function gameResumed() end"));
        writeFile(dir.path + "/theme.spr", test::sheetFile("theme.png", {{"sky", 0, 0, 256, 128, 0, 0},
                                                                         {"hills", 0, 0, 256, 96, 0, 0},
                                                                         {"trees", 0, 0, 128, 128, 0, 0},
                                                                         {"ground", 0, 0, 64, 40, 0, 8},
                                                                         {"wave", 0, 0, 64, 16, 0, 0}}));
        writeFile(dir.path + "/theme.png", "not read");

        dir.holdPlayerFiles();
        framework::GameConfig& config = framework::gameConfig();
        config.dataPath = dir.path.c_str();
        config.scriptPath = "scripts";
        config.commonScriptPath = "common";
        screen->fixedImageWidth = 256;
        screen->fixedImageHeight = 256;
        app.reset(new QuillstormVanta(screen.get(), &os));
        host = app->getGameLua();
        host->getResources()->createSpriteSheet("theme.spr", false);
        host->getTable("objects").setNumber("waterLevel", 4);
        lua::LuaTable world(app->getLuaState());
        host->getTable("objects").setTable("world", &world);
        lua::LuaTable dead(app->getLuaState());
        host->setTable("deadBlocks", &dead);
        host->loadLuaFile("scripts/blocks.lua", "blockTable");
        host->setTheme("day");
        screen->recording = false;
    }

    // The sample's runs have held the player's files since.
    ~Scene()
    {
        dir.holdPlayerFiles();
        app.reset();
    }
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

void BM_LoadLevel(benchmark::State& state)
{
    Scene& s = scene();
    // A failed load leaves the field as it was.
    s.host->setNumber("loadedObjects", 0);
    s.host->loadLevel("levels/big");
    if (!s.host->isTable("loadedObjects"))
    {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state)
        s.host->loadLevel("levels/big");
    state.counters["objects"] = OBJECTS;
}

// The anchor: the plain text compiled and run into a fresh table.
void BM_BareLuaParse(benchmark::State& state)
{
    Scene& s = scene();
    lua::LuaState* lua = s.app->getLuaState();
    for (auto _ : state)
    {
        lua::LuaTable level(lua);
        io::ByteArrayInputStream in(s.text.data(), static_cast<int>(s.text.size()));
        lua->runChunk(&level, &in, static_cast<int>(s.text.size()), "big.lua");
        benchmark::DoNotOptimize(level.getReference());
    }
}

void drawFrames(benchmark::State& state, void (GameLua::*draw)())
{
    Scene& s = scene();
    s.screen->clearCalls();
    for (auto _ : state)
        (s.host->*draw)();
    state.counters["quads_per_frame"] =
        static_cast<double>(s.screen->callCount) / static_cast<double>(state.iterations());
    state.counters["vertices_per_object"] =
        4.0 * s.screen->callCount / static_cast<double>(state.iterations()) / OBJECTS;
}

// The level's objects as the scripts build them: boxes in rows, every fourth
// static and masked by the theme's sheet, the others moving.
void buildBodies(Scene& s)
{
    static bool built = false;
    if (built)
        return;
    built = true;
    for (int i = 0; i < OBJECTS; ++i)
    {
        const lang::String name = ("block" + std::to_string(i)).c_str();
        const bool still = i % 4 == 0;
        s.host->createBox(name, "trees", static_cast<float>(i % 50) * 1.5f, -static_cast<float>(i / 50) * 1.5f, 1, 1,
                          still ? 0.0f : 1.0f, 0.5f, 0.1f, true, false, 1);
        if (still)
            s.host->setTexture(name, "theme");
    }
}

void BM_DrawGame(benchmark::State& state)
{
    buildBodies(scene());
    drawFrames(state, &GameLua::drawGameNative);
}

void BM_DrawBackground(benchmark::State& state)
{
    drawFrames(state, &GameLua::drawBackgroundNative);
}

void BM_DrawForeground(benchmark::State& state)
{
    drawFrames(state, &GameLua::drawForegroundNative);
}

// The sample as the build stages it, on a fresh application each time: its
// scripts, sheets, fonts and texts, with the player's files in a folder of
// its own. Silent: the scripts play without sound when no device opens.
struct SampleRun
{
    Folder player{"/tmp/brix-bench-sample-XXXXXX"};
    lang::Ptr<test::RecordingContext> screen = new test::RecordingContext(800, 600);
    test::StandInOS os;
    std::unique_ptr<GameApp> app;

    SampleRun()
    {
        player.holdPlayerFiles();
        framework::gameConfig() = framework::GameConfig();
        {
            lua::LuaState state;
            io::FileInputStream in(BRIX_SAMPLE_DIR "/config.lua");
            framework::AppConfig settings;
            framework::readAppConfigStream(state, in, "", &settings);
        }
        screen->recording = false;
        app.reset(new QuillstormVanta(screen.get(), &os));
    }
};

// The first ten seconds of level 1 at 60 frames a second, one frame an
// iteration: the tower settling, then a shot launched at the first second
// flying into it. The same frames on every run, so that two trees compare.
const int SAMPLE_FRAMES = 600;
const int SHOT_FRAME = 60;

void BM_SampleLevel1Frame(benchmark::State& state)
{
    SampleRun run;
    GameLua* host = run.app->getGameLua();
    host->call("startLevel", 1.0f);
    if (!host->isTable("game") || !host->getTable("game").isTable("level"))
    {
        state.SkipWithError("the sample's level 1 did not start");
        return;
    }
    run.screen->clearCalls();
    int frame = 0;
    for (auto _ : state)
    {
        if (frame++ == SHOT_FRAME)
            host->call("launch", 24.0f, -12.0f);
        run.app->update(1.0f / 60, run.screen.get(), 0);
    }
    state.counters["draws_per_frame"] =
        static_cast<double>(run.screen->callCount) / static_cast<double>(state.iterations());
    state.counters["blocks_broken"] = host->getTable("game").getTable("level").getNumber("blocksBroken");
}

const int REPETITIONS = 5;
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_BareLuaParse)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_DrawBackground)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_DrawForeground)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_DrawGame)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_SampleLevel1Frame)->Unit(benchmark::kMicrosecond)->Iterations(SAMPLE_FRAMES)->Repetitions(REPETITIONS);

} // namespace

int main(int argc, char** argv)
{
    lang::setDebugSink(&quiet, nullptr);
    // No sound device: its mixing thread would only add noise to the frames.
    setenv("SDL_AUDIODRIVER", "none", 0);
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.best.find("BM_LoadLevel");
    auto anchor = reporter.best.find("BM_BareLuaParse");
    if (ours != reporter.best.end() && anchor != reporter.best.end() && anchor->second > 0)
        std::printf("loadLevel per object: brix %.3f us, bare Lua parse %.3f us, ratio %.3f\n",
                    ours->second * 1000 / OBJECTS, anchor->second * 1000 / OBJECTS, ours->second / anchor->second);
    for (const char* frame : {"BM_DrawBackground", "BM_DrawForeground", "BM_DrawGame"})
    {
        auto found = reporter.best.find(frame);
        if (found != reporter.best.end())
            std::printf("%s: %.3f us per frame, %.4f us per object\n", frame + 3, found->second,
                        found->second / OBJECTS);
    }
    auto sample = reporter.best.find("BM_SampleLevel1Frame");
    if (sample != reporter.best.end())
        std::printf("SampleLevel1Frame: %.3f us per frame (update and draw)\n", sample->second);
    benchmark::Shutdown();
    return 0;
}
