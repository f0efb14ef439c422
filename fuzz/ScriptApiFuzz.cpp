// Fuzz target: the whole script API, driven as a script drives it. Each input
// starts the game layer afresh (a GameApp and its GameLua on the recording
// device, SDL's dummy audio driver) on a small staged content set: two sprite
// sheets, a composite set, a bitmap font, a language file, two sounds, two
// levels, the block, particle and star tables and a game script that loads
// them, creates the dynamic asset handler and builds a physics scene whose
// bodies touch. The input is then read as a sequence of operations:
//
//   byte % 8 = 0..3  a call: entry byte, argument count byte (% 13), one pool
//                    byte per argument;
//            4       a frame update: byte (dt = DTS[byte % 8], scene drawn by
//                    the script's update when byte & 8);
//            5       physics on, then byte % 4 + 1 fixed steps;
//            6, 7    a call (encoded as above) queued for a script callback:
//                    (byte & 7) % 6 names the callback (the two collision
//                    functions, applyForcesAtPhysicsStep, removeBlocks,
//                    clearLuaForceFunctions, update), byte & 8 makes the
//                    callback rethrow the call's failure.
//
// Entries (ENTRY ORDER) are the host table's registration rows in order, then
// the functions of "res", "particles" and the dynamic handler ("assets"),
// each sorted by name. Arguments are drawn from the pool below (index 0 is
// nil); fuzz/makeScriptApiSeeds.py reads both to turn the sample's scripts
// into seeds. A script error is a normal outcome; after a failed frame update
// the input ends, as the program would. A sanitizer report, a crash, a hang,
// or a failure whose message is empty is a finding (the latter aborts).
#include "LuaFuzzLimits.h"
#include "silenceDebugOutput.h"

#include "GameApp.h"
#include "QuillstormVanta.h"
#include "api/GameLua.h"
#include "api/GameLuaApi.h"
#include "services/UpdateCheck.h"

#include "common/ChunkFiles.h"
#include "support/RecordingContext.h"
#include "support/StandInOS.h"

#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Throwable.h>
#include <lua/LuaException.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <lua/functionNames.h>
#include <platform/CrtRandom.h>
#include <platform/ProcessLauncher.h>
#include <util/FileCipher.h>

#include <SDL.h>
#include <box2d/box2d.h>
#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Per input: at most this many operations and frame updates.
const int MAX_OPERATIONS = 300;
const int MAX_FRAMES = 24;
const int MAX_ARGUMENTS = 13;
// Calls a callback may still have waiting; more are dropped.
const size_t MAX_QUEUED = 16;

const float DTS[8] = {0.0f, 0.001f, 1.0f / 60, 1.0f / 30, 0.05f, 0.1f, 0.0334f, 0.07f};

// Entries left out: a value rather than a function, and a download from the
// network (its parser has a target of its own, fuzz_installed_games).
const char* const EXCLUDED[] = {"iapEnabled", "checkInstalledAppsOnline"};

// The argument pool, one Lua expression a line, evaluated in the game
// script's table once per input (tables are shared by the calls of an input).
// Index 0 is nil. POOL BEGIN
const char* const POOL[] = {
    "nil",
    "true",
    "false",
    "0",
    "1",
    "-1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "10",
    "0.5",
    "-0.5",
    "1/30",
    "20",
    "100",
    "-100",
    "255",
    "999",
    "1000",
    "65536",
    "1e9",
    "-1e9",
    "2147483647",
    "2147483648",
    "-2147483649",
    "4294967296",
    "1e30",
    "-1e30",
    "3.4e38",
    "1/0",
    "-1/0",
    "0/0",
    "\"a\"",
    "\"b\"",
    "\"c\"",
    "\"ground\"",
    "\"ball\"",
    "\"far\"",
    "\"missing\"",
    "\"\"",
    "\"BLOCK\"",
    "\"BALL\"",
    "\"PIECE_1\"",
    "\"SKY\"",
    "\"COMBO\"",
    "\"NOSUCH\"",
    "\"blocks\"",
    "\"theme\"",
    "\"sprites\"",
    "\"images/blocks.spr\"",
    "\"images/theme.spr\"",
    "\"images/sprites.comp\"",
    "\"images/missing.spr\"",
    "\"FONT_BASIC\"",
    "\"fonts/FONT_BASIC.fnt\"",
    "\"TEXTS_BASIC\"",
    "\"texts/TEXTS_BASIC.dat\"",
    "\"hello\"",
    "\"en_EN\"",
    "\"click\"",
    "\"loop\"",
    "\"sounds/click.wav\"",
    "\"sounds/missing.wav\"",
    "\"levels/level1\"",
    "\"levels/level2\"",
    "\"levels/missing\"",
    "\"MEADOW\"",
    "\"NOTHEME\"",
    "\"CHIPS\"",
    "\"PUFF\"",
    "\"SPARKS\"",
    "\"NOSYSTEM\"",
    "\"ingame\"",
    "\"level\"",
    "\"menu\"",
    "\"settings\"",
    "\"objects\"",
    "\"blockTable\"",
    "\"fuzzTable\"",
    "\"j1\"",
    "\"j2\"",
    "\"req1\"",
    "\"req2\"",
    "\"scripts/blocks.lua\"",
    "\"update\"",
    "\"{\\\"a\\\":1,\\\"b\\\":[1,2,{\\\"c\\\":null}]}\"",
    "\"aGVsbG8=\"",
    "\"%s%s%n\"",
    "string.rep(\"x\", 300)",
    "{}",
    "{1, 2, 3}",
    "{\"req1\", \"req2\"}",
    "{req3 = {\"game\", \"nosuch\"}, req1 = {\"menu\"}}",
    "{type = 1, name = \"j3\", end1 = \"a\", end2 = \"b\"}",
    "{type = 1, name = \"j4\", end1 = \"a\", end2 = \"ball\", coordType = 1}",
    "{type = 2, name = \"j5\", end1 = \"b\", end2 = \"c\", x1 = 1, y1 = 1}",
    "{type = 3, name = \"j1\", end1 = \"a\", end2 = \"ball\", motor = true, limit = true, lowerLimit = 1}",
    "{type = 4, name = \"j6\", end1 = \"c\", end2 = \"ground\", worldAxisX = 1}",
    "{type = 5, name = \"j2\", end1 = \"c\", end2 = \"a\", destroyTimer = 0.1}",
    "{type = 1, name = \"j7\", end1 = \"a\", end2 = \"a\"}",
    "{type = 9, name = \"j8\", end1 = \"a\", end2 = \"b\"}",
    "{name = \"j1\", motor = false, motorSpeed = 0/0, maxTorque = 1e30, lowerLimit = 2, upperLimit = -2}",
    "{year = 2024, month = 2, day = 30, hour = 25, min = -1, sec = 0/0}",
    "{r = 1, g = 0.5, b = 0, a = 1}",
    "setmetatable({}, {__index = function() error(\"no field\") end})",
    "(function() local t = {} t.self = t t[1] = t return t end)()",
    "res",
    "particles",
    "objects",
    "assets",
    "function() end",
    "1e300",
    "-1e300",
    "string.rep(\"W\", 1048576)",
    "\"\\255\\254\\192\\128\"",
    "\"%s%n%s%n%d%x%p\"",
    "\"../../etc/passwd\"",
    "\"a\\0b\"",
};
// POOL END
const int POOL_SIZE = static_cast<int>(sizeof(POOL) / sizeof(POOL[0]));

const char* const GAMELOGIC = R"(
_G.setmetatable(this, { __index = _G })
function note(kind) if fuzz then fuzz.hook(kind) end end
function updateValues() end
function blockCollision(a, b, damage, hit) note(1) end
function projectileCollision(a, b, damage, result) note(2) end
function applyForcesAtPhysicsStep() note(3) end
function removeBlocks()
    for name in pairs(deadBlocks) do
        removeObject(name)
        deadBlocks[name] = nil
    end
    note(4)
end
function clearLuaForceFunctions() note(5) end
function update(dt)
    note(6)
    if drawScene then
        drawBackgroundNative()
        drawGameNative()
        drawLevelParticlesNative(1)
        drawParticlesNative()
        drawForegroundNative()
        res.drawSprite("BLOCK", 10, 10)
        res.drawCompoSprite("COMBO", 50, 50)
        res.drawString("TEXTS_BASIC", "hello", 5, 5)
    end
end
function calculatePlaytime() end
function gamePaused() end
function gameResumed() end
function selectAssetProfile(group) return "default" end
function loadLoadList(profile)
    loadlist = { default = {
        menu = { { "blocks.spr", 0 }, { "sprites.comp", 1 } },
        game = { { "theme.spr", 0 }, { "counted", 2 } },
    } }
end

function buildScene()
    objects.world = {}
    objects.joints = {}
    deadBlocks = {}
    scoreTable = { blocks = { score = 0 } }
    loadLevel(levelPath .. "/level1")
    createBox("ground", "BLOCK", 0, 12, 60, 1, 0, 0.8, 0.1, true, false, 0)
    for i, name in ipairs({ "a", "b", "c" }) do
        createBox(name, "BLOCK", 4, 11 - i * 1.05, 1, 1, 1, 0.6, 0.1, true, false, i)
        local t = objects.world[name]
        t.strength = 10 t.defence = 1 t.materialName = "wood"
    end
    createCircle("ball", "BALL", -6, 9.5, 0.5, 10, 0.6, 0.3, true, 0)
    objects.world.ball.damageFactors = "BALL"
    setVelocity("ball", 40, 0)
    createCircle("far", "BALL", 4, 3, 0.5, 1, 0.5, 0.1, false, 999)
    objects.world.far.materialName = "immovable"
    clearVertices() addVertex(0, 0) addVertex(1, 0) addVertex(0, 1)
    createPolygon("wedge", "PIECE_1", 8, 10, 1, 1, 1, 0.5, 0.1, true, false, 2)
    createJoint({ type = 3, name = "j1", end1 = "a", end2 = "b", motor = true, motorSpeed = 1, limit = true })
    createJoint({ type = 5, name = "j2", end1 = "b", end2 = "c", destroyTimer = 0.2 })
    createThemeSprite("cloud", "SKY", 10, 10, 5, 1, 1, 0, 1)
    particles.addLevelParticles("CHIPS", 3, 100, 100, 10, 10, 0, false)
    particles.addParticles("SPARKS", 2, 10, 10, 5, 5, 0, false, true)
    startNewTrajectory() addToTrajectory(0, 1, 1) addPuffToTrajectory(0, 2, 2)
    setRollingSound("ball", "loop")
end

-- Everything the assets and the scene start from; reload replaces what is registered.
function loadAssets(reload)
    res.createSpriteSheet(imagePath .. "/blocks.spr", reload)
    res.createSpriteSheet(imagePath .. "/theme.spr", reload)
    res.createCompoSpriteSet(imagePath .. "/sprites.comp", reload)
    res.createBitmapFont(fontPath .. "/FONT_BASIC.fnt", reload)
    res.useFont("FONT_BASIC")
    res.createTextGroupSet(localizationPath .. "/TEXTS_BASIC.dat", reload)
    res.loadLocale("TEXTS_BASIC", "en_EN")
    res.useLocale("en_EN")
    res.createAudio(audioPath .. "/click.wav", "click", false)
    res.createAudio(audioPath .. "/click.wav", "loop", true)
end

function createStartUpAssets()
    res.createAudioOutput(2, 16, 44100)
    loadAssets(false)
    createDynamicHandler("assets")
    assets.addreq({ req1 = { "menu" }, req2 = { "menu", "game" } })
    assets.load("req1")
    setTheme("MEADOW")
    buildScene()
    drawScene = true
    callbacks = {}
    for _, name in ipairs({ "note", "updateValues", "blockCollision", "projectileCollision",
                           "applyForcesAtPhysicsStep", "removeBlocks", "clearLuaForceFunctions", "update",
                           "calculatePlaytime", "gamePaused", "gameResumed", "selectAssetProfile",
                           "loadLoadList", "loadAssets", "buildScene" }) do
        callbacks[name] = this[name]
    end
end

-- Between two inputs: the callbacks, switches and argument pool an input may
-- have replaced; the scene and the assets go on as the last input left them.
function resetScript()
    for name, f in _G.pairs(callbacks) do this[name] = f end
    setEditing(false) setPhysicsEnabled(false) setUpdating(true)
    drawScene = true
    makePool()
end

-- The start again without a new host: what the last inputs changed that the
-- next one would see, as far as the scripts can set it back.
function resetGame()
    resetScript()
    setWorldGravity(0, 20) setMaxTranslation(2) setTopLeft(0, 0) setWorldScale(1)
    setPhysicsSimulationScale(1) setBGColor(1, 1, 1) setAlpha(1)
    if not _G.pcall(res.stopAllAudio) then res.createAudioOutput(2, 16, 44100) end
    res.startAudioOutput()
    res.setMasterVolume(1)
    assets.clear()
    loadAssets(true)
    assets.load("req1")
    setTheme("MEADOW")
    particles.setSoftLimit(40, 0.5) particles.setHardLimit(125)
    buildScene()
    drawScene = true
    makePool()
end
)";

const char* const BLOCKS = R"(
materials = { wood = { particles = "CHIPS" } }
damageFactors = {
    BALL = { damageMultiplier = { wood = 1.0, immovable = 2 }, velocityMultiplier = { wood = 0.8 } },
}
themes = {
    MEADOW = {
        color = { r = 150, g = 200, b = 240 },
        groundColor = { r = 110, g = 80, b = 46 },
        bgLayers = {
            { rect = { r = 190, g = 225, b = 250, a = 90 } },
            { "clouds", "SKY", 0.1, 1, true, 4, v = 6 },
            { "near", "HILLS", 0.5, 1 },
        },
        fgLayers = { { "grass", "GRASS", 1, 1 } },
    },
    BARE = { color = { r = 0, g = 0, b = 0 }, bgLayers = {}, fgLayers = {} },
}
)";

const char* const PARTICLES = R"(
particles = {
    CHIPS = {
        sprites = { "PIECE_1", "PIECE_2" },
        emitter_circle = { minVel = 60, maxVel = 180, minAngleEmitter = 200, maxAngleEmitter = 340 },
        gravityY = 900, lifeTime = 1.2, minAngleVel = -6, maxAngleVel = 6,
        minScaleBegin = 1.0, maxScaleBegin = 1.6, minScaleEnd = 0.8, maxScaleEnd = 1.0,
    },
    PUFF = {
        sprites = { "PUFF_1", "PUFF_2", "NOSUCH" },
        animation = "lifeTime", animationLoop = 1,
        emitter_circle = { minVel = 20, maxVel = 70 },
        gravityY = -40, lifeTime = 0.8,
        minScaleBegin = 0.6, maxScaleBegin = 0.9, minScaleEnd = 1.6, maxScaleEnd = 2.2,
    },
    SPARKS = {
        sprites = { "SPARK" },
        emitter_box = { minVelX = -10, maxVelX = 10, minVelY = -40, maxVelY = -15 },
        lifeTime = 2.5, minScaleBegin = 0.5, maxScaleBegin = 1.0, minScaleEnd = 0.0, maxScaleEnd = 0.1,
    },
}
)";

const char* const LEVEL1 = "filename = \"level1.lua\" theme = \"MEADOW\" "
                           "world = { b1 = { definition = \"BLOCK\", x = 1, y = 2, angle = 0 } }";
const char* const LEVEL2 = "filename = \"level2.lua\" world = { } joints = { }";

// ---------------------------------------------------------------- stand-ins

// Programs the scripts start (the updater, openProgram, openURL) end at once.
class EndedProcess : public platform::Process
{
public:
    bool waitForExit(int) override { return true; }
    bool exitCode(int& code) const override
    {
        code = 1;
        return true;
    }
    int id() const override { return 4242; }
};

class NoLauncher : public platform::ProcessLauncher
{
public:
    std::unique_ptr<platform::Process> start(const std::string&, const std::vector<std::string>&, int*) override
    {
        return std::unique_ptr<platform::Process>(new EndedProcess);
    }
    bool openDocument(const std::string&) override { return false; }
};

// ---------------------------------------------------------------- content

std::string wav(int samples)
{
    auto le16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
    auto le32 = [&](uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    std::string data;
    for (int i = 0; i < samples; ++i)
        data += le16(static_cast<unsigned>((i * 37) & 0xFFFF));
    std::string fmt = le16(1) + le16(1) + le32(22050) + le32(44100) + le16(2) + le16(16);
    std::string body = "WAVEfmt " + le32(static_cast<uint32_t>(fmt.size())) + fmt + "data" +
                       le32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

std::string compoFile()
{
    using test::chunkText;
    using test::s16;
    std::string payload = s16(1) + s16(2);
    payload +=
        chunkText("COMBO") + s16(2) + chunkText("BLOCK") + s16(0) + s16(0) + chunkText("BALL") + s16(5) + s16(-5);
    payload += chunkText("SINGLE") + s16(1) + chunkText("SKY") + s16(3) + s16(4);
    return test::container("COMP", payload);
}

std::string languageFile()
{
    using test::chunkText;
    using test::s16;
    auto chunk = [](const std::string& tag, const std::string& payload)
    { return tag + test::u32(static_cast<uint32_t>(payload.size())) + payload; };
    std::string sub = chunk("LDAT", s16(2) + chunkText("en_EN") + chunkText("hu_HU"));
    sub += chunk("LIDS", s16(2) + chunkText("hello") + chunkText("bye"));
    sub += chunk("TXGP", chunkText("Hello") + chunkText("Bye"));
    sub += chunk("TXGP", chunkText("Szia") + chunkText("Viszlat"));
    return test::container("TEXT", s16(1) + sub);
}

std::string encrypted(const std::string& text)
{
    lang::Array<char> plain;
    plain.resize(static_cast<int>(text.size()));
    if (!text.empty())
        std::memcpy(plain.data(), text.data(), text.size());
    lang::Array<char> out;
    util::FileCipher cipher;
    util::FileCipher::encrypt(out, cipher, framework::gameConfig().resourceFileKey, plain);
    return std::string(out.data(), static_cast<size_t>(out.size()));
}

struct Content
{
    std::string root;
    std::string data;
    std::string appData;
    // Relative path and bytes of every staged file.
    std::vector<std::pair<std::string, std::string>> files;

    Content()
    {
        // In memory where the machine has it: every input writes the set afresh.
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/brix-script-api-XXXXXX"
                                                                        : "/tmp/brix-script-api-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        if (!made)
            std::abort();
        root = made;
        // Two folders down, so that a path climbing out of the data or player
        // folder still lands inside the staged set.
        data = root + "/staged/set/data";
        appData = root + "/staged/set/appdata";

        std::vector<test::SpriteRecord> blocks = {
            {"BLOCK", 0, 0, 20, 20, 10, 10},       {"BALL", 20, 0, 20, 20, 10, 10},
            {"PIECE_1", 40, 0, 4, 4, 2, 2},        {"PIECE_2", 44, 0, 4, 4, 2, 2},
            {"PUFF_1", 0, 20, 8, 8, 4, 4},         {"PUFF_2", 8, 20, 8, 8, 4, 4},
            {"TRAIL_WHITE_1", 16, 20, 2, 2, 1, 1}, {"TRAIL_WHITE_2", 18, 20, 2, 2, 1, 1},
            {"TRAIL_WHITE_3", 20, 20, 2, 2, 1, 1}, {"PROJECTILE_SPECIAL", 22, 20, 4, 4, 2, 2},
        };
        std::vector<test::SpriteRecord> theme = {
            {"SKY", 0, 0, 64, 16, 0, 0},
            {"HILLS", 0, 16, 64, 16, 0, 16},
            {"GRASS", 0, 32, 64, 8, 0, 0},
            {"SPARK", 0, 40, 2, 2, 1, 1},
        };
        std::vector<test::GlyphRecord> glyphs;
        for (int code = 32; code < 127; ++code)
            glyphs.push_back({static_cast<uint16_t>(code), (code - 32) % 16 * 4, (code - 32) / 16 * 6, 4, 6, 5});

        files = {
            {"images/blocks.spr", test::sheetFile("blocks.png", blocks)},
            {"images/blocks.png", "picture"},
            {"images/theme.spr", test::sheetFile("theme.png", theme)},
            {"images/theme.png", "picture"},
            // The dynamic handler's profile folder: copies of the same sets.
            {"images/default/blocks.spr", test::sheetFile("blocks.png", blocks)},
            {"images/default/theme.spr", test::sheetFile("theme.png", theme)},
            {"images/default/sprites.comp", compoFile()},
            {"images/sprites.comp", compoFile()},
            {"fonts/FONT_BASIC.fnt", test::fontFile("font.png", glyphs)},
            {"fonts/font.png", "picture"},
            {"texts/TEXTS_BASIC.dat", languageFile()},
            {"sounds/click.wav", wav(2000)},
            {"scripts/blocks.lua", encrypted(BLOCKS)},
            {"scripts/particles.lua", encrypted(PARTICLES)},
            {"scripts/starLimits.lua", encrypted("level1 = { 1, 2, 3 }")},
            {"common/gamelogic.lua", encrypted(gamelogic())},
            {"levels/level1.lua", encrypted(LEVEL1)},
            {"levels/level2.lua", encrypted(LEVEL2)},
        };
    }

    ~Content()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    static std::string gamelogic()
    {
        std::string pool = "fuzzPool = {";
        for (int i = 1; i < POOL_SIZE; ++i)
            pool += std::string("\n    [") + std::to_string(i) + "] = " + POOL[i] + ",";
        return std::string(GAMELOGIC) + "\nfunction makePool()\n" + pool + "\n}\nend\n";
    }

    // The folders as the content set has them, nothing a run wrote kept.
    void stage() const
    {
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        std::filesystem::remove_all(appData, ignored);
        std::filesystem::create_directories(appData);
        for (const auto& file : files)
        {
            const std::string path = data + "/" + file.first;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream out(path, std::ios::binary);
            out.write(file.second.data(), static_cast<std::streamsize>(file.second.size()));
            if (!out)
                std::abort();
        }
    }

    void configure() const
    {
        framework::GameConfig& config = framework::gameConfig();
        config.dataPath = data.c_str();
        config.imagePath = "images";
        config.fontPath = "fonts";
        config.audioPath = "sounds";
        config.localizationPath = "texts";
        config.levelPath = "levels";
        config.scriptPath = "scripts";
        config.commonScriptPath = "common";
        config.shaderPath = "shaders";
    }
};

// ---------------------------------------------------------------- entries

enum Group
{
    HOST,
    RES,
    PARTICLES_GROUP,
    ASSETS
};

struct Entry
{
    Group group;
    std::string name;
};

const char* const GROUP_TABLES[] = {nullptr, "res", "particles", "assets"};

std::vector<std::string> functionsOf(lua_State* lua)
{
    std::vector<std::string> names = lua::functionNames(lua, -1);
    lua_pop(lua, 1);
    return names;
}

bool excluded(const std::string& name)
{
    for (const char* left : EXCLUDED)
    {
        if (name == left)
            return true;
    }
    return false;
}

// ENTRY ORDER: the registration rows, then res, particles and the handler, sorted.
std::vector<Entry> listEntries(lua::LuaState* state, GameLua* host)
{
    std::vector<Entry> entries;
    for (const GameLuaApiEntry& row : gameLuaApi())
    {
        if (!excluded(row.name))
            entries.push_back({HOST, row.name});
    }
    lua_State* lua = state->getMainLua();
    lua_getglobal(lua, "res");
    for (const std::string& name : functionsOf(lua))
        entries.push_back({RES, name});
    lua_getglobal(lua, "particles");
    for (const std::string& name : functionsOf(lua))
        entries.push_back({PARTICLES_GROUP, name});
    state->pushTable(host);
    lua_getfield(lua, -1, "assets");
    lua_remove(lua, -2);
    for (const std::string& name : functionsOf(lua))
        entries.push_back({ASSETS, name});
    return entries;
}

// ---------------------------------------------------------------- a run

struct Call
{
    int entry = 0;
    std::vector<uint8_t> arguments;
    bool rethrow = false;
};

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The text of a failure; an empty one, or one that is only a call stack, is a finding.
void checkMessage(const std::string& message)
{
    size_t start = message.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || message.compare(start, 5, "stack") == 0 || message.compare(start, 4, "at [") == 0)
    {
        std::fprintf(stderr, "A failure without a message: \"%s\"\n", message.c_str());
        std::abort();
    }
}

void checkFailure()
{
    try
    {
        throw;
    }
    catch (const lang::Throwable& e)
    {
        checkMessage(e.getMessage().toString().c_str());
    }
    catch (const std::exception& e)
    {
        checkMessage(e.what());
    }
}

// Entries that write files: the content set is written afresh before the next input.
bool writesFiles(const Entry& entry)
{
    return entry.group == HOST && (entry.name == "saveLevel" || entry.name == "saveLuaFile" ||
                                   entry.name == "createDirectory" || entry.name == "captureScreen");
}

class Run : public lua::LuaObject
{
public:
    Run(lua::LuaState* state, GameLua* host, const std::vector<Entry>& entries) :
        LuaObject(state), m_state(state), m_host(host), m_entries(entries)
    {
        registerRawMethod("hook", this, &Run::hook);
        m_host->setTable("fuzz", this);
    }

    ~Run() override
    {
        // The script's calls to the hook find nothing from now on.
        m_host->setBoolean("fuzz", false);
    }

    // Pushes the pool value, nil for index 0.
    void pushArgument(uint8_t index)
    {
        lua_State* lua = m_state->getLua();
        int i = index % POOL_SIZE;
        if (i == 0)
        {
            lua_pushnil(lua);
            return;
        }
        m_state->pushTable(m_host);
        lua_getfield(lua, -1, "fuzzPool");
        lua_remove(lua, -2);
        if (lua_type(lua, -1) == LUA_TTABLE)
            lua_rawgeti(lua, -1, i);
        else
            lua_pushnil(lua);
        lua_remove(lua, -2);
    }

    // Makes the call as a script would; a failure is kept for the caller.
    std::exception_ptr call(const Call& call)
    {
        const Entry& entry = m_entries[static_cast<size_t>(call.entry) % m_entries.size()];
        wroteFiles = wroteFiles || writesFiles(entry);
        lua_State* lua = m_state->getLua();
        lua::LuaState::ensureStack(lua, MAX_ARGUMENTS + 4);
        const int top = lua_gettop(lua);
        m_state->pushTable(m_host);
        if (entry.group != HOST)
        {
            const char* table = GROUP_TABLES[entry.group];
            if (entry.group == ASSETS)
                lua_getfield(lua, -1, table);
            else
                lua_getglobal(lua, table);
            lua_remove(lua, -2);
        }
        if (lua_type(lua, -1) != LUA_TTABLE)
        {
            lua_settop(lua, top);
            return nullptr;
        }
        lua_getfield(lua, -1, entry.name.c_str());
        lua_remove(lua, -2);
        if (lua_type(lua, -1) != LUA_TFUNCTION)
        {
            lua_settop(lua, top);
            return nullptr;
        }
        for (uint8_t argument : call.arguments)
            pushArgument(argument);
        try
        {
            m_state->call(static_cast<int>(call.arguments.size()), 0);
        }
        catch (...)
        {
            lua_settop(m_state->getLua(), top);
            checkFailure();
            return std::current_exception();
        }
        lua_settop(lua, top);
        return nullptr;
    }

    void clearQueues()
    {
        for (std::vector<Call>& calls : m_queued)
            calls.clear();
        wroteFiles = false;
    }

    void queue(int callback, const Call& call)
    {
        std::vector<Call>& calls = m_queued[callback];
        if (calls.size() < MAX_QUEUED)
            calls.push_back(call);
    }

    // fuzz.hook(kind): the calls queued for that callback, once.
    int hook(lua::LuaState* state)
    {
        int kind = static_cast<int>(state->toNumber(1)) - 1;
        if (kind < 0 || kind >= CALLBACKS)
            return 0;
        std::vector<Call> calls;
        calls.swap(m_queued[kind]);
        for (const Call& queued : calls)
        {
            std::exception_ptr failure = call(queued);
            if (failure && queued.rethrow)
                std::rethrow_exception(failure);
        }
        return 0;
    }

    static const int CALLBACKS = 6;
    bool wroteFiles = false;

private:
    lua::LuaState* m_state;
    GameLua* m_host;
    const std::vector<Entry>& m_entries;
    std::vector<Call> m_queued[CALLBACKS];
};

Call readCall(Reader& in)
{
    Call call;
    call.entry = in.next();
    int count = in.next() % MAX_ARGUMENTS;
    for (int i = 0; i < count; ++i)
        call.arguments.push_back(in.next());
    return call;
}

// A game started on the content set, kept for a number of inputs. Before
// each later input the script's callbacks, switches and argument pool are set
// back (resetScript); every RESET_EVERY inputs, and after an input that wrote
// files (the content set is then written afresh), the scene and the assets are
// too (resetGame), which costs several inputs' worth: a level read, every
// asset reloaded, the bodies made again. What the resets cannot set back lives
// at most REBUILD_EVERY inputs. BRIX_FUZZ_FRESH=1 starts a game for every
// input, to reproduce one alone; a finding that needs the inputs before it is
// replayed by passing them in order as files.
const int RESET_EVERY = 8;
const int REBUILD_EVERY = 400;

struct Game
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<Run> run;
    int inputs = 0;

    Game(Content& content, framework::OSInterface& os, std::vector<Entry>& entries)
    {
        content.stage();
        content.configure();
        b2_maxTranslation = 2.0f;
        b2_maxTranslationSquared = 4.0f;
        brix_crt_srand(1);
        device->recording = false;
        device->fixedImageWidth = 64;
        device->fixedImageHeight = 64;
        try
        {
            app.reset(new QuillstormVanta(device.get(), &os));
        }
        catch (const lang::Throwable& e)
        {
            std::fprintf(stderr, "The staged content did not start: %s\n", e.getMessage().toString().c_str());
            std::abort();
        }
        GameLua* host = app->getGameLua();
        if (!host->isScriptsReady() || !host->isTable("assets"))
        {
            std::fprintf(stderr, "The staged game script did not run\n");
            std::abort();
        }
        if (entries.empty())
            entries = listEntries(app->getLuaState(), host);
        host->getUpdateCheck().setWaitMillis(0);
        host->call("makePool");
        fuzz::limitLua(app->getLuaState()->getMainLua());
        run.reset(new Run(app->getLuaState(), host, entries));
    }

    ~Game()
    {
        // The game's end, as the program ends it: the host saves and goes.
        run.reset();
        app.reset();
    }

    // False when the game could not be set back (a new game is needed).
    bool reset(bool whole)
    {
        fuzz::resetRun();
        brix_crt_srand(1);
        run->clearQueues();
        try
        {
            app->getGameLua()->call(whole ? "resetGame" : "resetScript");
            return true;
        }
        catch (...)
        {
            return false;
        }
    }
};

struct Process
{
    Content content;
    test::StandInOS os;
    NoLauncher launcher;
    std::vector<Entry> entries;
    // An input called an entry that writes files.
    bool dirty = false;

    Process()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("BRIX_MSGBOX", "ignore", 1);
        // BRIX_FUZZ_LOG=1 keeps the engine's log, to follow a reproduced input.
        if (!getenv("BRIX_FUZZ_LOG"))
            fuzz::silenceDebugOutput();
        platform::ProcessLauncher::install(&launcher);
        // Held for the whole run, so that the outputs the inputs open and close
        // do not start and end the sound system each time.
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        io::AppDataInputStream::setRoot(content.appData.c_str());
        io::AppDataOutputStream::setRoot(content.appData.c_str());
    }
};

Process& process()
{
    static Process instance;
    return instance;
}

// A frame as the program runs it; false when it failed (the program would end).
bool frame(GameApp& app, gr::Context* device, float dt)
{
    try
    {
        app.update(dt, device, framework::App::UPDATE_FRAME);
        return true;
    }
    catch (...)
    {
        checkFailure();
        return false;
    }
}

} // namespace

// Undefined behaviour is a finding like any other: stop at the first report.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

// A freed block stays unusable (and a use of it reported) until this much
// has been freed after it. The default quarter of a gigabyte is many inputs'
// worth here, and its turnover, fresh pages faulted in for the blocks held
// back, cost two thirds of an input; 16 MB is still hundreds of frames. Freed
// pages are kept rather than handed back to the system and faulted in again.
// The __tls_get_addr interceptor is off as in the tests: with Mesa's threads
// it can misread a TLS block and crash the leak check at exit.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:intercept_tls_get_addr=0";
}

// Defaults for options the command line does not set:
// - entropic=0: each input covers tens of thousands of features (a whole game
//   layer runs); the entropic schedule's per-feature bookkeeping then costs
//   more than the input itself.
// - detect_leaks=0: the game lives on from one input to the next, so nearly
//   every input ends with more blocks than it began with, and libFuzzer would
//   run it a second time and then scan the heap. A leak is still reported:
//   the game is ended at exit, and LeakSanitizer checks the heap then.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char entropicOff[] = "-entropic=0";
    static char leaksAtExit[] = "-detect_leaks=0";
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    for (char* option : {entropicOff, leaksAtExit})
    {
        const size_t name = std::strchr(option, '=') - option + 1;
        bool given = false;
        for (int i = 1; i < *argc; ++i)
            given = given || std::strncmp((*argv)[i], option, name) == 0;
        if (!given)
            arguments.insert(arguments.begin() + 1, option);
    }
    *argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Process& p = process();
    static std::unique_ptr<Game> game;
    static bool fresh = getenv("BRIX_FUZZ_FRESH") != nullptr;
    if (game && p.dirty)
        p.content.stage();
    if (game && (fresh || game->inputs >= REBUILD_EVERY || !game->reset(p.dirty || game->inputs % RESET_EVERY == 0)))
        game.reset();
    p.dirty = false;
    if (!game)
        game.reset(new Game(p.content, p.os, p.entries));
    ++game->inputs;
    fuzz::resetRun();

    GameApp& app = *game->app;
    GameLua* host = app.getGameLua();
    Run& run = *game->run;
    gr::Context* device = game->device.get();
    Reader in(data, size);
    int frames = 0;
    bool going = true;
    for (int operation = 0; going && operation < MAX_OPERATIONS && in.more(); ++operation)
    {
        uint8_t code = in.next();
        switch (code % 8)
        {
        case 4:
        {
            uint8_t how = in.next();
            host->setBoolean("drawScene", (how & 8) != 0);
            going = ++frames <= MAX_FRAMES && frame(app, device, DTS[how % 8]);
            break;
        }
        case 5:
        {
            int steps = in.next() % 4 + 1;
            host->setPhysicsEnabled(true);
            for (int i = 0; going && i < steps; ++i)
                going = ++frames <= MAX_FRAMES && frame(app, device, GameLua::STEP);
            break;
        }
        case 6:
        case 7:
        {
            uint8_t how = in.next();
            Call call = readCall(in);
            call.rethrow = (how & 8) != 0;
            run.queue((how & 7) % Run::CALLBACKS, call);
            break;
        }
        default:
            run.call(readCall(in));
            break;
        }
    }
    p.dirty = p.dirty || run.wroteFiles;
    // A failed frame ends the program: the next input starts a new game.
    if (!going && frames <= MAX_FRAMES)
        game.reset();
    return 0;
}
