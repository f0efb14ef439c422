// Levels and saved Lua files: loading a level (the scene it clears, the
// failures it logs and survives), writing it back, saving field tables, and
// the folder entries. Level files are made here, encrypted with the resource
// key as the shipped ones are.
#include "HostFixture.h"
#include "PhysicsFixture.h"

#include "scene/FlightTrails.h"
#include "scene/Particles.h"

#include "support/DebugCapture.h"

#include <lua/LuaException.h>

#include <lauxlib.h>
#include <lua.h>

#include <filesystem>

namespace
{

int appendBytes(lua_State*, const void* data, size_t size, void* out)
{
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// The precompiled form of a chunk that would pass the file-name check.
std::string precompiled(const std::string& source)
{
    lua_State* lua = luaL_newstate();
    std::string bytes;
    if (luaL_loadstring(lua, source.c_str()) == 0)
        lua_dump(lua, appendBytes, &bytes);
    lua_close(lua);
    return bytes;
}

class LevelsTest : public test::HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        writeShipped("scripts/particles.lua", "particles = {}");
        std::filesystem::create_directories(dir.file("levels"));
        start();
        eval("objects.world = {} deadBlocks = {} loadedObjects = {marker = 1}");
    }

    // The level's tables bound and physics on, over two pairs of boxes that
    // meet in the next step; blockCollision counts its calls in "calls", then
    // runs onCollision.
    void twoPairsAboutToCollide(const std::string& onCollision)
    {
        eval("scoreTable = {blocks = {score = 0}} blockTable = {damageFactors = {}}" +
             std::string(test::TWO_COLLIDING_PAIRS) + "calls = 0 function blockCollision(a, b) calls = calls + 1 " +
             onCollision + " end");
        host->bindLevelTables();
        host->setPhysicsEnabled(true);
    }

    // "loaded" when the level replaced "loadedObjects", else "kept"; the entry
    // itself gives no result.
    std::string load(const std::string& name)
    {
        return eval("local before = loadedObjects local results = select('#', loadLevel('" + name +
                    "')) if results ~= 0 then return results .. ' results' end "
                    "return rawequal(loadedObjects, before) and 'kept' or 'loaded'");
    }
};

TEST_F(LevelsTest, ALevelIsReadIntoLoadedObjectsAfterTheSceneIsCleared)
{
    // Padded as another writer may pad it.
    dir.write("levels/level1.lua",
              test::encrypt("filename = 'level1.lua' world = {stone = {x = 4}}", resourceKey(), true));
    addBody("old", 1, 1, 0.5f, true);
    Particles* particles = host->getParticles();
    eval("particles.setSoftLimit(2, 1) particles.setHardLimit(3) addToTrajectory(0, 1, 1)");
    DebugCapture log;
    EXPECT_EQ(load("levels/level1"), "loaded");
    EXPECT_EQ(eval("return loadedObjects.world.stone.x"), "4");
    EXPECT_EQ(eval("return loadedObjects.marker"), "nil");
    EXPECT_EQ(host->findObject("old"), nullptr);
    EXPECT_EQ(host->getScene().getWorld()->GetBodyCount(), 0);
    EXPECT_EQ(particles->getSoftLimit(), Particles::START_SOFT_LIMIT);
    EXPECT_EQ(particles->getHardLimit(), Particles::START_HARD_LIMIT);
    EXPECT_EQ(host->getTrails().getTrail(0).size(), 0);
    EXPECT_EQ(eval("return blockTable.stone.mass"), "2");
    EXPECT_EQ(log.text(), "Loading blocks...\nRemoving physics objects...\nLoading level from file...\n");
}

TEST_F(LevelsTest, AFailedLoadKeepsTheOldTableAndLogsWhy)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* cause;
    };
    const Case cases[] = {
        {"renamed", test::encrypt("filename = 'level1.lua'", resourceKey()), "renamed.lua names another file"},
        {"unnamed", test::encrypt("filename = 12", resourceKey()), "unnamed.lua does not set its filename"},
        {"broken", test::encrypt("filename = 'broken.lua' +", resourceKey()), "unexpected symbol"},
        {"damaged", test::encrypt("filename = 'damaged.lua'", resourceKey()).substr(0, 20), "not an encrypted file"},
        {"otherkey", test::encrypt("filename = 'otherkey.lua'", lang::Array<char>(32, 7)),
         "otherkey.lua does not decrypt to Lua text with the configured key"},
        {"binary", test::encrypt(precompiled("filename = 'binary.lua'"), resourceKey()), "precompiled chunk"},
        {"missing", "", "Failed to open"},
    };
    for (const Case& c : cases)
    {
        if (std::string(c.name) != "missing")
            dir.write(std::string("levels/") + c.name + ".lua", c.bytes);
        addBody("old", 1, 1);
        DebugCapture log;
        EXPECT_EQ(load(std::string("levels/") + c.name), "kept") << c.name;
        EXPECT_EQ(eval("return loadedObjects.marker"), "1") << c.name;
        const std::string& text = log.text();
        const size_t at = text.find("Unable to load level.\n");
        ASSERT_NE(at, std::string::npos) << c.name;
        EXPECT_NE(text.find(c.cause, at), std::string::npos) << c.name << ": " << text;
        // The scene was cleared before the file was read.
        EXPECT_EQ(host->findObject("old"), nullptr) << c.name;
    }
    // The flag that holds contacts off during loading is down again: a later level loads.
    writeShipped("levels/later.lua", "filename = 'later.lua'");
    EXPECT_EQ(load("levels/later"), "loaded");
}

// A collision function runs inside the world's step, where the world destroys
// no body and the scripts can create none: a level asked for there is refused
// before anything is cleared, with the reason in the log, and the step's
// later contacts still find their records.
TEST_F(LevelsTest, ALevelAskedForInsideAStepIsRefusedAndTheSceneStaysWhole)
{
    writeShipped("levels/next.lua", "filename = 'next.lua' world = {stone = {x = 4}}");
    eval("answers = ''");
    twoPairsAboutToCollide("answers = answers .. select('#', loadLevel('levels/next')) .. ' '");
    DebugCapture log;
    frame(GameLua::STEP);
    EXPECT_EQ(eval("return calls"), "2");
    EXPECT_EQ(eval("return answers"), "0 0 ");
    EXPECT_EQ(eval("return loadedObjects.marker"), "1");
    EXPECT_EQ(host->getScene().getWorld()->GetBodyCount(), 4);
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_NE(host->findObject(name), nullptr) << name;
    EXPECT_EQ(log.text(), "loadLevel: cannot load \"levels/next\" while the physics world steps; load it after the "
                          "step\nloadLevel: cannot load \"levels/next\" while the physics world steps; load it after "
                          "the step\n");
    for (int i = 0; i < 10; ++i)
        frame(GameLua::STEP);

    // After the step the same level loads.
    EXPECT_EQ(load("levels/next"), "loaded");
    EXPECT_EQ(host->getScene().getWorld()->GetBodyCount(), 0);
    EXPECT_EQ(eval("return loadedObjects.world.stone.x"), "4");
}

int removeAllFromLua(lua_State* lua)
{
    static_cast<GameLua*>(lua_touserdata(lua, lua_upvalueindex(1)))->getScene().removeAll();
    return 0;
}

// The scene clear itself, asked for inside the step, waits for its end with the
// other removals, in call order.
TEST_F(LevelsTest, TheSceneClearInsideAStepWaitsForTheStepsEnd)
{
    lua_State* lua = app->getLuaState()->getMainLua();
    app->getLuaState()->pushTable(host);
    lua_pushlightuserdata(lua, host);
    lua_pushcclosure(lua, removeAllFromLua, 1);
    lua_setfield(lua, -2, "removeAll");
    lua_pop(lua, 1);
    eval("bodies = ''");
    twoPairsAboutToCollide("bodies = bodies .. a .. b .. ' ' removeAll()");
    frame(GameLua::STEP);
    EXPECT_EQ(eval("return calls"), "2");
    EXPECT_EQ(host->getScene().getWorld()->GetBodyCount(), 0);
    EXPECT_EQ(host->findObject("a"), nullptr);
    frame(GameLua::STEP);
    EXPECT_EQ(eval("return calls"), "2");
}

TEST_F(LevelsTest, WithoutATableItBindsNothingIsClearedAndTheTableAndTheLevelAreNamed)
{
    struct Case
    {
        const char* unset;
        const char* key;
        const char* binding;
    };
    const Case cases[] = {
        {"objects.world = nil", "world", "objects.world"},
        {"deadBlocks = nil", "deadBlocks", "deadBlocks"},
    };
    writeShipped("levels/level1.lua", "filename = 'level1.lua'");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unset);
        eval("objects.world = {} deadBlocks = {}");
        addBody("old", 1, 1);
        eval(c.unset);
        DebugCapture log;
        EXPECT_EQ(load("levels/level1"), "kept");
        EXPECT_NE(host->findObject("old"), nullptr);
        EXPECT_NE(log.text().find(std::string("Unable to load level.\nTried to get value ") + c.key +
                                  " from table, but type was NIL instead of TABLE: a level's contacts are scored "
                                  "through " +
                                  c.binding + ", which must be a table, while loading the level " +
                                  dir.file("levels/level1.lua") + "\n"),
                  std::string::npos)
            << log.text();
        host->getScene().removeAll();
    }
}

TEST_F(LevelsTest, SaveLevelWritesTheTypedKeysAndTheWorldEntries)
{
    eval("objects.theme = 'forest' objects.physicsToWorld = 'twenty' objects.waterLevel = 3 "
         "objects.counts = {shots = 2} objects.doNotWaitForMovingObjects = true "
         "objects.world = {a = {x = 1, y = 2, angle = 0.5, owner = 3, name = 'n', definition = 'd', "
         "startNumber = '7', strength = 9}, b = {}, note = 'skipped'}");
    eval("saveLevel('levels/saved')");
    eval("saved = {} local f = assert(loadfile('" + dir.file("levels/saved.lua") +
         "')) setfenv(f, saved) f() "
         "keys = {} for k in pairs(saved.world.a) do keys[#keys + 1] = k end table.sort(keys) "
         "keys = table.concat(keys, ',')");
    EXPECT_EQ(eval("return keys"), "angle,definition,name,owner,x,y");
    EXPECT_EQ(eval("return saved.world.a.owner"), "3");
    EXPECT_EQ(eval("return saved.world.b.name .. saved.world.b.x"), "0");
    EXPECT_EQ(eval("return saved.world.note"), "nil");
    EXPECT_EQ(eval("return saved.theme .. saved.waterLevel .. saved.counts.shots"), "forest32");
    EXPECT_EQ(eval("return saved.physicsToWorld"), "nil");
    EXPECT_EQ(eval("return saved.doNotWaitForMovingObjects"), "true");

    eval("objects.world = nil saveLevel('levels/empty')");
    eval("empty = {} local f = assert(loadfile('" + dir.file("levels/empty.lua") + "')) setfenv(f, empty) f()");
    EXPECT_EQ(eval("return type(empty.world) .. tostring(next(empty.world))"), "tablenil");
}

TEST_F(LevelsTest, AFailedSaveLeavesTheOldLevelByteForByte)
{
    const std::string old = dir.write("levels/keep.lua", "world = {kept = {}}\n");
    (void)old;
    eval("objects.world = {[true] = {x = 1}}");
    EXPECT_THROW(eval("saveLevel('levels/keep')"), lua::LuaException);
    EXPECT_EQ(dir.readBack("levels/keep.lua"), "world = {kept = {}}\n");

    // The temporary file cannot be made: the old level stays as it was.
    std::filesystem::create_directories(dir.file("levels/keep.lua.tmp"));
    eval("objects.world = {a = {x = 1}}");
    EXPECT_ANY_THROW(eval("saveLevel('levels/keep')"));
    EXPECT_EQ(dir.readBack("levels/keep.lua"), "world = {kept = {}}\n");
}

TEST_F(LevelsTest, SaveLuaFileWritesEncryptedOrPlainAndNothingForAMissingTable)
{
    eval("progress = {level = 3, name = 'x'}");
    eval("saveLuaFile('progress.lua', 'progress', true)");
    lua::LuaTable back = host->loadAppDataTable("progress.lua");
    EXPECT_FLOAT_EQ(back.getNumber("level"), 3);
    EXPECT_EQ(back.getString("name"), "x");

    eval("saveLuaFile('plain.lua', 'progress', false)");
    eval("plain = {} local f = assert(loadfile('" + dir.file("plain.lua") + "')) setfenv(f, plain) f()");
    EXPECT_EQ(eval("return plain.level"), "3");

    eval("saveLuaFile('none.lua', 'noSuchTable', true) saveLuaFile('none.lua', 'noSuchTable', false)");
    EXPECT_FALSE(playerFileExists("none.lua"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.lua")));
}

TEST_F(LevelsTest, FolderEntries)
{
    eval("createDirectory('made') createDirectory('made') createDirectory('no/parents')");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("made")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
    // Asked of the path itself, not below the data folder.
    EXPECT_EQ(eval("return checkDirectory('" + dir.file("made") + "')"), "true");
    EXPECT_EQ(eval("return checkDirectory('" + dir.file("scripts/blocks.lua") + "')"), "true");
    EXPECT_EQ(eval("return checkDirectory('" + dir.file("absent") + "')"), "false");
}

} // namespace
