// The scene renderer's passes without a host: which bodies each step draws,
// in which order, under which transform of the view; the particles read the
// view too.
#include "scene/SceneRenderer.h"

#include "SceneParts.h"
#include "support/ParticleSystems.h"

#include "physics/PhysicsScene.h"
#include "scene/DrawnBody.h"
#include "scene/FlightTrails.h"
#include "scene/MaskedImage.h"
#include "scene/Particles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// One recording screen, view, masked image, set of flight trails and Particles are passed to the
// renderer. `bodies` is a reference to the physics scene's own list, so bodies created later in a
// test are seen by every draw call.
class SceneRendererTest : public ::testing::Test
{
protected:
    test::SceneParts parts;
    // The bodies' masses are the physics scene's; the renderer reads them only.
    PhysicsScene scene;
    lang::Ptr<MaskedImage> masked = new MaskedImage(parts.screen.get());
    FlightTrails trails;
    test::ParticleSystems definitions;
    Particles particles{&definitions, &parts.resources, &parts.view};
    SceneRenderer renderer{parts.screen.get(), &parts.resources, &parts.view, masked.get(), &trails, &particles};
    const SceneRenderer::Bodies& bodies = scene.getBodies();

    void SetUp() override
    {
        // One still "dot" of lifetime 9 at scale 1.
        ParticleSystemData dot = test::ParticleSystems::of(9, {"dot"});
        dot.minScaleBegin = dot.maxScaleBegin = 1;
        dot.minScaleEnd = dot.maxScaleEnd = 1;
        definitions.systems["p"] = dot;
    }

    // A circle at drawing x (physics x times 20), moving (with a mass) or still.
    DrawnBody* body(const char* name, float x, bool dynamic, float zOrder)
    {
        BodyDefinition definition;
        definition.name = name;
        definition.shape = BodyDefinition::CIRCLE;
        definition.density = dynamic ? 1.0f : 0.0f;
        definition.zOrder = zOrder;
        // createBody takes ownership of the DrawnBody it is given, and the cast recovers the
        // drawing fields of that same object.
        DrawnBody* record =
            static_cast<DrawnBody*>(scene.createBody(definition, std::unique_ptr<PhysicsBody>(new DrawnBody)));
        // Every body draws the sheet's column-0 sprite, "body", so drawnSprites tells bodies from
        // other draws by that name.
        record->sprite = parts.resources.getSprite("body");
        record->zOrder = zOrder;
        record->x = x / SceneRenderer::WORLD_TO_PIXELS;
        record->y = -1;
        return record;
    }
};

TEST_F(SceneRendererTest, EachPassDrawsItsBodiesInTheFrameOrder)
{
    body("far", 500, true, 6);
    body("shot", 300, true, 1)->isProjectile = true;
    body("moving", 200, true, 1);
    body("still", 100, false, 1);
    // A body without a sprite is in no pass.
    body("bare", 700, true, 1)->sprite = nullptr;
    trails.addDot(0, 10, -10);
    trails.addPuff(0, 14, -10);
    particles.emit(particles.getIngame(), "p", 0, 1, 600, -10, 0, 0, 0, true);
    renderer.drawGame(bodies);
    // Still bodies come first, then moving ones, then the trail's dot and puff, the projectile,
    // the body at zOrder 6, and the particles last. The body without a sprite does not appear.
    EXPECT_EQ("body@100 body@200 TRAIL_WHITE_1@10 PROJECTILE_SPECIAL@14 body@300 body@500 dot@600",
              parts.drawnSprites());
}

TEST_F(SceneRendererTest, TheStepsDrawThroughTheView)
{
    parts.view.setTopLeft(30, 40);
    // The view is placed at (30, 40) at half scale; the draws below must carry this transform.
    parts.view.setWorldScale(0.5f, 0.5f);
    body("moving", 200, true, 1);
    // A far-layer body is drawn in its own pass, whatever its zOrder.
    body("far", 400, true, 999)->farLayer = true;
    body("deep", 600, true, 6);
    renderer.drawGame(bodies);
    const std::vector<test::DrawCall> draws = parts.screen->imageDraws();
    ASSERT_EQ(3u, draws.size());
    // The moving body first; the far pass's two in the scene's own order.
    EXPECT_FLOAT_EQ(200, draws[0].x);
    const struct
    {
        float x, translationX, translationY, scale;
    } expected[] = {{200, -30, -40, 0.5f}, {200, -15, -20, 1.0f}, {600, -30, -40, 0.5f}};
    for (const test::DrawCall& draw : draws)
    {
        // Two draws share x 200, so the first draw is the moving body and any later draw at 200 is
        // the far one.
        const bool farCircle = &draw != &draws[0] && draw.x == 200;
        const auto& e = draw.x == 600 ? expected[2] : farCircle ? expected[1] : expected[0];
        SCOPED_TRACE(draw.x);
        EXPECT_FLOAT_EQ(e.translationX, draw.state.translationX);
        EXPECT_FLOAT_EQ(e.translationY, draw.state.translationY);
        EXPECT_FLOAT_EQ(e.scale, draw.state.scaleX);
        EXPECT_FLOAT_EQ(e.scale, draw.state.scaleY);
    }
}

TEST_F(SceneRendererTest, ScaledBodiesDrawAtTheirScaleAndLeaveTheViewAsItWas)
{
    parts.view.setTopLeft(10, 0);
    struct Case
    {
        const char* what;
        float scaleX;
        bool drawn;
    };
    const Case cases[] = {
        {"twice the size", 2, true}, {"scaled to nothing", 0, false}, {"a broken scale", 1.0f / 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        parts.screen->clearCalls();
        DrawnBody* late = body("late", 200, true, 1);
        late->lateDrawn = late->scaledDrawing = true;
        late->drawingScales[0] = c.scaleX;
        late->drawingScales[1] = 2;
        // placeView sets the view's transform; after drawProjectiles the state must be back at
        // translation -10 and scale 1.
        renderer.placeView();
        renderer.drawProjectiles(bodies);
        EXPECT_FLOAT_EQ(-10, parts.screen->getRenderState().translationX);
        EXPECT_FLOAT_EQ(1, parts.screen->getRenderState().scaleX);
        const std::vector<test::DrawCall> draws = parts.screen->imageDraws();
        ASSERT_EQ(c.drawn ? 1u : 0u, draws.size());
        if (c.drawn)
        {
            // The body is drawn with no translation: its x less the view's 10 is divided by its
            // own scale, and the scale is carried by the state, e.g. (200 - 10) / 2 = 95 at scale
            // 2.
            EXPECT_FLOAT_EQ((200 - 10) / c.scaleX, draws[0].x);
            EXPECT_FLOAT_EQ(c.scaleX, draws[0].state.scaleX);
            EXPECT_FLOAT_EQ(0, draws[0].state.translationX);
        }
    }
}

TEST_F(SceneRendererTest, WorldParticlesFollowTheViewAndEachSystemIsDefinedOnce)
{
    parts.view.setTopLeft(30, 40);
    parts.view.setWorldScale(2, 1);
    particles.emit(particles.getIngame(), "p", 0, 2, 600, -10, 0, 0, 0, true);
    particles.emit(particles.getMenu(), "p", 0, 1, 50, 60, 0, 0, 0, true);
    // Three particles in two lists ask the definitions only once.
    EXPECT_EQ(1, definitions.asked["p"]);
    // Only the in-game particle burst is drawn here, one draw per particle, under the view's
    // transform: minus the top left, at the world scale of 2 in x.
    renderer.drawParticles();
    std::vector<test::DrawCall> draws = parts.screen->imageDraws();
    ASSERT_EQ(2u, draws.size());
    EXPECT_FLOAT_EQ(-30, draws[0].state.translationX);
    EXPECT_FLOAT_EQ(-40, draws[0].state.translationY);
    EXPECT_FLOAT_EQ(2, draws[0].state.scaleX);
    // The menu's particles ignore the view, at the scale the scripts give.
    parts.screen->clearCalls();
    particles.draw(parts.screen.get(), true, 0.5f);
    draws = parts.screen->imageDraws();
    ASSERT_EQ(1u, draws.size());
    EXPECT_FLOAT_EQ(0, draws[0].state.translationX);
    EXPECT_FLOAT_EQ(0.5f, draws[0].state.scaleX);
    // With a menu scale of 0.5, the menu particle's x of 50 is drawn at 100 and the state holds
    // the 0.5.
    EXPECT_FLOAT_EQ(100, draws[0].x);
}

} // namespace
