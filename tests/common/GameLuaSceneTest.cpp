// The game world's scene on the recording device: the order of the body
// passes, the trails with their sprite names, scaled and far-layer bodies,
// and the particles last.
#include "SceneFixture.h"

#include "scene/Particles.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace
{

class SceneDrawTest : public test::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        startScene();
        // Each sprite its own column of the sheet, so that a draw names its sprite by its u.
        std::vector<test::SpriteRecord> sprites;
        const char* names[] = {"body", "TRAIL_WHITE_1", "TRAIL_WHITE_2", "TRAIL_WHITE_3", "PROJECTILE_SPECIAL", "dot"};
        for (int i = 0; i < 6; ++i)
            sprites.push_back({names[i], 8 * i, 0, 8, 8, 4, 4});
        loadSheet("scene.spr", sprites);
        eval("particleTable = {particles = {p = {lifeTime = 9, minScaleBegin = 1, maxScaleBegin = 1, "
             "sprites = {'dot'}, randomizeBirthPosition = false, emitter_box = {}}}}");
        screen->clearCalls();
    }

    // A body at drawing x (physics x times 20) of the kind asked.
    GameLua::RenderObjectData* body(const char* name, float x, bool dynamic, float zOrder)
    {
        b2BodyDef definition;
        definition.type = dynamic ? b2_dynamicBody : b2_staticBody;
        b2Body* made = host->getScene().getWorld()->CreateBody(&definition);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        made->CreateFixture(&circle, 1.0f);
        GameLua::RenderObjectData* record = new GameLua::RenderObjectData;
        record->body = made;
        record->name = name;
        record->sprite = resources().getSprite("body");
        record->zOrder = zOrder;
        record->x = x / 20;
        record->y = -1;
        record->table = lua::LuaTable(app->getLuaState());
        host->addObject(name, record);
        return record;
    }

    // The name of the sprite of a draw, from its first u.
    std::string spriteOf(const test::DrawCall& call)
    {
        const char* names[] = {"body", "TRAIL_WHITE_1", "TRAIL_WHITE_2", "TRAIL_WHITE_3", "PROJECTILE_SPECIAL", "dot"};
        const int column = static_cast<int>(std::lround(call.uv[0] * 64 / 8));
        return column >= 0 && column < 6 ? names[column] : "?";
    }
};

TEST_F(SceneDrawTest, BodiesTrailsAndParticlesAreDrawnInTheirPasses)
{
    body("static", 100, false, 1);
    body("moving", 200, true, 1);
    body("shot", 300, true, 1)->isProjectile = true;
    body("late", 400, true, 1)->lateDrawn = true;
    body("far", 500, true, 6);
    eval("addToTrajectory(0, 10, -10) addToTrajectory(0, 11, -10) addToTrajectory(0, 12, -10) "
         "addToTrajectory(0, 13, -10) addPuffToTrajectory(0, 14, -10)");
    host->getParticles()->emit(host->getParticles()->getIngame(), "p", 0, 1, 600, -10, 0, 0, 0, true);
    eval("drawGameNative()");
    std::string order;
    for (const test::DrawCall& call : screen->imageDraws())
    {
        const std::string sprite = spriteOf(call);
        order += sprite == "body" ? std::to_string(static_cast<int>(call.x + 4)) : sprite;
        order += " ";
    }
    // The projectile (300) and the late body (400) share one pass, which
    // walks the objects in the map's order, not in the order they were made.
    EXPECT_THAT(
        order,
        testing::AnyOf(
            "100 200 TRAIL_WHITE_1 TRAIL_WHITE_2 TRAIL_WHITE_3 TRAIL_WHITE_1 PROJECTILE_SPECIAL 300 400 500 dot ",
            "100 200 TRAIL_WHITE_1 TRAIL_WHITE_2 TRAIL_WHITE_3 TRAIL_WHITE_1 PROJECTILE_SPECIAL 400 300 500 dot "));
}

TEST_F(SceneDrawTest, ScaledAndFarLayerBodiesAndStaticProjectiles)
{
    GameLua::RenderObjectData* shot = body("shot", 300, true, 1);
    shot->isProjectile = true;
    shot->scaledDrawing = true;
    shot->drawingScales[0] = shot->drawingScales[1] = 2;
    GameLua::RenderObjectData* far = body("far", 500, true, 999);
    far->farLayer = true;
    // Static projectiles are left to the projectile pass; a zero scale draws nothing.
    body("still", 700, false, 1)->isProjectile = true;
    GameLua::RenderObjectData* flat = body("flat", 800, true, 1);
    flat->lateDrawn = true;
    flat->scaledDrawing = true;
    flat->drawingScales[0] = 0;
    eval("drawGameNative()");
    std::vector<test::DrawCall> draws = screen->imageDraws();
    ASSERT_EQ(draws.size(), 3u);
    // The scaled projectile at (20 x + translation) / 2 and the far body at 10 x, both at scale 2.
    std::vector<float> doubled;
    for (const test::DrawCall& call : draws)
    {
        if (call.state.scaleX == 2)
            doubled.push_back(call.x + 4);
    }
    std::sort(doubled.begin(), doubled.end());
    EXPECT_EQ(doubled, (std::vector<float>{150, 250}));
    EXPECT_FLOAT_EQ(screen->getRenderState().scaleX, 1);
}

} // namespace
