// Every entry of the API table called with bad values among good arguments:
// NaN, the infinities, +-1e300 and a fraction between -1 and 0 in each
// numeric position and numeric table field, odd strings (empty, a megabyte,
// invalid UTF-8, format directives, a path out of the data folder, an
// embedded zero) in each string position and string field, before and after
// a level is set up, with frames stepped and drawn after each entry. The
// positions, their types and a table's fields come from the guide's
// descriptions; each entry must have been reached with every bad value in
// every position (a call that fails with a type error never reached it). A
// script error is a fine answer; a crash, a sanitizer report or a stall is
// not, and a refusal names the argument or field it was given. The entries
// that read the stack themselves are probed too: what they demand and read
// must be what their descriptions say.
#include "ApiDescriptions.h"
#include "SceneFixture.h"

#include "api/GameLuaApi.h"

#include <lua/LuaException.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace
{

// Entries that end the program or reach beyond the process (they start
// other programs or go to the network) are not called here, each for the
// reason beside it.
const std::map<std::string, std::string> EXEMPT = {
    {"requestExit", "ends the program: the frames after it would not run"},
    {"openProgram", "hands its argument to the desktop's opener"},
    {"checkForUpdates", "runs the updater program beside the executable"},
    {"callVersionUpdater", "the same, in its updating mode"},
    {"checkInstalledAppsOnline", "downloads from the address it is given"},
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

// Good values of each type, for an entry's chunk (after its local name):
// good(kind, key, fields) is one of that kind for the argument or field key,
// a table being built from its described fields.
const char* const GOOD_VALUES = R"LUA(
-- Fields whose good value must name something that exists for the call to
-- go deeper: a joint's kind and bodies, a text's font and anchors, a box's
-- sprites. A name of the entry's own elsewhere: a field one entry makes (the
-- dynamic handler's table, say) is not what the next entry reads or writes.
local NAMED = {type = 3, end1 = "box0", end2 = "box1", font = "FONT_BASIC", hanchor = "LEFT", vanchor = "TOP",
               horizontal = "LEFT", vertical = "TOP", coordType = 0}
for _, piece in ipairs({"topLeft", "topMiddle", "topRight", "left", "center", "right", "bottomLeft",
                        "bottomMiddle", "bottomRight"}) do NAMED[piece] = "tile" end
-- A clipped text's width holds several characters, as a script's does (a
-- megabyte one character to a line makes a million lines).
local function good(kind, key, fields)
  if NAMED[key] ~= nil and type(NAMED[key]) == kind then return NAMED[key] end
  if kind == "number" then return ({clipText = 100})[name] or 1 end
  if kind == "string" then return "good_" .. name end
  if kind == "boolean" then return true end
  local t = {}
  for _, field in ipairs(fields or {}) do t[field[1]] = good(field[2], field[1]) end
  return t
end
)LUA";

// Calls the entry named by the local name with the bad values in each
// position the local ARGS (its described arguments) lists, and in each
// field of a table it lists, with good values elsewhere. Answers the keys
// ("position.field#value") of the calls that reached the entry (no type
// error), and a line for each refusal that names another argument than the
// one given the bad value.
const char* const SWEEP = R"LUA(
local env = getfenv(1)
local BAD_NUMBERS = {0/0, 1/0, -1/0, 1e300, -1e300, -0.5}
local BAD_STRINGS = {"", string.rep("W", 1048576), "\255\254\192\128", "%s%n%s%n%d%x%p",
                     "../../etc/passwd", "a\0b"}
local BAD = {number = BAD_NUMBERS, string = BAD_STRINGS}

local f = env[name]
local goods = {}
for i, arg in ipairs(ARGS) do goods[i] = good(arg.types[1], arg.name, arg.fields) end

local reached, misnamed = {}, {}
local function try(at, field, index, args, count, given)
  local ok, err = pcall(f, unpack(args, 1, count))
  err = tostring(err)
  -- The engine's own type error; a call stack in err may quote this chunk.
  if ok or not string.find(err, "Excepted type %a+ at stack position") then
    reached[#reached + 1] = at .. "." .. (field or "") .. "#" .. index
  end
  local named = string.match(err, "^" .. name .. ": argument '([^']*)'")
  if not ok and named and named ~= given then
    misnamed[#misnamed + 1] = name .. ": a bad value in " .. given .. " was refused as argument '" .. named .. "'"
  end
end

for at, arg in ipairs(ARGS) do
  local function args(value)
    local t = {unpack(goods, 1, #ARGS)}
    t[at] = value
    return t
  end
  for _, kind in ipairs(arg.types) do
    for index, bad in ipairs(BAD[kind] or {}) do try(at, nil, kind .. index, args(bad), #ARGS, arg.name) end
  end
  for _, field in ipairs(arg.fields) do
    for index, bad in ipairs(BAD[field[2]] or {}) do
      local t = good("table", arg.name, arg.fields)
      t[field[1]] = bad
      try(at, field[1], field[2] .. index, args(t), #ARGS, field[1])
    end
  end
end
-- Positions past those described may be optional numbers the description
-- missed (up to eight are tried); an entry that reads no more ignores them.
for at = #ARGS + 1, 8 do
  for _, bad in ipairs({0/0, 1/0, -1e300}) do
    local t = {unpack(goods)}
    for i = #ARGS + 1, at do t[i] = 1 end
    t[at] = bad
    pcall(f, unpack(t, 1, at))
  end
end
return table.concat(reached, " ") .. "\n|\n" .. table.concat(misnamed, "\n")
)LUA";

// What an entry that reads the stack itself demands and reads, against
// ARGS: the positions it demands (its "Excepted type" errors, given nothing
// in them; a table read as the last argument counts as position 1) must be
// the arguments without a default, of their types; given a value of no type
// any entry takes (a coroutine) in a later position, it must either ignore
// it or refuse it as the type described there, and read nothing after the
// last described. Answers a line per difference.
const char* const PROBE = R"LUA(
local env = getfenv(1)
local f = env[name]
local ODD = coroutine.create(function() end)
local function refusal(args, count)
  local ok, err = pcall(f, unpack(args, 1, count))
  if ok then return nil end
  local want, at = string.match(tostring(err), "Excepted type (%a+) at stack position (%-?%d+)")
  return want and string.lower(want), tonumber(at)
end
local function described(at, kind)
  local arg = ARGS[at]
  if not arg then return false end
  for _, t in ipairs(arg.types) do if t == kind then return true end end
  return false
end

local report = {}
local args, count, demanded = {}, 0, {}
for _ = 1, 20 do
  local want, at = refusal(args, count)
  if not want then break end
  if at == -1 and count == 0 then at = 1 end
  if at < 1 or at > 13 or demanded[at] then break end
  demanded[at] = want
  local arg = ARGS[at]
  args[at] = described(at, want) and good(want, arg.name, arg.fields) or good(want, "")
  if at > count then count = at end
end
local required = 0
for i, arg in ipairs(ARGS) do if not arg.optional then required = i end end
for at = 1, math.max(count, required) do
  local arg = ARGS[at]
  if not demanded[at] and arg and not arg.optional then
    report[#report + 1] = name .. ": argument " .. at .. " (" .. arg.name .. ") is described as needed, but the entry does without it"
  elseif demanded[at] and not (arg and not arg.optional) then
    report[#report + 1] = name .. ": the entry needs argument " .. at .. " (a " .. demanded[at] .. "), which the description " .. (arg and "gives a default" or "does not name")
  elseif demanded[at] and not described(at, demanded[at]) then
    report[#report + 1] = name .. ": the entry needs argument " .. at .. " (" .. arg.name .. ") as a " .. demanded[at] .. ", the description says " .. table.concat(arg.types, "|")
  end
end
for at = count + 1, #ARGS + 1 do
  args[at] = ODD
  local want, where = refusal(args, at)
  local arg = ARGS[at]
  if want and where == at then
    if not arg then
      report[#report + 1] = name .. ": the entry reads argument " .. at .. " (a " .. want .. "), which the description does not name"
    elseif not described(at, want) then
      report[#report + 1] = name .. ": the entry reads argument " .. at .. " (" .. arg.name .. ") as a " .. want .. ", the description says " .. table.concat(arg.types, "|")
    end
  end
  if not arg then break end
  args[at] = good(arg.types[1], arg.name, arg.fields)
end
return table.concat(report, "\n")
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

    const std::map<std::string, std::vector<test::DescribedArgument>> described =
        test::readApiDescriptions(test::apiDescriptionsPath());

    // The local name and ARGS of a chunk about one entry.
    std::string entryChunk(const char* name, const char* chunk) const
    {
        const auto found = described.find(name);
        const std::string arguments = found == described.end() ? std::string("{}") : test::luaArguments(found->second);
        return std::string("local name = '") + name + "'\nlocal ARGS = " + arguments + "\n" + GOOD_VALUES + chunk;
    }

    // The keys of the calls the sweep must make of an entry: each bad value
    // in each described position and in each field of a described table.
    static std::set<std::string> expectedCalls(const std::vector<test::DescribedArgument>& arguments)
    {
        const std::map<std::string, int> badCount = {{"number", 6}, {"string", 6}};
        std::set<std::string> keys;
        auto add = [&](int at, const std::string& field, const std::string& type)
        {
            const auto count = badCount.find(type);
            for (int i = 1; count != badCount.end() && i <= count->second; ++i)
                keys.insert(std::to_string(at) + "." + field + "#" + type + std::to_string(i));
        };
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            for (const std::string& type : arguments[i].types)
                add(static_cast<int>(i + 1), "", type);
            for (const auto& field : arguments[i].fields)
                add(static_cast<int>(i + 1), field.first, field.second);
        }
        return keys;
    }

    // Calls every entry of the table, stepping a frame after each, and fails
    // for each bad value an entry did not reach and each misnamed refusal.
    void sweep()
    {
        for (const GameLuaApiEntry& row : gameLuaApi())
        {
            if (row.field || EXEMPT.count(row.name) != 0)
                continue;
            SCOPED_TRACE(row.name);
            const auto arguments = described.find(row.name);
            if (arguments == described.end())
            {
                ADD_FAILURE() << row.name << " has no description";
                continue;
            }
            try
            {
                const std::string results = eval(entryChunk(row.name, SWEEP));
                const size_t split = results.find("\n|\n");
                if (split == std::string::npos)
                {
                    ADD_FAILURE() << "the sweep of " << row.name << " answered " << results.substr(0, 200);
                    continue;
                }
                std::istringstream reachedText(results.substr(0, split));
                std::set<std::string> reached{std::istream_iterator<std::string>(reachedText),
                                              std::istream_iterator<std::string>()};
                for (const std::string& key : expectedCalls(arguments->second))
                    EXPECT_EQ(1u, reached.count(key)) << row.name << " was not reached with the bad value " << key;
                EXPECT_EQ("", results.substr(split + 3));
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
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frameOnScreen(1.0f / 30);
    }
};

TEST_F(ApiSweepTest, EveryEntryTakesBadNumbersAndOddStrings)
{
    sweep();
    frames(3);
    // Nothing climbed out of the data and player folders.
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep/er/etc")));
}

// The same with bodies, projectiles and a theme in the scene. A test of its
// own: both sweeps in one outlast the time a test has in the sanitizer build
// on a busy machine.
TEST_F(ApiSweepTest, EveryEntryTakesBadNumbersAndOddStringsWithALevelSetUp)
{
    setUpLevel();
    frames(1);
    sweep();
    frames(3);
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep/er/etc")));
}

} // namespace

namespace
{

TEST_F(ApiSweepTest, EveryExemptionIsAnEntryWithAReason)
{
    for (const auto& exempt : EXEMPT)
    {
        EXPECT_FALSE(exempt.second.empty()) << exempt.first << " is exempt from the sweep without a reason";
        bool registered = false;
        for (const GameLuaApiEntry& row : gameLuaApi())
            registered = registered || exempt.first == row.name;
        EXPECT_TRUE(registered) << exempt.first << " is exempt but no entry";
    }
}

TEST_F(ApiSweepTest, EachEntryThatReadsTheStackReadsWhatItsDescriptionSays)
{
    setUpLevel();
    int probed = 0;
    for (const GameLuaApiEntry& row : gameLuaApi())
    {
        if (row.field || !row.bind.signature || std::string(row.bind.signature()) != "raw")
            continue;
        SCOPED_TRACE(row.name);
        ASSERT_NE(described.end(), described.find(row.name));
        EXPECT_EQ("", eval(entryChunk(row.name, PROBE)));
        ++probed;
    }
    // The table has such entries; a probe that found none would check nothing.
    EXPECT_NE(0, probed);
}

} // namespace
