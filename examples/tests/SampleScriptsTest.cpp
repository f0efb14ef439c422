// The sample's scripts from their sources, on a stand-in for the engine
// (mock_engine.lua): the scripted player's runs and a walk through the
// menus by clicks, checked by what the scripts save and request, with every
// sprite they name looked up in the staged sheets. This finds faults of the
// content itself without the engine.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdlib>
#include <string>

namespace
{

class SampleScriptsTest : public ::testing::Test
{
protected:
    lua_State* lua = nullptr;

    void SetUp() override
    {
        lua = luaL_newstate();
        luaL_openlibs(lua);
        lua_pushstring(lua, BRIX_EXAMPLES_DIR);
        lua_setglobal(lua, "EXAMPLES");
        lua_pushstring(lua, BRIX_SAMPLE_DIR);
        lua_setglobal(lua, "SAMPLE");
        ASSERT_EQ(0, luaL_dofile(lua, BRIX_EXAMPLES_DIR "/tests/mock_engine.lua")) << lua_tostring(lua, -1);
    }

    void TearDown() override { lua_close(lua); }

    // Runs code; its one result as text ("nil", "true", "false", a number or a string).
    std::string eval(const std::string& code)
    {
        if (luaL_loadstring(lua, code.c_str()) != 0 || lua_pcall(lua, 0, 1, 0) != 0)
        {
            std::string error = lua_tostring(lua, -1);
            lua_pop(lua, 1);
            return "error: " + error;
        }
        std::string result = lua_isnil(lua, -1)       ? "nil"
                             : lua_isboolean(lua, -1) ? (lua_toboolean(lua, -1) ? "true" : "false")
                             : lua_isstring(lua, -1)  ? lua_tostring(lua, -1)
                                                      : luaL_typename(lua, -1);
        lua_pop(lua, 1);
        return result;
    }

    void play(const std::string& call) { ASSERT_EQ("nil", eval("host = " + call)); }

    // Draws one frame in a window of a size ("400, 300") in a language after
    // the setup code, with what it draws listed; "nil", or the error.
    std::string frameIn(const std::string& size, const std::string& language, const std::string& setup)
    {
        return eval("host.screenWidth, host.screenHeight = " + size + " host.resolutionChanged(" + size +
                    ") host.setLanguage('" + language + "') " + setup +
                    " host.mockScreen = {} host.ui.drawn = {} host.update(1 / 60, 1 / 60)");
    }
};

TEST_F(SampleScriptsTest, TheTestRunPlaysLevelOneCapturesAFrameSavesAndQuits)
{
    play("run('test', 60 * 40)");
    EXPECT_EQ("true", eval("return host.mockExited"));
    EXPECT_EQ("true", eval("return host.highscores.last.score > 0")) << eval("return host.mockLog");
    EXPECT_EQ("true", eval("return host.highscores.last.blocksBroken >= 1"));
    EXPECT_EQ("true", eval("return host.mockCalls['save highscores.lua'] == 1"));
    EXPECT_EQ("true", eval("return (host.mockCaptures or ''):find('shots/level1%-still.png') ~= nil"))
        << eval("return host.mockCaptures");
    EXPECT_EQ("true", eval("return host.mockLog:find('sample: test run done') ~= nil")) << eval("return host.mockLog");
    EXPECT_EQ("1", eval("return host.settings.runs"));
}

TEST_F(SampleScriptsTest, TheSlingHasItsBandsInEveryStateOfALevel)
{
    play("run('test', 60 * 40)");
    // The sling's pieces, its bands and the shot in the pouch, in drawing
    // order, up to the foreground (the shots left are drawn over the scene).
    const std::string order = "return function(state) local out = {} "
                              "for _, name in ipairs(host.mockDrawsByState[state] or {}) do "
                              "if name == 'drawForegroundNative' then break end "
                              "if name:match('^SLING_') or name == 'line' or name == 'BALL' then "
                              "table.insert(out, name) end end return table.concat(out, ' ') end";
    ASSERT_EQ("function", eval("sling = " + order.substr(7) + " return type(sling)"));
    struct Case
    {
        const char* state;
        const char* drawn;
    };
    // The back band behind the shot and the fork, the front one over both;
    // once the shot has left, the two meet in the empty pouch.
    const Case cases[] = {
        {"aim", "SLING_BACK line BALL SLING_FRONT line"},
        {"flying", "SLING_BACK line SLING_FRONT line"},
        {"result", "SLING_BACK line SLING_FRONT line"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.drawn, eval(std::string("return sling('") + c.state + "')")) << c.state;
}

TEST_F(SampleScriptsTest, ASaveThatFailsIsReportedAndTheGameGoesOn)
{
    play("run('test', 60 * 40, nil, true)");
    EXPECT_EQ("true", eval("return host.mockExited"));
    EXPECT_EQ("true", eval("return host.mockLog:find('sample: could not save highscores.lua: Failed to open') ~= nil"))
        << eval("return host.mockLog");
    EXPECT_EQ("true", eval("return host.mockLog:find('sample: test run done') ~= nil"));
}

TEST_F(SampleScriptsTest, TheDemoPlaysEveryLevelAndShowsEachResult)
{
    play("run('demo', 60 * 90)");
    EXPECT_EQ("true", eval("return host.mockExited")) << eval("return host.mockLog");
    for (const char* level : {"level1", "level2", "level3"})
    {
        // Each level ends with its result, cleared or lost (only a cleared
        // one keeps a best score).
        EXPECT_EQ("true", eval(std::string("return host.mockLog:find('sample: ") + level + " [cf][la][ei]') ~= nil"))
            << level << ": " << eval("return host.mockLog");
        EXPECT_EQ("true", eval(std::string("return host.mockCaptures:find('") + level + "%-result.png') ~= nil"))
            << level << ": " << eval("return host.mockCaptures");
    }
    EXPECT_EQ("3", eval("return host.mockCalls.loadLevel"));
}

TEST_F(SampleScriptsTest, TheMenusChangeAndSaveTheSettingsAndOpenALevel)
{
    // Centres of the buttons on an 800 x 600 screen: settings, volume down,
    // sound, language, back, play, level 1 (found by its text: the German
    // names stand wider apart than the English ones), then Escape (the
    // pause), its Menu, and Escape from the level choice.
    play("run(nil, 400, { {400, 338}, {308, 152}, {400, 234}, {400, 316}, {400, 400}, {400, 276}, { button = '1' },"
         " { wait = 60 }, { key = 'ESCAPE' }, { wait = 2 }, { button = 'PAUSE_MENU' }, { wait = 2 },"
         " { key = 'ESCAPE' } })");
    EXPECT_EQ("0.97", eval("return string.format('%.2f', host.settings.volume)"));
    EXPECT_EQ("false", eval("return host.settings.audioEnabled"));
    EXPECT_EQ("de_DE", eval("return host.settings.language"));
    EXPECT_EQ("true", eval("return host.mockCalls['save settings.lua'] >= 3"));
    EXPECT_EQ("1", eval("return host.mockCalls.loadLevel"));
    EXPECT_EQ("title", eval("return host.game.screen"));
    EXPECT_EQ("true", eval("return host.settings.playTime > 0"));
}

TEST_F(SampleScriptsTest, AClickPressedAndReleasedWithinOneFrameWorksEveryButton)
{
    // The walk above with taps: each press and its release arrive between
    // the same two frames.
    play("run(nil, 400, { {400, 338, tap = true}, {308, 152, tap = true}, {400, 234, tap = true},"
         " {400, 316, tap = true}, {400, 400, tap = true}, {400, 276, tap = true}, { button = '1', tap = true } })");
    EXPECT_EQ("0.97", eval("return string.format('%.2f', host.settings.volume)"));
    EXPECT_EQ("false", eval("return host.settings.audioEnabled"));
    EXPECT_EQ("de_DE", eval("return host.settings.language"));
    EXPECT_EQ("1", eval("return host.mockCalls.loadLevel"));
    EXPECT_EQ("play", eval("return host.game.screen"));
}

TEST_F(SampleScriptsTest, OnlyAClearedLevelKeepsItsScoreAsTheBest)
{
    play("run(nil, 1)");
    struct Case
    {
        const char* what;
        const char* results; // cleared (1) or lost (0) with a score, in order
        const char* best;    // then the best kept for level 3: score and stars
    };
    const Case cases[] = {
        {"lost", "0:17770", "none"},
        {"cleared", "1:17770", "27770 2"},
        {"cleared, then lost higher", "1:12000 0:90000", "22000 2"},
        {"lost, then cleared lower", "0:90000 1:5000", "15000 1"},
    };
    for (const Case& c : cases)
    {
        const std::string code = std::string("host.highscores = {} for cleared, score in ('") + c.results +
                                 "'):gmatch('(%d):(%d+)') do host.startLevel(3) "
                                 "host.scoreTable.blocks.score = tonumber(score) host.game.level.shotsLeft = 1 "
                                 "host.finishLevel(cleared == '1') end "
                                 "local best = host.highscores.level3 "
                                 "return best and (best.score .. ' ' .. best.stars) or 'none'";
        EXPECT_EQ(c.best, eval(code)) << c.what;
    }
}

TEST_F(SampleScriptsTest, AShotIsOverOnceItRestsOrLeavesTheScreenAndTheSlingSaysWhenItIsNotReady)
{
    // Level 1 from the title; the pouch rests at (120, 422) on 800 x 600.
    const std::string toLevel = "{400, 276}, {244, 228}, { wait = 30 }, ";
    struct Case
    {
        const char* what;
        const char* drag;
        int mostFrames; // from the launch to the next aim
    };
    const Case cases[] = {
        // Straight down into the ground beside the sling, at rest 0.3 s later.
        {"at rest", "120, 422, 120, 382", 45},
        // Flat to the left: off the screen's edge within half a second.
        {"off the screen", "120, 422, 160, 422", 40},
    };
    for (const Case& c : cases)
    {
        play("run(nil, 400, { " + toLevel + "{ drag = { " + c.drag + " } }, { wait = 3 }, {120, 422, tap = true} })");
        const std::string flight = eval("local f, a for _, s in ipairs(host.mockStates) do "
                                        "local frame, state = s:match('(%d+) (%a+)') "
                                        "if state == 'flying' then f = tonumber(frame) "
                                        "elseif f and state == 'aim' then a = tonumber(frame) break end end "
                                        "return a and f and a - f or table.concat(host.mockStates, ', ')");
        EXPECT_GE(c.mostFrames, std::atoi(flight.c_str())) << c.what << ": " << flight;
        EXPECT_NE("0", flight) << c.what;
        EXPECT_EQ("true", eval("return (host.mockTexts.HINT_NOT_READY or 0) > 0")) << c.what;
    }
}

TEST_F(SampleScriptsTest, APullShorterThan25PixelsReturnsTheShotToThePouchWithASign)
{
    struct Case
    {
        const char* drag; // from the pouch at (120, 422), in pixels
        const char* shotsLeft;
        const char* state;
        const char* sign; // whether the sling said the pull was too short
    };
    const Case cases[] = {
        {"120, 422, 110, 422", "4", "aim", "true"},    // 10 px
        {"120, 422, 96, 422", "4", "aim", "true"},     // 24 px
        {"120, 422, 94, 422", "3", "flying", "false"}, // 26 px
    };
    for (const Case& c : cases)
    {
        play(std::string("run(nil, 50, { {400, 276}, {244, 228}, { wait = 30 }, { drag = { ") + c.drag + " } } })");
        EXPECT_EQ(c.shotsLeft, eval("return host.game.level.shotsLeft")) << c.drag;
        EXPECT_EQ(c.state, eval("return host.game.level.state")) << c.drag;
        EXPECT_EQ(c.sign, eval("return (host.mockTexts.HINT_PULL_FURTHER or 0) > 0")) << c.drag;
    }
}

TEST_F(SampleScriptsTest, TheResultPanelSaysWhatCameOfTheLevelAndSpacesItsButtonsEvenlyInsideItsFrame)
{
    play("run(nil, 1)");
    struct Case
    {
        const char* what;
        int level;
        bool cleared;
        int shotsLeft;
        int buttons;
        const char* bonus; // the bonus line, or "none"
        const char* lines; // the ids of the lines under the stars
    };
    // In order, on one set of highscores: a new best says so instead of the
    // best; no bonus line without a shot left; the last level cleared does
    // not end the game while another is not cleared.
    const Case cases[] = {
        {"level 1 cleared", 1, true, 2, 3, "Shots left 2 x 10000 = 20000", "BONUS SCORE NEW_BEST"},
        {"level 1 cleared with no shot left", 1, true, 0, 3, "none", "SCORE BEST"},
        {"level 1 lost", 1, false, 0, 2, "none", "SCORE BEST"},
        {"the last level cleared, the second never played", 3, true, 1, 2, "Shots left 1 x 10000 = 10000",
         "BONUS SCORE NEW_BEST"},
        {"the last level lost", 3, false, 1, 2, "none", "SCORE BEST"},
    };
    // The panel is a nine-part box: its frame lies within the corners.
    const std::string measure =
        "local panel, buttons = nil, {} for _, r in ipairs(host.mockRects) do "
        "if r.name == 'PANEL' then panel = r elseif r.name == 'BUTTON' then table.insert(buttons, r) end end "
        "local c = host.BOX_CORNER local left, right = panel.x + c, panel.x + panel.w - c "
        "local bottom = panel.y + panel.h - c + 8 "
        "local gaps = { buttons[1].x - left } for i = 2, #buttons do "
        "table.insert(gaps, buttons[i].x - buttons[i - 1].x - buttons[i - 1].w) end "
        "table.insert(gaps, right - buttons[#buttons].x - buttons[#buttons].w) "
        "local least, most = math.huge, -math.huge for _, g in ipairs(gaps) do "
        "least, most = math.min(least, g), math.max(most, g) end "
        "local under = true for _, b in ipairs(buttons) do under = under and b.y + b.h + 8 <= bottom end "
        "local bonus, lines = 'none', {} for _, line in ipairs(host.ui.drawn) do "
        "if line.id == 'RESULT_BONUS' then bonus = line.text end "
        "local id = line.id:match('^RESULT_(.*)') "
        "if id and ({ BONUS = 1, SCORE = 1, BEST = 1, NEW_BEST = 1, GAME_DONE = 1 })[id] then "
        "table.insert(lines, id) end end "
        "return string.format('%d %s %s %s; %s', #buttons, tostring(least >= 8 and most - least <= 1), "
        "tostring(under), bonus, table.concat(lines, ' '))";
    for (const Case& c : cases)
    {
        const std::string setUp =
            "host.startLevel(" + std::to_string(c.level) +
            ") host.scoreTable.blocks.score = 5000 host.game.level.shotsLeft = " + std::to_string(c.shotsLeft) +
            " host.finishLevel(" + (c.cleared ? "true" : "false") +
            ") host.mockRects = {} host.ui.drawn = {} host.update(1 / 60, 1 / 60)";
        ASSERT_EQ("nil", eval(setUp)) << c.what;
        EXPECT_EQ(std::to_string(c.buttons) + " true true " + c.bonus + "; " + c.lines, eval(measure)) << c.what;
        EXPECT_EQ(std::to_string(5000 + 10000 * (c.cleared ? c.shotsLeft : 0)), eval("return host.game.level.score"))
            << c.what;
    }
}

// The game is done when every level is cleared, in whatever order, and
// said so at the clear that completes the set and at each clear of the last
// level after it; a best of an older file without the mark of a clear does
// not count.
TEST_F(SampleScriptsTest, EveryLevelClearedIsSaidOnlyWhenEveryLevelIsCleared)
{
    play("run(nil, 1)");
    struct Case
    {
        const char* what;
        const char* before; // the highscores at the start
        const char* played; // levels in order, cleared (+) or lost (-)
        const char* said;   // for each result, whether it ends the game
    };
    const Case cases[] = {
        {"only the last level", "{}", "3+", "-"},
        {"in order", "{}", "1+ 2+ 3+", "- - done"},
        {"the last level first", "{}", "3+ 1+ 2+", "- - done"},
        {"the last level lost after the others", "{}", "1+ 2+ 3-", "- - -"},
        {"replayed after the end", "{}", "1+ 2+ 3+ 1+ 2- 3+", "- - done - - done"},
        {"bests of an older file", "{ level1 = { score = 100, stars = 0 }, level2 = { score = 100, stars = 0 } }", "3+",
         "-"},
    };
    for (const Case& c : cases)
    {
        const std::string code = std::string("host.highscores = ") + c.before +
                                 " local said = {} for index, result in ('" + c.played +
                                 "'):gmatch('(%d)([+-])') do host.startLevel(tonumber(index)) "
                                 "host.scoreTable.blocks.score = 5000 host.finishLevel(result == '+') "
                                 "host.ui.drawn = {} host.update(1 / 60, 1 / 60) local done = '-' "
                                 "for _, line in ipairs(host.ui.drawn) do "
                                 "if line.id == 'RESULT_GAME_DONE' then done = 'done' end end "
                                 "table.insert(said, done) end return table.concat(said, ' ')";
        EXPECT_EQ(c.said, eval(code)) << c.what;
    }
}

// Every screen and the states of a level with texts of their own, in both
// languages, in the smallest windows the menus are laid out for and in the
// usual one: nothing overlaps (logo, titles, buttons, level names, Back,
// the head-up display's lines, the hints and the goal, the sling's signs,
// the pause panel, the title's question and the result panels), no text
// comes nearer than 4 pixels to a box or picture it does not stand in,
// nothing leaves the screen, no text leaves its box, and every label keeps
// 12 pixels to the sides of its button and 6 to its top and foot (past the
// border's 3 pixels; the German labels stood on it).
TEST_F(SampleScriptsTest, NothingOverlapsOrTouchesOnAnyScreenIn800x600640x480And400x300)
{
    play("run(nil, 1)");
    const char* const states[] = {
        "host.showScreen('title')",
        "host.highscores.level1 = { score = 128765, stars = 3, cleared = true } host.showScreen('levels')",
        "host.game.loadError = 'level2' host.showScreen('levels')",
        "host.game.loadError = nil host.showScreen('settings')",
        "host.startLevel(1)",
        "host.startLevel(3)",
        "host.startLevel(3) host.launch(4, -4) host.showSlingSign('HINT_NOT_READY')",
        "host.startLevel(2) host.showSlingSign('HINT_PULL_FURTHER')",
        "host.startLevel(2) host.setPaused(true)",
        "host.showScreen('title') host.game.askingToQuit = true",
        "host.highscores.level1 = nil host.startLevel(1) host.scoreTable.blocks.score = 98765 "
        "host.game.level.shotsLeft = 3 host.finishLevel(true)",
        "host.startLevel(1) host.game.level.shotsLeft = 0 host.finishLevel(true)",
        "host.highscores.level3 = nil host.startLevel(3) host.scoreTable.blocks.score = 98765 "
        "host.game.level.shotsLeft = 1 host.finishLevel(true)",
        "host.startLevel(2) host.game.level.shotsLeft = 0 host.finishLevel(false)",
        "host.startLevel(2) host.game.level.shotsLeft = 3",
        "host.startLevel(2) host.game.level.shotsLeft = 0",
    };
    // The least room between each button's edges and the box of its label.
    const std::string padding = "local least = { 99, 99 } for _, b in ipairs(host.ui.drawn.buttons or {}) do "
                                "for _, line in ipairs(host.ui.drawn) do local box = line.box "
                                "if box.x >= b.x and box.y >= b.y and box.x + box.w <= b.x + b.w and "
                                "box.y + box.h <= b.y + b.h then "
                                "least[1] = math.min(least[1], line.x - b.x, b.x + b.w - line.x - line.w) "
                                "least[2] = math.min(least[2], line.y - b.y, b.y + b.h - line.y - line.h) end end end "
                                "return (least[1] >= 12 and least[2] >= 6) and 'clear' or "
                                "string.format('%d across, %d up and down', least[1], least[2])";
    for (const char* size : {"800, 600", "640, 480", "400, 300"})
        for (const char* language : {"en_EN", "de_DE"})
            for (const char* state : states)
            {
                ASSERT_EQ("nil", eval(std::string("host.screenWidth, host.screenHeight = ") + size +
                                      " host.resolutionChanged(" + size + ") host.setLanguage('" + language + "') " +
                                      state + " host.mockScreen = {} host.ui.drawn = {} host.update(1 / 60, 1 / 60)"))
                    << size << " " << language << ": " << state;
                EXPECT_EQ("", eval("return screenFaults(host, 4)")) << size << " " << language << ": " << state;
                EXPECT_EQ("clear", eval(padding)) << size << " " << language << ": " << state;
                // Each line of a result panel keeps to one line.
                EXPECT_EQ("", eval("local seen, wrapped = {}, {} for _, line in ipairs(host.ui.drawn) do "
                                   "if line.id:match('^RESULT_') and seen[line.id] then "
                                   "table.insert(wrapped, line.id) end seen[line.id] = true end "
                                   "return table.concat(wrapped, ' ')"))
                    << size << " " << language << ": " << state;
            }
}

// The volume's label stands clear of the title above it and of its row of
// buttons below, in every language and window (the umlauts' dots stood on
// the title's foot at 400 x 300, the label on the buttons everywhere).
TEST_F(SampleScriptsTest, TheVolumeLabelKeepsAGapToTheTitleAndItsButtons)
{
    play("run(nil, 1)");
    for (const char* size : {"800, 600", "640, 480", "400, 300"})
        for (const char* language : {"en_EN", "de_DE"})
        {
            ASSERT_EQ("nil", eval(std::string("host.screenWidth, host.screenHeight = ") + size +
                                  " host.resolutionChanged(" + size + ") host.setLanguage('" + language +
                                  "') host.showScreen('settings') host.ui.drawn = {} host.update(1 / 60, 1 / 60)"));
            EXPECT_EQ("clear", eval("local title, label, row for _, line in ipairs(host.ui.drawn) do "
                                    "if line.id == 'SETTINGS_TITLE' then title = line end "
                                    "if line.id == 'SETTINGS_VOLUME' then label = line end end "
                                    "for _, b in ipairs(host.ui.drawn.buttons) do "
                                    "if b.id == '-' then row = b end end "
                                    "local above, below = label.y - title.y - title.h, row.y - label.y - label.h "
                                    "return (above >= 10 and below >= 10) and 'clear' or "
                                    "string.format('%d above, %d below', above, below)"))
                << size << " " << language;
        }
}

// A text that still wraps (the German split hint in flight, 400 x 300 wide)
// keeps a gap between its lines: without one the outlines of a line touched
// the umlauts' dots of the next.
TEST_F(SampleScriptsTest, AWrappedTextKeepsAGapBetweenItsLines)
{
    play("run(nil, 1)");
    ASSERT_EQ("nil", eval("host.screenWidth, host.screenHeight = 400, 300 host.resolutionChanged(400, 300) "
                          "host.setLanguage('de_DE') host.startLevel(3) host.launch(4, -4) "
                          "host.ui.drawn = {} host.update(1 / 60, 1 / 60)"));
    EXPECT_EQ("2 lines, gaps 4", eval("local lines, gaps = {}, {} for _, line in ipairs(host.ui.drawn) do "
                                      "if line.id == 'HINT_SPECIAL' then table.insert(lines, line) end end "
                                      "for i = 2, #lines do "
                                      "table.insert(gaps, lines[i].y - lines[i - 1].y - lines[i - 1].h) end "
                                      "return #lines .. ' lines, gaps ' .. table.concat(gaps, ' ')"));
    // Two entries of one plate, the first wrapped (the heavy ball next in
    // level 2): the gap between the entries is the larger, or the plate
    // read as three equal lines.
    ASSERT_EQ("nil", eval("host.startLevel(2) host.game.level.shotsLeft = 3 host.ui.drawn = {} "
                          "host.update(1 / 60, 1 / 60)"));
    EXPECT_EQ("HUD_NEXT SHOT_HEAVY 4 HUD_NEXT SHOT_HEAVY 10 SHOT_ACTION_NONE",
              eval("local out, last = {}, nil for _, line in ipairs(host.ui.drawn) do "
                   "if line.id:match('^HUD_NEXT') or line.id:match('^SHOT_ACTION') then "
                   "if last then table.insert(out, line.y - last.y - last.h) end "
                   "table.insert(out, line.id) last = line end end return table.concat(out, ' ')"));
}

// The plate of the shots still to come goes with the last shot: an empty
// plate stayed in the top right corner (with or without the label, by the
// window's width).
TEST_F(SampleScriptsTest, TheShotsPlateGoesWithTheLastShot)
{
    play("run(nil, 1)");
    struct Case
    {
        const char* size;
        int shotsLeft;
        const char* shown; // plates and labels in the top right
    };
    const Case cases[] = {
        {"800, 600", 1, "1 plate, 1 label"},
        {"800, 600", 0, "0 plate, 0 label"},
        {"400, 300", 1, "1 plate, 0 label"},
        {"400, 300", 0, "0 plate, 0 label"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ("nil",
                  eval(std::string("host.screenWidth, host.screenHeight = ") + c.size + " host.resolutionChanged(" +
                       c.size + ") host.startLevel(1) host.game.level.shotsLeft = " + std::to_string(c.shotsLeft) +
                       " host.mockScreen = {} "
                       "host.ui.drawn = {} host.update(1 / 60, 1 / 60)"))
            << c.size;
        EXPECT_EQ(c.shown, eval("local plates, labels = 0, 0 for _, r in ipairs(host.mockScreen) do "
                                "if r.name == 'PLATE' and r.x > host.screenWidth / 2 and r.y < 40 then "
                                "plates = plates + 1 end end for _, line in ipairs(host.ui.drawn) do "
                                "if line.id == 'HUD_SHOTS' then labels = labels + 1 end end "
                                "return plates .. ' plate, ' .. labels .. ' label'"))
            << c.size << ", " << c.shotsLeft << " left";
    }
}

// The head-up display's lines take one size in every window and language:
// the score, the next shot, the shots' label, the targets left, the
// scripted player's sign and the sling's signs. At 400 x 300 the targets'
// line and the sling's signs took the larger font their wider room had
// room for, and the scripted player's sign the basic font always.
TEST_F(SampleScriptsTest, TheHeadUpDisplaysLinesTakeOneFont)
{
    play("run('demo', 1)");
    const char* const states[] = {
        "host.startLevel(1)",
        "host.startLevel(2) host.game.level.shotsLeft = 3",
        "host.startLevel(3) host.game.level.shotsLeft = 3",
        "host.startLevel(2) host.showSlingSign('HINT_PULL_FURTHER')",
        "host.startLevel(3) host.launch(4, -4) host.showSlingSign('HINT_NOT_READY')",
    };
    for (const char* size : {"800, 600", "640, 480", "400, 300"})
        for (const char* language : {"en_EN", "de_DE"})
            for (const char* demo : {"true", "false"})
                for (const char* state : states)
                {
                    ASSERT_EQ("nil",
                              frameIn(size, language, std::string("host.demoPlayer.active = ") + demo + " " + state))
                        << size << " " << language << ": " << state;
                    EXPECT_EQ("one font",
                              eval("local fonts, seen = {}, {} for _, line in ipairs(host.ui.drawn) do "
                                   "local id = line.id:match('^HUD_%u+') or line.id:match('^DEMO$') or "
                                   "line.id:match('^HINT_NOT_READY$') or line.id:match('^HINT_PULL_FURTHER$') "
                                   "if id and not seen[line.font .. id] then seen[line.font .. id] = true "
                                   "table.insert(fonts, id .. ' ' .. line.font) end end "
                                   "table.sort(fonts) local first = fonts[1] and fonts[1]:match('%S+$') "
                                   "for _, f in ipairs(fonts) do if f:match('%S+$') ~= first then "
                                   "return table.concat(fonts, ', ') end end "
                                   "return #fonts >= 2 and 'one font' or table.concat(fonts, ', ')"))
                        << size << " " << language << ", scripted player " << demo << ": " << state;
                }
}

// The plates at the top of the play screen leave a band of sky of at least
// 40 pixels above the level (its highest block or target, and the sling's
// tips) before the first shot, while aiming the next one and in flight, in
// every window and language. At 400 x 300 the next shot's lines and the
// goal below them came within 9 pixels of level 2's roof.
TEST_F(SampleScriptsTest, TheHeadUpDisplaysPlatesStandClearOfTheLevel)
{
    play("run(nil, 1)");
    const char* const states[] = {
        "",
        "host.game.level.shotsLeft = #host.game.level.shots - 1",
        "host.launch(4, -4)",
        "host.game.level.shotsLeft = #host.game.level.shots - 1 host.launch(4, -4)",
    };
    for (const char* size : {"800, 600", "640, 480", "400, 300"})
        for (const char* language : {"en_EN", "de_DE"})
            for (const char* level : {"1", "2", "3"})
                for (const char* state : states)
                {
                    const std::string where = std::string(size) + " " + language + ", level " + level + ": " + state;
                    ASSERT_EQ("nil", frameIn(size, language, std::string("host.startLevel(") + level + ") " + state))
                        << where;
                    EXPECT_EQ("clear",
                              eval("local sling = host.game.level.sling "
                                   "local _, top = host.worldToScreen(sling.x, sling.y + "
                                   "host.SLING_TIPS.back.y) "
                                   "for _, b in pairs(host.objects.world) do "
                                   "if type(b) == 'table' and b.definition then "
                                   "local _, y = host.worldToScreen(b.x, b.y - (b.height or 2 * b.radius) / 2) "
                                   "top = math.min(top, y) end end "
                                   "for _, r in ipairs(host.mockScreen) do "
                                   "if r.name == 'PLATE' and r.y < host.screenHeight / 2 and "
                                   "r.y + r.h > top - 40 then "
                                   "return string.format('a plate ends at %d, the level starts at %d', "
                                   "r.y + r.h, top) end end return 'clear'"))
                        << where;
                }
}

TEST_F(SampleScriptsTest, AWindowSmallerThanTheMenusAreLaidOutForIsMadeBigEnough)
{
    play("run(nil, 1)");
    struct Case
    {
        const char* window;
        const char* asked; // the size the game asks the window for, or "none"
    };
    const Case cases[] = {
        {"640, 480", "none"},      {"400, 300", "none"},    {"320, 240", "400 300"},
        {"1024, 200", "1024 300"}, {"399, 600", "400 600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.asked, eval(std::string("host.mockResolution = nil host.resolutionChanged(") + c.window +
                                ") return host.mockResolution or 'none'"))
            << c.window;
}

TEST_F(SampleScriptsTest, APressHeldFromTheNotReadyMomentStartsThePullOnceTheSlingIsReady)
{
    // Level 1, a shot straight down beside the sling (at rest within 45
    // frames), then a press held for two seconds while it moves 40 pixels
    // back from the pouch at (120, 422), and let go there.
    struct Case
    {
        const char* what;
        const char* hold;      // x1, y1, x2, y2, frames
        const char* shotsLeft; // of 4, after both
    };
    const Case cases[] = {
        {"held on the pouch", "120, 422, 80, 422, 120", "2"},
        {"let go before the sling was ready", "120, 422, 80, 422, 10", "3"},
        {"held, but pressed away from the pouch", "400, 300, 80, 422, 120", "3"},
    };
    for (const Case& c : cases)
    {
        play(std::string("run(nil, 400, { {400, 276}, {244, 228}, { wait = 30 }, { drag = { 120, 422, 120, 382 } },"
                         " { wait = 3 }, { hold = { ") +
             c.hold + " } }, { wait = 60 } })");
        EXPECT_EQ(c.shotsLeft, eval("return host.game.level.shotsLeft")) << c.what;
        EXPECT_EQ("false", eval("return host.game.level.pulling == true")) << c.what;
    }
    // Two seconds into the held press: pulling, and the sign went with the
    // start of the pull.
    play("run(nil, 52 + 110, { {400, 276}, {244, 228}, { wait = 30 }, { drag = { 120, 422, 120, 382 } }, { wait = 3 },"
         " { hold = { 120, 422, 120, 422, 120 } } })");
    EXPECT_EQ("true", eval("return host.game.level.pulling and host.game.level.slingSign == nil"));
    EXPECT_EQ("true", eval("return (host.mockTexts.HINT_NOT_READY or 0) > 0"));
}

TEST_F(SampleScriptsTest, TheVolumeStepsAreThreeDecibelsApartDownToSilenceAndShownAsTheirShare)
{
    // The master volume loses 10 dB for each tenth below 1. A volume of an
    // older file (tenths) or of the engine's volume keys is taken as the
    // nearest step, anything above silence as the first one at least.
    play("run(nil, 1) host.showScreen('settings')");
    struct Case
    {
        const char* volume;
        const char* shown;
        const char* down; // the volume after "-", then after "+" from the same start
        const char* up;
    };
    const Case cases[] = {
        {"1", "100%", "0.97", "1.00"},  {"0.97", "90%", "0.94", "1.00"}, {"0.9", "70%", "0.88", "0.94"},
        {"0.5", "10%", "0.00", "0.76"}, {"0.73", "10%", "0.00", "0.76"}, {"0", "0%", "0.00", "0.73"},
    };
    ASSERT_EQ("nil", eval("function shown() host.ui.drawn = {} host.update(1 / 60, 1 / 60) "
                          "for _, line in ipairs(host.ui.drawn) do "
                          "if line.text:match('^%d+%%$') then return line.text end end return 'nothing' end"));
    for (const Case& c : cases)
    {
        const std::string from = std::string("host.settings.volume = ") + c.volume + " ";
        EXPECT_EQ(c.shown, eval(from + "return shown()")) << c.volume;
        EXPECT_EQ(c.down, eval(from + "host.stepVolume(-1) return string.format('%.2f', host.settings.volume)"))
            << c.volume;
        EXPECT_EQ(c.up, eval(from + "host.stepVolume(1) return string.format('%.2f', host.settings.volume)"))
            << c.volume;
    }
    // All the way down from full: 3 dB a step, each shown 10% lower, the
    // last one silent, and no lower.
    EXPECT_EQ("100%:0 90%:-3 80%:-6 70%:-9 60%:-12 50%:-15 40%:-18 30%:-21 20%:-24 10%:-27 0%:silent 0%:silent",
              eval("host.settings.volume = 1 local out = {} for i = 1, 12 do local v = host.settings.volume "
                   "table.insert(out, shown() .. ':' .. (v > 0 and string.format('%d', math.floor((v - 1) * 100 "
                   "+ 0.5)) or 'silent')) host.stepVolume(-1) end return table.concat(out, ' ')"));
    EXPECT_EQ("true", eval("return host.mockCalls['save settings.lua'] >= 12"));
}

TEST_F(SampleScriptsTest, EscapeGoesBackAndEnterConfirmsTheQuestionOnEveryScreen)
{
    // From the title; in level 1 the pouch rests at (120, 422) on 800 x 600;
    // a panel's answers are found by their texts.
    const std::string toLevel = "{400, 276}, {244, 228}, { wait = 30 }, ";
    const std::string pull = "{ drag = { 120, 422, 80, 422 } }, { wait = 3 }, ";
    const std::string lose = "{ call = function(h) h.finishLevel(false) end }, { wait = 2 }, ";
    struct Case
    {
        const char* what;
        std::string walk;
        const char* after; // screen, paused, quit, asking to quit, shots left
    };
    const Case cases[] = {
        {"paused: the sling does not answer", toLevel + "{ key = 'ESCAPE' }, { wait = 60 }, " + pull,
         "play paused stays - 4"},
        {"resumed by its button", toLevel + "{ key = 'ESCAPE' }, { button = 'PAUSE_RESUME' }, " + pull,
         "play - stays - 3"},
        {"resumed by Escape", toLevel + "{ key = 'ESCAPE' }, { wait = 2 }, { key = 'ESCAPE' }, " + pull,
         "play - stays - 3"},
        {"left by its menu button", toLevel + "{ key = 'ESCAPE' }, { button = 'PAUSE_MENU' }, ", "levels - stays - -"},
        {"Escape on the title asks", "{ key = 'ESCAPE' }, { wait = 2 }, ", "title - stays asking -"},
        {"Escape again takes it back", "{ key = 'ESCAPE' }, { wait = 2 }, { key = 'ESCAPE' }, ", "title - stays - -"},
        {"the question answered by quitting", "{ key = 'ESCAPE' }, { button = 'MENU_QUIT' }, ",
         "title - quits asking -"},
        {"the question answered by staying, then Play", "{ key = 'ESCAPE' }, { button = 'QUIT_STAY' }, {400, 276}, ",
         "levels - stays - -"},
        // Enter clicks the question's Quit; Escape is its way back.
        {"the question answered by Enter", "{ key = 'ESCAPE' }, { wait = 2 }, { key = 'RETURN' }, ",
         "title - quits asking -"},
        {"Enter on the title without the question", "{ key = 'RETURN' }, { wait = 2 }, ", "title - stays - -"},
        {"Enter in a level", toLevel + "{ key = 'RETURN' }, { wait = 2 }, ", "play - stays - 4"},
        // A result panel: Escape goes where its Menu button goes.
        {"Escape on a result panel", toLevel + lose + "{ key = 'ESCAPE' }, { wait = 2 }, ", "levels - stays - -"},
        {"the result's Menu button", toLevel + lose + "{ button = 'RESULT_MENU' }, { wait = 2 }, ",
         "levels - stays - -"},
    };
    for (const Case& c : cases)
    {
        play("run(nil, 200, { " + c.walk + "})");
        EXPECT_EQ(c.after, eval("local l = host.game.level return string.format('%s %s %s %s %s', host.game.screen, "
                                "l and l.paused and 'paused' or '-', host.mockExited and 'quits' or 'stays', "
                                "host.game.askingToQuit and 'asking' or '-', l and l.shotsLeft or '-')"))
            << c.what;
    }
    // While paused the level's time and its world stand still.
    play("run(nil, 200, { " + toLevel + "{ key = 'ESCAPE' } })");
    EXPECT_EQ("true false", eval("return tostring(host.game.level.time < 1) .. ' ' .. "
                                 "tostring(host.mockPhysicsEnabled)"));
}

TEST_F(SampleScriptsTest, ALevelEndsABeatAfterItsLastTargetWhileItsShotIsStillInTheAir)
{
    // A high lob from level 1's sling, and every target broken by the world
    // soon after: the result comes a second after, with the ball still up.
    play("run(nil, 300, { {400, 276}, {244, 228}, { wait = 30 }, { call = function(h) h.launch(10, -30) end },"
         " { wait = 10 }, { call = function(h) for _, name in ipairs(h.game.level.targets) do "
         "h.deadBlocks[name] = h.objects.world[name] end end } })");
    EXPECT_EQ("true", eval("return host.game.level.cleared"));
    const std::string frames = eval("local launched, result for _, s in ipairs(host.mockStates) do "
                                    "local frame, state = s:match('(%d+) (%a+)') "
                                    "if state == 'flying' then launched = tonumber(frame) end "
                                    "if state == 'result' then result = tonumber(frame) end end "
                                    "return launched and result and result - launched - 11 or "
                                    "table.concat(host.mockStates, ', ')");
    EXPECT_LE(59, std::atoi(frames.c_str())) << frames;
    EXPECT_GE(62, std::atoi(frames.c_str())) << frames;
    EXPECT_EQ("flying", eval("return host.mockStates[#host.mockStates - 1]:match('%a+$')"));
}

// The menus' sparks rise over the menus, drawn by the engine after the
// frame; under the title's question they are drawn first, so that they stay
// behind its panel and buttons.
TEST_F(SampleScriptsTest, TheQuitQuestionStandsOverTheMenuSparks)
{
    play("run(nil, 1)");
    struct Case
    {
        const char* what;
        const char* asking;
        const char* order; // where the sparks are drawn, against the panel
    };
    const Case cases[] = {
        {"the title", "false", "after the frame"},
        {"the question", "true", "before PANEL"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ("nil", eval(std::string("host.showScreen('title') host.game.askingToQuit = ") + c.asking +
                              " host.mockDraws = {} host.update(1 / 60, 1 / 60)"));
        EXPECT_EQ(c.order, eval("for _, name in ipairs(host.mockDraws) do "
                                "if name == 'drawMenuParticlesInAdvance' then return 'before PANEL' end "
                                "if name == 'PANEL' then return 'after PANEL' end end return 'after the frame'"))
            << c.what;
    }
}

} // namespace
