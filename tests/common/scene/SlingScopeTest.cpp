// The sling's aiming dots without a host: fifteen dots along the path from
// the rubber band, the speed capped at the fastest a body moves, gravity and
// the extra pull, the animation's phase, the dots shrinking along the path,
// and the render state's transform as it was afterwards.
#include "scene/SlingScope.h"

#include "SceneParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

class SlingScopeTest : public ::testing::Test
{
protected:
    test::SceneParts parts;
    SlingScope scope{parts.screen.get(), &parts.resources};

    void SetUp() override
    {
        // The dot is 2 x 2 with its pivot at its centre.
        parts.addSheet("dots.spr", {{SlingScope::DOT_SPRITE, 10, 10, 2, 2, 1, 1}});
    }

    static SlingScope::Aim aim()
    {
        SlingScope::Aim a;
        a.velocityX = 60;
        a.velocityY = 0;
        a.maxTranslation = 2;
        a.startX = 10;
        a.startY = 5;
        a.physicsToWorld = 20;
        return a;
    }

    // Where a dot's centre is on the screen, through its own scaled transform.
    static float screenX(const test::DrawCall& dot) { return (dot.x + 1 + dot.state.translationX) * dot.state.scaleX; }
    static float screenY(const test::DrawCall& dot) { return (dot.y + 1 + dot.state.translationY) * dot.state.scaleY; }
};

TEST_F(SlingScopeTest, FifteenDotsFollowTheFlightAndShrinkAlongIt)
{
    SlingScope::Aim a = aim();
    a.velocityX = 30;
    a.velocityY = -30;
    a.gravityY = 18;
    scope.draw(a);
    const std::vector<test::DrawCall> dots = parts.screen->imageDraws();
    // t = 0, 0.2, ... 2.8.
    ASSERT_EQ(15u, dots.size());
    for (size_t i = 0; i < dots.size(); ++i)
    {
        SCOPED_TRACE(i);
        // After s = 30 t steps of (1, -1) with gravity's share 18 / 900 (s + s^2) / 2.
        const float t = 0.2f * static_cast<float>(i);
        const float s = 30 * t;
        const float x = 10 + s;
        const float y = 5 - s + 0.02f * (s + s * s) / 2;
        EXPECT_NEAR(x * 20, screenX(dots[i]), 2e-2);
        EXPECT_NEAR(y * 20, screenY(dots[i]), 2e-2);
        EXPECT_NEAR(1 - t / 3, dots[i].state.scaleX, 1e-5);
    }
}

TEST_F(SlingScopeTest, ASpeedPastTheFastestStepIsCappedInItsDirection)
{
    struct Case
    {
        const char* what;
        float vx, vy;
        float endX, endY;
    };
    // The last dot is 84 steps along; at most 2 per step, 60 a second.
    const Case cases[] = {
        {"below the cap", 30, 0, 10 + 84, 5},
        {"at the cap", 60, 0, 10 + 168, 5},
        {"past it, straight", 600, 0, 10 + 168, 5},
        {"past it, diagonally", 300, -400, 10 + 168 * 0.6f, 5 - 168 * 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        parts.screen->clearCalls();
        SlingScope::Aim a = aim();
        a.velocityX = c.vx;
        a.velocityY = c.vy;
        scope.draw(a);
        const std::vector<test::DrawCall> dots = parts.screen->imageDraws();
        ASSERT_EQ(15u, dots.size());
        EXPECT_NEAR(c.endX * 20, screenX(dots.back()), 0.1);
        EXPECT_NEAR(c.endY * 20, screenY(dots.back()), 0.1);
    }
}

TEST_F(SlingScopeTest, TheExtraPullActsOnTheShotsMassAboveTheLeastForce)
{
    struct Case
    {
        const char* what;
        float force;
        float mass;
        // The pull per step squared beside gravity's.
        float pull;
    };
    const Case cases[] = {
        {"a pull over the mass", 90, 2, 90.0f / 900 / 2},
        {"pushing the other way", -90, 2, -90.0f / 900 / 2},
        {"too small a force", 0.01f, 2, 0},
        {"no mass (no shot, or a static one)", 90, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        parts.screen->clearCalls();
        SlingScope::Aim a = aim();
        a.force = c.force;
        a.projectileMass = c.mass;
        scope.draw(a);
        const std::vector<test::DrawCall> dots = parts.screen->imageDraws();
        ASSERT_EQ(15u, dots.size());
        // 84 steps along.
        const float y = 5 + c.pull * (84 + 84 * 84) / 2;
        EXPECT_NEAR(y * 20, screenY(dots.back()), 0.05);
        for (const test::DrawCall& dot : dots)
            EXPECT_TRUE(std::isfinite(dot.y));
    }
}

TEST_F(SlingScopeTest, TheAnimationSlidesTheDotsAlongThePath)
{
    struct Case
    {
        float animation;
        // Where the first dot is, in seconds along the path.
        float first;
        size_t dots;
    };
    const Case cases[] = {{0, 0, 15}, {0.5f, 0.1f, 15}, {1, 0, 15}, {1.25f, 0.05f, 15}, {-0.5f, -0.1f, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.animation);
        parts.screen->clearCalls();
        SlingScope::Aim a = aim();
        a.animation = c.animation;
        scope.draw(a);
        const std::vector<test::DrawCall> dots = parts.screen->imageDraws();
        ASSERT_EQ(c.dots, dots.size());
        // 2 units a step, 30 steps a second.
        EXPECT_NEAR((10 + 60 * c.first) * 20, screenX(dots[0]), 0.05);
    }
}

TEST_F(SlingScopeTest, TheTransformIsAsItWasAfterTheDots)
{
    gr::RenderState& rs = parts.screen->getRenderState();
    rs.translationX = 30;
    rs.translationY = 40;
    rs.scaleX = 2;
    rs.scaleY = 3;
    scope.draw(aim());
    const std::vector<test::DrawCall> dots = parts.screen->imageDraws();
    ASSERT_EQ(15u, dots.size());
    // Each dot scaled about the caller's transform: the first at it, the
    // last at 1 - 2.8 / 3 of it.
    EXPECT_FLOAT_EQ(30, dots[0].state.translationX);
    EXPECT_FLOAT_EQ(10 * 20 - 1, dots[0].x);
    EXPECT_NEAR(2 * (1 - 2.8f / 3), dots[14].state.scaleX, 1e-5);
    EXPECT_NEAR(40 / (1 - 2.8f / 3), dots[14].state.translationY, 1e-2);
    EXPECT_FLOAT_EQ(30, rs.translationX);
    EXPECT_FLOAT_EQ(40, rs.translationY);
    EXPECT_FLOAT_EQ(2, rs.scaleX);
    EXPECT_FLOAT_EQ(3, rs.scaleY);
}

} // namespace
