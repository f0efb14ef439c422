// The scripts' drawing entries on the recording device: the clear colour, the
// raw render-state entry, the outlines, and what the rectangle, box, text,
// aiming-dot, trail and clipped-text entries hand their parts (whose rules
// are tested in tests/common/scene and tests/common/text).
#include "BoxPieces.h"
#include "SceneFixture.h"

#include "scene/FlightTrails.h"

#include <lua/LuaException.h>

#include <cmath>
#include <functional>

namespace
{

class DrawingTest : public test::SceneTest
{
protected:
    // SceneTest::SetUp must run before startScene, and the sheet and font are loaded into the
    // started scene. clearCalls comes last, so each test sees only the calls its own scripts make.
    void SetUp() override
    {
        SceneTest::SetUp();
        startScene();
        std::vector<test::SpriteRecord> sprites = test::boxPieces();
        // The aiming-dot cases expect each dot one pixel left of and above its world point, as in
        // 10 * 20 - 1, which matches the last two fields here.
        sprites.push_back({"PARTICLE_SLINGDOT", 10, 10, 2, 2, 1, 1});
        loadSheet("box.spr", sprites);
        // Every character 10 pixels wide, the zero width space none.
        std::vector<test::GlyphRecord> glyphs;
        // These are the line feed, space, hyphen and two accented letters. 'ab cd' is therefore 50
        // pixels wide, which the clipText case depends on.
        for (uint16_t code : {10, 32, 45, 0xE9, 0xF6})
            glyphs.push_back({code, 0, 0, 10, 12, 10});
        for (uint16_t code = 'a'; code <= 'z'; ++code)
            glyphs.push_back({code, 0, 0, 10, 12, 10});
        glyphs.push_back({0x200B, 0, 0, 0, 12, 10});
        loadFont("FONT_BASIC.fnt", glyphs);
        resources().useFont("FONT_BASIC");
        screen->clearCalls();
    }

    // This is the device's live render state. Tests write its fields directly to show which fields
    // an entry leaves alone.
    gr::RenderState& state() { return screen->getRenderState(); }
};

TEST_F(DrawingTest, TheClearColourIsClampedAndTruncated)
{
    eval("setBGColor(300, -5, 12.7)");
    // Each component is clamped to 0..255 and then truncated: 300 becomes FF, -5 becomes 00 and
    // 12.7 becomes 0C. They are packed as 0x00RRGGBB.
    EXPECT_EQ(host->getClearColour(), 0x00FF000Cu);
}

TEST_F(DrawingTest, SetRenderStateTakesItsArgumentsInGroups)
{
    // These are set before the call so that the five-argument form can be shown to leave the
    // origin and the alpha as they were.
    state().originX = 7;
    state().alpha = 0.5f;
    eval("setRenderState(10, 20, 2, 3, 0.5)");
    EXPECT_FLOAT_EQ(state().translationX, 10);
    EXPECT_FLOAT_EQ(state().translationY, 20);
    EXPECT_FLOAT_EQ(state().scaleX, 2);
    EXPECT_FLOAT_EQ(state().scaleY, 3);
    EXPECT_FLOAT_EQ(state().angle, 0.5f);
    // The angle is also stored as its sine in rotation[1], so a change of angle must refresh both.
    EXPECT_FLOAT_EQ(state().rotation[1], std::sin(0.5f));
    EXPECT_FLOAT_EQ(state().originX, 7);
    EXPECT_FLOAT_EQ(state().alpha, 0.5f);
    // A sixth argument alone is ignored; the eighth sets the alpha.
    eval("setRenderState(0, 0, 1, 1, 0, 99)");
    EXPECT_FLOAT_EQ(state().originX, 7);
    // With eight arguments, the sixth and seventh are the origin and the eighth is the alpha.
    eval("setRenderState(0, 0, 1, 1, 0, 3, 4, 0.25)");
    EXPECT_FLOAT_EQ(state().originX, 3);
    EXPECT_FLOAT_EQ(state().originY, 4);
    EXPECT_FLOAT_EQ(state().alpha, 0.25f);
}

TEST_F(DrawingTest, RectangleOutlinesAreFourLines)
{
    // The third and fourth arguments are the far corner, not a size. The colour follows as red,
    // green, blue, alpha: 255, 128, 0, 255 packs to 0xFFFF8000.
    eval("drawRectLines(1, 2, 30, 40, 2, 255, 128, 0, 255)");
    std::vector<test::DrawCall> lines = screen->callsOf("drawLine");
    ASSERT_EQ(lines.size(), 4u);
    // Each recorded line keeps its second end point in width and height. The lines come in the
    // order top, left, bottom, right.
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

TEST_F(DrawingTest, TheRectangleBoxTextAimingTrailAndClipEntriesReachTheirParts)
{
    // This global drawLine records each call in the calls string. The clipped-text cases use it as
    // each line's draw method, so their output can be read back from Lua.
    eval("calls = '' function drawLine(self, x, y, sx, sy, angle) "
         "calls = calls .. self.text .. '@' .. x .. ',' .. y .. ' ' .. sx .. ',' .. sy .. ' ' .. angle .. ' ' end");
    // These globals are read by the aiming dots: the rubber band's position, the scope animation,
    // the physics-to-world scale of 20, and which body is the shot.
    eval("rubberBandPos = {x = 10, y = 5} g_sling_scope_animation = 0 physicsToWorld = 20 "
         "currentProjectileName = 'shot'");
    addBody("shot", 0, 0);
    struct Case
    {
        const char* what;
        const char* code;
        std::function<void()> check;
    };
    // The mass is read from the body itself, so the expected dot position uses the value the entry
    // sees.
    const float mass = host->findObject("shot")->body->GetMass();
    const Case cases[] = {
        {"a rectangle, its state kept",
         "setRenderState(5, 5, 1, 1, 1) drawRect(1, 0.5, 0, 0.5, 10.7, 20.2, 50.5, 40, true)",
         [&]()
         {
             std::vector<test::DrawCall> fills = screen->callsOf("fillRect");
             ASSERT_EQ(fills.size(), 1u);
             // The arguments run red, green, blue, alpha: 1, 0.5, 0, 0.5. The colour is
             // 0x7FFF7F00, since 0.5 x 255 truncates to 7F.
             EXPECT_EQ(fills[0].colour, 0x7FFF7F00u);
             EXPECT_EQ(fills[0].x, 10);
             EXPECT_EQ(fills[0].y, 20);
             // The size is the far corner minus the start, truncated: 50.5 - 10.7 = 39.8 gives 39,
             // and 40 - 20.2 = 19.8 gives 19. The start is truncated too: 10.7 gives 10.
             EXPECT_EQ(fills[0].width, 39);
             EXPECT_EQ(fills[0].height, 19);
             // With true as the last argument, the angle from setRenderState is drawn with. With
             // false it is reset to 0.
             EXPECT_FLOAT_EQ(fills[0].state.angle, 1);
         }},
        {"a rectangle, its state reset", "setRenderState(5, 5, 1, 1, 1) drawRect(0, 0, 1, 1, 0, 0, 10, 10, false)",
         [&]()
         {
             ASSERT_EQ(screen->callsOf("fillRect").size(), 1u);
             EXPECT_FLOAT_EQ(screen->callsOf("fillRect")[0].state.angle, 0);
         }},
        {"every piece of a box is read",
         "drawBoxNative({topLeft = 'tl', topMiddle = 'tm', topRight = 'tr', "
         "left = 'l', right = 'r', bottomLeft = 'bl', bottomMiddle = 'bm', "
         "bottomRight = 'br', center = 'mid'}, 200, 100, 50, 30, 'RIGHT', 'BOTTOM')",
         [&]()
         {
             std::vector<test::DrawCall> draws = screen->imageDraws();
             ASSERT_EQ(draws.size(), 9u);
             // Anchored RIGHT and BOTTOM, the box is moved back by its own size: 200 - 50 = 150
             // and 100 - 30 = 70.
             EXPECT_EQ(draws[8].x, 150);
             EXPECT_EQ(draws[8].y, 70);
             EXPECT_EQ(draws[8].width, 50);
             EXPECT_EQ(draws[8].height, 30);
         }},
        {"a box's colour table, missing components 1",
         "drawBoxNative({center = 'mid'}, 10, 10, 20, 20, 'LEFT', 'TOP', {red = 0, alpha = 0.5})",
         [&]()
         {
             ASSERT_EQ(screen->callsOf("fillRect").size(), 1u);
             // A colour table fills the box instead of drawing its pieces. Components it lacks
             // count as 1, so green and blue are FF and an alpha of 0.5 gives 7F.
             EXPECT_EQ(screen->callsOf("fillRect")[0].colour, 0x7F00FFFFu);
             EXPECT_TRUE(screen->imageDraws().empty());
         }},
        {"a box's colour that is not a table", "drawBoxNative({center = 'mid'}, 10, 10, 20, 20, 'LEFT', 'TOP', 5)",
         [&]()
         {
             // A colour that is not a table is ignored, and the centre piece is drawn as an image.
             EXPECT_TRUE(screen->callsOf("fillRect").empty());
             EXPECT_EQ(screen->imageDraws().size(), 1u);
         }},
        {"every key of a plain text and every argument",
         "drawUITextNative({visible = true, x = 20, y = 30, scaleX = 2, scaleY = 0.5, font = 'FONT_BASIC', "
         "text = 'ab', group = 'g', hanchor = 'RIGHT', vanchor = 'BASELINE', floorCoordinates = true, "
         "rotationPivotX = 3, rotationPivotY = 4, alpha = 0.5}, 5, 6, 1, 3, 0.25, 2)",
         [&]()
         {
             std::vector<test::DrawCall> glyphs = screen->imageDraws();
             ASSERT_EQ(glyphs.size(), 2u);
             // floor((20 x 2 + 5) / 4) - 20 and floor((30 x 2 + 6) / 3) - 10.
             EXPECT_FLOAT_EQ(glyphs[0].x, 11 - 20);
             EXPECT_FLOAT_EQ(glyphs[0].y, 22 - 10);
             EXPECT_FLOAT_EQ(glyphs[0].state.scaleX, 4);
             EXPECT_FLOAT_EQ(glyphs[0].state.scaleY, 3);
             EXPECT_FLOAT_EQ(glyphs[0].state.angle, 0.25f);
             EXPECT_FLOAT_EQ(glyphs[0].state.originY, 4);
             // This value comes from the text's rotationPivotY.
             EXPECT_FLOAT_EQ(glyphs[0].state.alpha, 0.5f);
             // The text's alpha reaches only its glyphs' state. The device's own state keeps an
             // alpha of 1.
             EXPECT_FLOAT_EQ(state().alpha, 1);
         }},
        {"the scales are read from the fifth argument on",
         "drawUITextNative({visible = true, x = 20, y = 30, scaleX = 1, scaleY = 1, text = 'ab', group = 'g'}, 0, 0, "
         "4)",
         [&]()
         {
             ASSERT_EQ(screen->imageDraws().size(), 2u);
             // A fourth argument alone does not touch the scale, and the text stays at its own x
             // of 20.
             EXPECT_FLOAT_EQ(screen->imageDraws()[0].state.scaleX, 1);
             EXPECT_FLOAT_EQ(screen->imageDraws()[0].x, 20);
         }},
        {"an invisible text", "drawUITextNative({visible = false, scaleX = 1, scaleY = 1, text = 'ab'}, 0, 0)",
         [&]() { EXPECT_TRUE(screen->calls.empty()); }},
        {"the lines of a clipped text draw themselves",
         "drawUITextNative({visible = true, clipped = true, scaleX = 2, scaleY = 1, x = 3, y = 0, lines = {"
         "{x = 0, y = 0, text = 'ab', group = 'g', draw = drawLine}, "
         "{x = 0, y = 5000, text = 'cd', group = 'g', draw = drawLine}, "
         "{x = 0, y = 0, text = 'ef', group = 'g', hanchor = 'LEFT', vanchor = 'BOTTOM', draw = drawLine}}}, 10, 0, 1, "
         "1, 0.5)",
         [&]()
         {
             EXPECT_EQ(eval("return calls"), "ab@13,0 2,1 0.5 ef@13,0 2,1 0.5 ");
             EXPECT_TRUE(screen->calls.empty());
         }},
        {"each line is read when it is reached",
         "local lines = {} lines[1] = {x = 0, y = 0, text = 'ab', group = 'g', "
         "draw = function(self, ...) drawLine(self, ...) lines[2] = nil end} "
         "lines[2] = {x = 0, y = 0, text = 'cd', group = 'g', draw = drawLine} "
         "drawUITextNative({visible = true, clipped = true, scaleX = 1, scaleY = 1, x = 0, y = 0, lines = lines}, 0, "
         "0)",
         [&]() { EXPECT_EQ(eval("return calls"), "ab@0,0 1,1 0 "); }},
        {"the aiming dots start at the rubber band", "setRenderState(30, 40, 2, 2) drawSlingScopeNative(30, 0, 0)",
         [&]()
         {
             // The dots start from the rubber band times physicsToWorld. The render state set
             // before the call is still in place afterwards.
             std::vector<test::DrawCall> dots = screen->imageDraws();
             ASSERT_EQ(dots.size(), 15u);
             EXPECT_FLOAT_EQ(dots[0].x, 10 * 20 - 1);
             EXPECT_FLOAT_EQ(dots[0].y, 5 * 20 - 1);
             EXPECT_FLOAT_EQ(state().translationX, 30);
         }},
        {"the aiming dots read the shot's mass, the gravity and the fastest step",
         "setWorldGravity(0, 18) setMaxTranslation(0.5) g_sling_scope_animation = 0.5 "
         "drawSlingScopeNative(60, 0, 90) setWorldGravity(0, 20) setMaxTranslation(2) g_sling_scope_animation = 0",
         [&]()
         {
             // The script puts back the gravity, the step and the animation it changed, so the
             // cases after it start from the fixture's values.
             std::vector<test::DrawCall> dots = screen->imageDraws();
             ASSERT_EQ(dots.size(), 15u);
             // The first dot 0.1 s along: 3 steps of 0.5, gravity and the pull over the mass.
             const float y = 5 + (18.0f / 900 + 90.0f / 900 / mass) * (3 + 9) / 2;
             // The one-pixel sprite shift is undone and the result is multiplied by the dot's
             // scale, giving the world point. Three steps of 0.5 move x by 1.5.
             EXPECT_NEAR((dots[0].x + 1) * dots[0].state.scaleX, (10 + 1.5f) * 20, 1e-2);
             EXPECT_NEAR((dots[0].y + 1) * dots[0].state.scaleY, y * 20, 1e-2);
         }},
        {"the trail entries",
         "addToTrajectory(0, 1, 2) addPuffToTrajectory(1, 5, 6) startNewTrajectory() "
         "addToTrajectory(0, 7, 8)",
         [&]()
         {
             EXPECT_EQ(host->getTrails().getTrail(0).size(), 1);
             EXPECT_EQ(host->getTrails().getPuffs(1).size(), 1);
             // After startNewTrajectory the base is 3, so index 0 lands on trail 3: a script's
             // index counts from the base.
             EXPECT_EQ(host->getTrails().getTrail(3).size(), 1);
             EXPECT_EQ(host->getTrails().getTrailBase(), 3);
         }},
        {"a clipped text's lines, measured with the current font", "clipText('none', 'ab cd', 45)",
         [&]()
         {
             EXPECT_EQ(eval("local s = '' for _, l in ipairs(clippedText.lines) do s = s .. l .. '|' end return s"),
                       "ab|cd|");
             // At 10 pixels per character, 'ab cd' is 50 wide, which is more than 45. It breaks at
             // the space into 'ab' and 'cd', and the widest line is 20.
             EXPECT_EQ(eval("return clippedText.widestLine"), "20");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty record, an empty calls string and a default render state.
        // This reset must come before the case's code runs.
        eval("calls = ''");
        screen->clearCalls();
        gr::RenderState::restoreDefaults(state());
        eval(c.code);
        c.check();
    }
    // The anchors of a box are names.
    EXPECT_THROW(eval("drawBoxNative({}, 0, 0, 1, 1, 5, 'TOP')"), lua::LuaException);
}

} // namespace
