// The scripts' drawing entries on the recording device: the clear colour, the
// raw render-state entry, rectangles and lines, nine-part boxes, texts and
// their visibility, the aiming dots, the trails and the line breaker.
#include "SceneFixture.h"

#include "scene/FlightTrails.h"

#include <lua/LuaException.h>

#include <cmath>

namespace
{

class DrawingTest : public test::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        startScene();
        loadSheet("box.spr", {{"tl", 0, 0, 4, 4, 0, 0},
                              {"tm", 4, 0, 1, 4, 0, 0},
                              {"tr", 5, 0, 4, 4, 0, 0},
                              {"l", 0, 4, 4, 1, 0, 0},
                              {"r", 5, 4, 4, 1, 0, 0},
                              {"bl", 0, 5, 4, 4, 0, 0},
                              {"bm", 4, 5, 1, 4, 0, 0},
                              {"br", 5, 5, 4, 4, 0, 0},
                              {"mid", 4, 4, 1, 1, 0, 0},
                              {"PARTICLE_SLINGDOT", 10, 10, 2, 2, 1, 1}});
        // Every character 10 pixels wide, the zero width space none.
        std::vector<test::GlyphRecord> glyphs;
        for (uint16_t code : {10, 32, 45, 0xE9, 0xF6})
            glyphs.push_back({code, 0, 0, 10, 12, 10});
        for (uint16_t code = 'a'; code <= 'z'; ++code)
            glyphs.push_back({code, 0, 0, 10, 12, 10});
        glyphs.push_back({0x200B, 0, 0, 0, 12, 10});
        loadFont("FONT_BASIC.fnt", glyphs);
        resources().useFont("FONT_BASIC");
        screen->clearCalls();
    }

    gr::RenderState& state() { return screen->getRenderState(); }
};

TEST_F(DrawingTest, TheClearColourIsClampedAndTruncated)
{
    eval("setBGColor(300, -5, 12.7)");
    EXPECT_EQ(host->getClearColour(), 0x00FF000Cu);
}

TEST_F(DrawingTest, SetRenderStateTakesItsArgumentsInGroups)
{
    state().originX = 7;
    state().alpha = 0.5f;
    eval("setRenderState(10, 20, 2, 3, 0.5)");
    EXPECT_FLOAT_EQ(state().translationX, 10);
    EXPECT_FLOAT_EQ(state().translationY, 20);
    EXPECT_FLOAT_EQ(state().scaleX, 2);
    EXPECT_FLOAT_EQ(state().scaleY, 3);
    EXPECT_FLOAT_EQ(state().angle, 0.5f);
    EXPECT_FLOAT_EQ(state().rotation[1], std::sin(0.5f));
    EXPECT_FLOAT_EQ(state().originX, 7);
    EXPECT_FLOAT_EQ(state().alpha, 0.5f);
    // A sixth argument alone is ignored; the eighth sets the alpha.
    eval("setRenderState(0, 0, 1, 1, 0, 99)");
    EXPECT_FLOAT_EQ(state().originX, 7);
    eval("setRenderState(0, 0, 1, 1, 0, 3, 4, 0.25)");
    EXPECT_FLOAT_EQ(state().originX, 3);
    EXPECT_FLOAT_EQ(state().originY, 4);
    EXPECT_FLOAT_EQ(state().alpha, 0.25f);
}

TEST_F(DrawingTest, RectanglesResetTheStateUnlessAskedToKeepIt)
{
    eval("setRenderState(5, 5, 1, 1, 1) drawRect(1, 0.5, 0, 0.5, 10.7, 20.2, 50.5, 40, false)");
    eval("setRenderState(5, 5, 1, 1, 1) drawRect(0, 0, 1, 1, 0, 0, 10, 10, true)");
    std::vector<test::DrawCall> fills = screen->callsOf("fillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].colour, 0x7FFF7F00u);
    EXPECT_EQ(fills[0].x, 10);
    EXPECT_EQ(fills[0].y, 20);
    EXPECT_EQ(fills[0].width, 39);
    EXPECT_EQ(fills[0].height, 19);
    EXPECT_FLOAT_EQ(fills[0].state.angle, 0);
    EXPECT_FLOAT_EQ(fills[0].state.translationX, 0);
    EXPECT_FLOAT_EQ(fills[1].state.angle, 1);
    EXPECT_FLOAT_EQ(fills[1].state.translationX, 5);
    EXPECT_EQ(fills[1].colour, 0xFF0000FFu);
}

TEST_F(DrawingTest, RectangleOutlinesAreFourLines)
{
    eval("drawRectLines(1, 2, 30, 40, 2, 255, 128, 0, 255)");
    std::vector<test::DrawCall> lines = screen->callsOf("drawLine");
    ASSERT_EQ(lines.size(), 4u);
    const float expected[4][4] = {{1, 2, 30, 2}, {1, 2, 1, 40}, {1, 40, 30, 40}, {30, 2, 30, 40}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lines[i].x, expected[i][0]);
        EXPECT_EQ(lines[i].y, expected[i][1]);
        EXPECT_EQ(lines[i].width, expected[i][2]);
        EXPECT_EQ(lines[i].height, expected[i][3]);
        EXPECT_EQ(lines[i].colour, 0xFFFF8000u);
    }
}

TEST_F(DrawingTest, ABoxAnchoredRightAndBottomEndsAtItsPoint)
{
    eval("drawBoxNative({topLeft = 'tl', topMiddle = 'tm', topRight = 'tr', left = 'l', right = 'r', "
         "bottomLeft = 'bl', bottomMiddle = 'bm', bottomRight = 'br', center = 'mid'}, 200, 100, 50, 30, "
         "'RIGHT', 'BOTTOM')");
    std::vector<test::DrawCall> draws = screen->imageDraws();
    ASSERT_EQ(draws.size(), 9u);
    // Edges, corners, then the centre, stretched over the box.
    EXPECT_EQ(draws[0].x, 150);
    EXPECT_EQ(draws[0].y, 66);
    EXPECT_EQ(draws[0].width, 50);
    EXPECT_EQ(draws[4].x, 146);
    EXPECT_EQ(draws[4].y, 66);
    EXPECT_EQ(draws[7].x, 200);
    EXPECT_EQ(draws[7].y, 100);
    EXPECT_EQ(draws[8].x, 150);
    EXPECT_EQ(draws[8].y, 70);
    EXPECT_EQ(draws[8].width, 50);
    EXPECT_EQ(draws[8].height, 30);

    // A colour table fills the centre instead; below the screen nothing is drawn.
    screen->clearCalls();
    eval("drawBoxNative({center = 'mid'}, 10, 10, 20, 20, 'LEFT', 'TOP', {red = 0, alpha = 0.5})");
    ASSERT_EQ(screen->callsOf("fillRect").size(), 1u);
    EXPECT_EQ(screen->callsOf("fillRect")[0].colour, 0x7F00FFFFu);
    EXPECT_EQ(screen->callsOf("fillRect")[0].width, 19);
    EXPECT_TRUE(screen->imageDraws().empty());
    screen->clearCalls();
    eval("drawBoxNative({center = 'mid'}, 10, 5000, 20, 20, 'LEFT', 'TOP')");
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_THROW(eval("drawBoxNative({}, 0, 0, 1, 1, 5, 'TOP')"), lua::LuaException);
}

TEST_F(DrawingTest, TextsDrawOnlyWhenVisibleAndOnScreen)
{
    eval("calls = 0 line = {x = 0, y = 0, text = 'ab', group = 'g', draw = function(self, x, y, sx) "
         "calls = calls + 1 lastX = x lastScale = sx end}");
    eval("far = {x = 0, y = 5000, text = 'ab', group = 'g', draw = line.draw}");
    eval("drawUITextNative({visible = false, clipped = true, scaleX = 1, scaleY = 1, x = 0, y = 0, lines = {line}}, 0, "
         "0)");
    EXPECT_EQ(eval("return calls"), "0");
    eval("drawUITextNative({visible = true, clipped = true, scaleX = 2, scaleY = 1, x = 3, y = 0, "
         "lines = {line, far}}, 10, 0)");
    EXPECT_EQ(eval("return calls"), "1");
    EXPECT_EQ(eval("return lastX"), "13");
    EXPECT_EQ(eval("return lastScale"), "2");

    eval("drawUITextNative({visible = true, scaleX = 1, scaleY = 1, x = 20, y = 30, text = 'ab', group = 'g', "
         "alpha = 0.5}, 0, 0)");
    std::vector<test::DrawCall> glyphs = screen->imageDraws();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].state.alpha, 0.5f);
    EXPECT_FLOAT_EQ(state().alpha, 1);

    // Without a scale there is nothing to draw (and nothing to divide by).
    screen->clearCalls();
    eval("drawUITextNative({visible = true, x = 20, y = 30, text = 'ab', group = 'g'}, 0, 0)");
    EXPECT_TRUE(screen->calls.empty());
    // The lines of a clipped text still draw themselves, at the scale they are given.
    eval("calls = 0 lastScale = nil");
    eval("drawUITextNative({visible = true, clipped = true, x = 3, y = 0, lines = {line}}, 10, 0)");
    EXPECT_EQ(eval("return calls"), "1");
    EXPECT_EQ(eval("return lastX"), "13");
    EXPECT_EQ(eval("return lastScale"), "0");
}

TEST_F(DrawingTest, TheAimingDotsLeaveTheRenderStateAsTheyFoundIt)
{
    eval("rubberBandPos = {x = 10, y = 5} g_sling_scope_animation = 0 physicsToWorld = 20 "
         "currentProjectileName = 'shot'");
    b2BodyDef still;
    GameLua::RenderObjectData* record = new GameLua::RenderObjectData;
    record->body = host->getScene().getWorld()->CreateBody(&still);
    record->table = lua::LuaTable(app->getLuaState());
    host->addObject("shot", record);
    eval("setRenderState(30, 40, 2, 2)");
    eval("drawSlingScopeNative(60, 0, 5)");
    std::vector<test::DrawCall> dots = screen->imageDraws();
    // t = 0, 0.2, ... below 3.
    ASSERT_EQ(dots.size(), 15u);
    EXPECT_FLOAT_EQ(dots[0].state.translationX, 30);
    EXPECT_FLOAT_EQ(dots[0].x, 10 * 20 - 1);
    EXPECT_NEAR(dots[14].state.scaleX, 2 * (1 - 2.8f / 3), 1e-5);
    for (const test::DrawCall& dot : dots)
        EXPECT_TRUE(std::isfinite(dot.y));
    EXPECT_FLOAT_EQ(state().translationX, 30);
    EXPECT_FLOAT_EQ(state().translationY, 40);
    EXPECT_FLOAT_EQ(state().scaleX, 2);
}

TEST_F(DrawingTest, TrailGroupsAlternateAndStrayTrailNumbersAreIgnored)
{
    eval("addToTrajectory(0, 1, 2) addToTrajectory(2, 3, 4) addPuffToTrajectory(1, 5, 6)");
    eval("addToTrajectory(6, 1, 1) addToTrajectory(-1, 1, 1) addPuffToTrajectory(1e30, 1, 1)");
    EXPECT_EQ(host->getTrails().getTrail(0).size(), 1);
    EXPECT_EQ(host->getTrails().getTrail(2).size(), 1);
    EXPECT_EQ(host->getTrails().getPuffs(1).size(), 1);
    eval("startNewTrajectory() addToTrajectory(0, 7, 8)");
    EXPECT_EQ(host->getTrails().getTrailBase(), 3);
    // In the second group a trail number is counted from the group's first list.
    eval("addToTrajectory(3, 1, 1) addToTrajectory(1e30, 1, 1) addPuffToTrajectory(1/0, 1, 1) "
         "addToTrajectory(2147483647, 1, 1) addPuffToTrajectory(-1/0, 1, 1)");
    for (int list = 0; list < 6; ++list)
        EXPECT_EQ(host->getTrails().getPuffs(list).size(), list == 1 ? 1 : 0) << list;
    EXPECT_EQ(host->getTrails().getTrail(3).size(), 1);
    EXPECT_EQ(host->getTrails().getTrail(5).size(), 0);
    EXPECT_EQ(host->getTrails().getTrail(0).size(), 1);
    EXPECT_EQ(host->getTrails().getTrailNames(1).size(), 4);
    eval("startNewTrajectory()");
    EXPECT_EQ(host->getTrails().getTrailBase(), 0);
    EXPECT_EQ(host->getTrails().getTrail(0).size(), 0);
    EXPECT_EQ(host->getTrails().getPuffs(1).size(), 0);
    EXPECT_EQ(host->getTrails().getTrail(3).size(), 1);
    EXPECT_EQ(host->getTrails().getTrailNames(0)[3], "PROJECTILE_SPECIAL");
}

TEST_F(DrawingTest, ClipTextBreaksWholeCharactersIntoLinesThatFit)
{
    struct Case
    {
        const char* text;
        int width;
        const char* lines;
        int widest;
    };
    const Case cases[] = {
        {"abcdefghij", 35, "abc|def|ghi|j|", 30},
        {"ab cd", 100, "ab cd|", 50},
        {"ab cd", 45, "ab|cd|", 20},
        {"ab\\ncd", 1000, "ab|cd|", 20},
        {"ab\\n\\ncd", 1000, "ab||cd|", 20},
        {"ab-cd", 35, "ab-|cd|", 30},
        {"ab\\226\\128\\139cd", 35, "ab|cd|", 20},
        {"h\\195\\169llo w\\195\\182rld", 70, "h\\195\\169llo|w\\195\\182rld|", 50},
        {"", 10, "", 0},
    };
    for (const Case& c : cases)
    {
        eval(std::string("clipText('none', \"") + c.text + "\", " + std::to_string(c.width) + ")");
        std::string expected;
        for (const char* p = c.lines; *p; ++p)
        {
            if (p[0] == '\\')
            {
                expected += static_cast<char>(std::stoi(std::string(p + 1, 3)));
                p += 3;
            }
            else
            {
                expected += *p;
            }
        }
        EXPECT_EQ(eval("local s = '' for _, l in ipairs(clippedText.lines) do s = s .. l .. '|' end return s"),
                  expected)
            << c.text;
        EXPECT_EQ(eval("return clippedText.widestLine"), std::to_string(c.widest)) << c.text;
    }
}

} // namespace
