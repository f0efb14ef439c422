// Every entry of the API table called with bad values among good arguments:
// NaN, the infinities, +-1e300 and a fraction between -1 and 0 in each
// numeric position, odd strings (empty, a megabyte, invalid UTF-8, format
// directives, a path out of the data folder, an embedded zero) in each string
// position, before and after a level is set up, with frames stepped and drawn
// after each entry. A script error is a fine answer; a crash, a sanitizer
// report or a stall is not. The arguments each entry takes are found by
// calling it: its "Excepted type" error names the next position it wants.
#include "SceneFixture.h"

#include "api/GameLuaApi.h"

#include <lua/LuaException.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{

// Entries that end the program or reach beyond the process (they start
// other programs or go to the network) are not called here.
const std::set<std::string> EXEMPT = {
    "requestExit",              // ends the program: the frames after it would not run
    "openProgram",              // hands its argument to the desktop's opener
    "checkForUpdates",          // runs the updater program beside the executable
    "callVersionUpdater",       // the same, in its updating mode
    "checkInstalledAppsOnline", // downloads from the address it is given
};

// The frame update draws the whole scene, so that what the calls left in
// the host is drawn after them.
const char* const SWEEP_GAMELOGIC = R"(
function updateValues() end
function createStartUpAssets() end
function applyForcesAtPhysicsStep() end
function removeBlocks() end
function clearLuaForceFunctions() end
function calculatePlaytime() end
function gamePaused() end
function gameResumed() end
function resolutionChanged(w, h) end
local pcall = _G.pcall
function update(dt, t)
  -- A call may have left a table the drawing reads broken: that is the
  -- script's error, and the rest is still drawn.
  pcall(drawBackgroundNative)
  pcall(drawGameNative)
  pcall(drawForegroundNative)
  pcall(drawLayer, 0)
  pcall(drawLayer, 3)
  pcall(drawParticlesNative)
  pcall(drawLevelParticlesNative, 0)
  pcall(drawSlingScopeNative, 5, -5, 10)
end
)";

const char* const LEVEL = R"(
blockTable = {themes = {
  day = {color = {r = 10, g = 20, b = 30}, groundColor = {r = 255, g = 0, b = 0},
    bgLayers = {{rect = {r = 0, g = 0, b = 0, a = 128}}, {"hills", "tile", 0.5, 1, v = 10}},
    fgLayers = {{"ground", "tile", 1, 1}, {"sea", "tile", 1, 1, water = true, scaleWobbleY = 0.5}}},
}}
objects.waterLevel = 3
setTheme("day")
)";

// Calls the entry named by the local name (set before this text) with the
// bad values in each position; answers the number of calls.
const char* const SWEEP = R"LUA(
local env = getfenv(1)
local BAD_NUMBERS = {0/0, 1/0, -1/0, 1e300, -1e300, -0.5}
local BAD_STRINGS = {"", string.rep("W", 1048576), "\255\254\192\128", "%s%n%s%n%d%x%p",
                     "../../etc/passwd", "a\0b"}
local function textTable(v)
  return {visible = true, x = v, y = v, scaleX = v, scaleY = v, alpha = v, rotationPivotX = v,
          rotationPivotY = v, text = "t", group = "g", font = "FONT_BASIC", red = v, green = v, blue = v,
          topMiddle = "tile", left = "tile", right = "tile", bottomMiddle = "tile", center = "tile"}
end
-- A name of the entry's own: a field one entry makes (the dynamic handler's
-- table, say) is not what the next entry reads or writes.
-- A clipped text's width holds several characters, as a script's does (a
-- megabyte one character to a line makes a million lines).
local GOOD = {number = ({clipText = 100})[name] or 1, string = "good_" .. name, boolean = true,
              table = textTable(1)}
local MOST = 13

-- The arguments an entry reads, good ones: each "Excepted type" error names
-- the position and type it wants next.
local function signature(f)
  local args, count = {}, 0
  for _ = 1, 2 * MOST do
    local ok, err = pcall(f, unpack(args, 1, count))
    if ok then break end
    local want, at = string.match(tostring(err), "Excepted type (%a+) at stack position (%d+)")
    at = tonumber(at)
    want = want and string.lower(want)
    if not want or GOOD[want] == nil or not at or at < 1 or at > MOST or args[at] == GOOD[want] then break end
    args[at] = GOOD[want]
    if at > count then count = at end
  end
  return args, count
end

local calls = 0
local f = env[name]
local args, count = signature(f)
-- Positions past those read may be optional numbers of a raw entry (up to
-- eight); a typed entry ignores them, so fewer values are tried there.
local TRAILING = {0/0, 1/0, -1e300}
for at = 1, math.max(count, 8) do
  local kind = at <= count and type(args[at]) or "trailing"
  local values = {}
  if kind == "number" or kind == "table" then values = BAD_NUMBERS end
  if kind == "string" then values = BAD_STRINGS end
  if kind == "trailing" then values = TRAILING end
  for _, bad in ipairs(values) do
    local tried = {unpack(args, 1, count)}
    for i = 1, at do
      if tried[i] == nil then tried[i] = GOOD.number end
    end
    if kind == "table" then tried[at] = textTable(bad) else tried[at] = bad end
    pcall(f, unpack(tried, 1, math.max(count, at)))
    calls = calls + 1
  end
end
return calls
)LUA";

class ApiSweepTest : public test::SceneTest
{
protected:
    // The data and player folders lie deep in the test's folder, so that a
    // path that climbs out of them still lands inside it.
    const std::string data = "deep/er/still/data";
    const std::string appData = "deep/er/still/appdata";

    void SetUp() override
    {
        framework::gameConfig() = framework::GameConfig();
        for (const std::string& folder : {data + "/scripts", data + "/common", appData})
            std::filesystem::create_directories(dir.file(folder));
        io::AppDataInputStream::setRoot(dir.file(appData).c_str());
        io::AppDataOutputStream::setRoot(dir.file(appData).c_str());
        writeShipped(data + "/scripts/starLimits.lua", "level1 = 3");
        writeShipped(data + "/scripts/blocks.lua", "stone = {mass = 2}");
        writeShipped(data + "/common/gamelogic.lua", SWEEP_GAMELOGIC);

        framework::GameConfig& config = framework::gameConfig();
        config.dataPath = dir.file(data).c_str();
        config.scriptPath = "scripts";
        config.commonScriptPath = "common";
        screen->fixedImageWidth = 64;
        screen->fixedImageHeight = 64;
        screen->recordDrawing = false;
        app.reset(new QuillstormVanta(screen.get(), &os));
        host = app->getGameLua();

        dir.write(data + "/sheet.spr", test::sheetFile("sheet.png", {{"tile", 0, 0, 40, 20, 0, 4},
                                                                     {"PARTICLE_SLINGDOT", 0, 0, 2, 2, 1, 1},
                                                                     {"TRAIL_WHITE_1", 0, 0, 2, 2, 1, 1}}));
        dir.write(data + "/sheet.png", "not read");
        resources().createSpriteSheet("sheet.spr", true);
        std::vector<test::GlyphRecord> glyphs;
        for (uint16_t code = 32; code < 127; ++code)
            glyphs.push_back({code, 0, 0, 10, 12, 10});
        dir.write(data + "/FONT_BASIC.fnt", test::fontFile("font.png", glyphs));
        dir.write(data + "/font.png", "not read");
        resources().createBitmapFont("FONT_BASIC.fnt", true);
        resources().useFont("FONT_BASIC");
    }

    // A ground, three boxes and two projectiles under the theme.
    void setUpLevel()
    {
        eval(LEVEL);
        b2BodyDef ground;
        ground.position.Set(0, 20);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(50, 1);
        host->getScene().getWorld()->CreateBody(&ground)->CreateFixture(&groundShape, 0);
        for (int i = 0; i < 3; ++i)
            addBody(("box" + std::to_string(i)).c_str(), 5.0f + i, 18, 0.5f);
        addBody("shot1", 1, 17, 0.3f, true);
        addBody("shot2", 2, 17, 0.3f, true);
        eval("currentProjectileName = 'shot1' rubberBandPos = {x = 1, y = 17}");
    }

    // Calls every entry of the table, stepping a frame after each; answers
    // how many calls were made.
    int sweep()
    {
        int calls = 0;
        for (const GameLuaApiEntry& row : gameLuaApi())
        {
            if (row.field || EXEMPT.count(row.name) != 0)
                continue;
            SCOPED_TRACE(row.name);
            try
            {
                calls += std::stoi(eval(std::string("local name = '") + row.name + "'\n" + SWEEP));
            }
            catch (const std::exception& e)
            {
                ADD_FAILURE() << "calls of " << row.name << ": " << e.what();
            }
            try
            {
                frames(1);
            }
            catch (const lua::LuaException&)
            {
                // A script error of the frame (a callback a call named that is
                // not a function): the script's to mend.
            }
        }
        return calls;
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frameOnScreen(1.0f / 30);
    }
};

TEST_F(ApiSweepTest, EveryEntryTakesBadNumbersAndOddStrings)
{
    // Every entry is reached with something in each position.
    EXPECT_GT(sweep(), 1000);
    frames(3);

    setUpLevel();
    frames(1);
    sweep();
    frames(3);
    // Nothing climbed out of the data and player folders.
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep/er/etc")));
}

} // namespace
