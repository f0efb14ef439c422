// The scripts' particles: limits, the emitters under a seeded generator,
// motion, ageing, animation, definitions, missing sprites, drawing, and the
// host's frame update that advances and draws them.
#include "SceneFixture.h"

#include "scene/Particles.h"

#include "support/DebugCapture.h"

#include <lua/LuaException.h>
#include <math/constants.h>
#include <platform/CrtRandom.h>

#include <cmath>

namespace
{

// Each system here is built for one behaviour under test. dust is a box emitter with gravity whose
// scale grows from 1 to 3. ring is a circle emitter aimed at 90 degrees. still and bat fly to a
// screen target, with still having no lifetime. anim and endless animate over four sprites. empty,
// broken and ghost lack sprites, an emitter or a loadable sprite. big and flat differ in scale: 2
// against flat's, which draws as nothing.
const char* const PARTICLE_TABLE = R"(
particleTable = {particles = {
  dust = {lifeTime = 2, gravityY = 10, minScaleBegin = 1, maxScaleBegin = 1, minScaleEnd = 3, maxScaleEnd = 3,
          sprites = {"dot"}, emitter_box = {minVelX = 10, maxVelX = 20, minVelY = -5, maxVelY = -5}},
  ring = {lifeTime = 1, minScaleBegin = 1, maxScaleBegin = 1, sprites = {"dot"}, randomizeBirthPosition = false,
          emitter_circle = {minVel = 5, maxVel = 5, minAngleEmitter = 90, maxAngleEmitter = 90}},
  still = {lifeTime = 0, sprites = {"dot"}, randomizeBirthPosition = false, emitter_bat = {targetX = 0.5, targetY = 0.5}},
  bat = {lifeTime = 2, sprites = {"dot"}, randomizeBirthPosition = false, emitter_bat = {targetX = 0.5, targetY = 0.5}},
  anim = {lifeTime = 1, animation = "lifeTime", animationLoop = 2, sprites = {"a", "b", "c", "d"},
          randomizeBirthPosition = false, emitter_box = {}},
  endless = {lifeTime = 1, animation = "lifeTime", animationLoop = 1e10, sprites = {"a", "b", "c", "d"},
             randomizeBirthPosition = false, emitter_box = {}},
  empty = {lifeTime = 1, sprites = {}, emitter_box = {}},
  broken = {lifeTime = 1},
  ghost = {lifeTime = 1, sprites = {"nosuch"}, emitter_box = {}},
  big = {lifeTime = 5, minScaleBegin = 2, maxScaleBegin = 2, minScaleEnd = 2, maxScaleEnd = 2, sprites = {"dot"},
         randomizeBirthPosition = false, emitter_box = {}},
  flat = {lifeTime = 5, sprites = {"dot"}, randomizeBirthPosition = false, emitter_box = {}},
}}
)";

// The sheet is loaded and the table evaluated before any emission. Definitions are read at their
// first use, so the table has to be in place by then.
class ParticlesTest : public test::SceneTest
{
protected:
    Particles* particles = nullptr;

    void SetUp() override
    {
        SceneTest::SetUp();
        startScene();
        // dot is the 8 x 8 sprite whose 4, 4 the drawing tests subtract from the drawn position; a
        // to d are the four animation frames.
        loadSheet("dots.spr", {{"dot", 0, 0, 8, 8, 4, 4},
                               {"a", 8, 0, 4, 4, 0, 0},
                               {"b", 12, 0, 4, 4, 0, 0},
                               {"c", 16, 0, 4, 4, 0, 0},
                               {"d", 20, 0, 4, 4, 0, 0}});
        eval(PARTICLE_TABLE);
        particles = host->getParticles();
    }

    // Presets a list's length without the script, at layer 0 and y -100. Being above the ground
    // line, the particles are kept by the world lists.
    void fill(Particles::List& list, int count)
    {
        particles->emit(list, "flat", 0, static_cast<float>(count), 0, -100, 0, 0, 0, true);
    }
};

TEST_F(ParticlesTest, TheLimitsThinAndCapABurst)
{
    struct Case
    {
        int present;
        float count;
        bool ignoreLimits;
        int emitted;
    };
    // Worked cases: with 30 present, a burst of 20 gets 10; with 120 it gets 5; with 125 it gets
    // 0; ignoring the limits, all 20 come. Zero or negative counts emit none. A fractional count
    // is rounded up here: 0.2 gives 1 and 2.5 gives 3.
    const Case cases[] = {{30, 20, false, 10}, {120, 20, false, 5}, {125, 20, false, 0}, {130, 20, true, 20},
                          {0, 0, false, 0},    {0, -3, false, 0},   {0, 0.2f, false, 1}, {0, 2.5f, false, 3}};
    for (const Case& c : cases)
    {
        particles->clearAll();
        fill(particles->getIngame(), c.present);
        // std::to_string gives the count with six decimals, which Lua reads back as the same
        // number.
        eval("particles.addParticles('flat', " + std::to_string(c.count) + ", 0, -100, 0, 0, 0, " +
             (c.ignoreLimits ? "true" : "false") + ", false)");
        EXPECT_EQ(particles->getIngame().size() - c.present, c.emitted) << c.present << " + " << c.count;
    }
    // The limits are kept as whole numbers, so 3.9 becomes 3 and 4.7 becomes 4. The soft factor is
    // kept as given.
    eval("particles.setSoftLimit(3.9, 1) particles.setHardLimit(4.7)");
    EXPECT_EQ(particles->getSoftLimit(), 3);
    EXPECT_EQ(particles->getHardLimit(), 4);
    EXPECT_FLOAT_EQ(particles->getSoftLimitFactor(), 1);
}

TEST_F(ParticlesTest, NoCountLimitOrFactorGrowsAListBeyondItsLongest)
{
    const int longest = Particles::MAX_LIST_LENGTH;
    struct Case
    {
        const char* call;
        // A pointer to the getter picks which of the three lists a case fills and counts.
        Particles::List& (Particles::*list)();
        int present;
        int emitted;
    };
    // The list's longest length caps every route in turn. These are: ignoring limits near or at
    // the cap, a huge level count, an infinite count (1/0), limits raised past the cap on the menu
    // list, and a soft factor of 1e30 that turns a count of 1 into more than a list holds.
    const Case cases[] = {
        {"particles.addParticles('flat', 20, 0, -100, 0, 0, 0, true, false)", &Particles::getIngame, longest - 5, 5},
        {"particles.addParticles('flat', 20, 0, -100, 0, 0, 0, true, false)", &Particles::getIngame, longest, 0},
        {"particles.addLevelParticles('flat', 1e9, 0, -100, 10, 10, 0, true)", &Particles::getLevel, 0, longest},
        {"particles.addParticles('flat', 1/0, 0, -100, 0, 0, 0, true, false)", &Particles::getIngame, 0, longest},
        // Limits raised past the longest list, and a soft factor that multiplies.
        {"particles.setHardLimit(1e12) particles.setSoftLimit(1/0, 1) "
         "particles.addParticles('flat', 1e30, 0, -100, 0, 0, 0, false, true)",
         &Particles::getMenu, 0, longest},
        {"particles.setHardLimit(1e12) particles.setSoftLimit(0, 1e30) "
         "particles.addParticles('flat', 1, 0, -100, 0, 0, 0, false, false)",
         &Particles::getIngame, 0, longest},
    };
    for (const Case& c : cases)
    {
        particles->clearAll();
        // Without this reset, a case's raised limits would carry into the next case.
        particles->resetLimits();
        Particles::List& list = (particles->*c.list)();
        fill(list, c.present);
        // A fresh capture per case, so each case must log its own cut.
        DebugCapture log;
        eval(c.call);
        EXPECT_EQ(list.size() - c.present, c.emitted) << c.call;
        EXPECT_NE(log.text().find("as a particle list holds at most " + std::to_string(longest) + "\n"),
                  std::string::npos)
            << c.call;
    }
    DebugCapture log;
    particles->clearAll();
    eval("particles.addLevelParticles('flat', 1e9, 0, -100, 10, 10, 0, true)");
    // The full line names the requested count, the system and the cap, and it is the only line
    // logged.
    EXPECT_EQ(log.text(), "Particles: 1000000000 of flat cut to " + std::to_string(longest) +
                              ", as a particle list holds at most " + std::to_string(longest) + "\n");
}

TEST_F(ParticlesTest, ABoxParticleMovesUnderGravityFromASeededBirth)
{
    // The same seed is drawn three times first, to learn the values the emitter will use for x, y
    // and the x velocity. The reseed at 139 makes emit draw that same sequence.
    brix_crt_srand(11);
    const float r1 = static_cast<float>(brix_crt_rand()) / 32768.0f;
    const float r2 = static_cast<float>(brix_crt_rand()) / 32768.0f;
    const float r3 = static_cast<float>(brix_crt_rand()) / 32768.0f;
    brix_crt_srand(11);
    eval("particles.addParticles('dust', 1, 100, -200, 10, 4, 0, false, false)");
    ASSERT_EQ(particles->getIngame().size(), 1);
    // The box is centred on the emission point: 10 wide and 4 high around 100, -200.
    const float x0 = 100 + (r1 - 0.5f) * 10;
    const float y0 = -200 + (r2 - 0.5f) * 4;
    const float vx = 10 + r3 * 10;
    for (int i = 0; i < 3; ++i)
        particles->updateList(particles->getIngame(), 0.1f, false);
    const Particles::Particle& p = particles->getIngame()[0];
    // Three steps of 0.1 s: the velocity gains 1 per step before it moves the particle.
    EXPECT_NEAR(p.x, x0 + 0.3f * vx, 1e-4);
    // vy starts at -5 and gains 1 before each move, giving -4, -3 and -2. Times 0.1 s, that sums
    // to -1.5 + 0.6.
    EXPECT_NEAR(p.y, y0 - 1.5f + 0.6f, 1e-4);
    // Scale runs linearly from 1 to 3 over the 2 s life. After 0.3 s it is 1 + 2 * 0.3 / 2 = 1.3.
    EXPECT_NEAR(p.scale, 1.3f, 1e-5);
    EXPECT_EQ(p.spriteName, "dot");
}

TEST_F(ParticlesTest, CircleAndTargetEmittersAimTheirParticles)
{
    eval("particles.addParticles('ring', 1, 0, -50, 0, 0, 0, true, false)");
    const Particles::Particle& ring = particles->getIngame()[0];
    // min and max speed and angle are all equal, so the draw is fixed. Speed 5 at 90 degrees gives
    // (0, 5), and the angle is kept in radians.
    EXPECT_NEAR(ring.vx, 0, 1e-5);
    EXPECT_NEAR(ring.vy, 5, 1e-5);
    EXPECT_NEAR(ring.angle, math::HALF_PI, 1e-5);

    // The target is half the screen (1024 x 768); the menu list keeps positive y.
    eval("particles.addParticles('bat', 1, 12, 84, 0, 0, 0, true, true)");
    // Sixteen steps of 0.125 s make exactly bat's 2 s life. The velocity is set so the particle
    // reaches the target when its age equals its lifetime, and it is still in the list at that
    // moment.
    for (int i = 0; i < 16; ++i)
        particles->updateList(particles->getMenu(), 0.125f, true);
    ASSERT_EQ(particles->getMenu().size(), 1);
    EXPECT_NEAR(particles->getMenu()[0].x, 512, 1e-3);
    EXPECT_NEAR(particles->getMenu()[0].y, 384, 1e-3);

    // Without a life to cross it in, a target particle stays put instead of flying off at infinity.
    particles->clearAll();
    // A lifetime of 0 would divide the distance by zero; velocity stays 0 instead, and an update
    // of 0 s leaves x at 12.
    eval("particles.addParticles('still', 1, 12, 84, 0, 0, 0, true, true)");
    EXPECT_EQ(particles->getMenu()[0].vx, 0);
    EXPECT_EQ(particles->getMenu()[0].vy, 0);
    particles->updateList(particles->getMenu(), 0, true);
    EXPECT_EQ(particles->getMenu()[0].x, 12);
}

TEST_F(ParticlesTest, AParticleLivesThroughItsLastInstantAndWorldListsDropThoseBelowZero)
{
    eval("particles.addParticles('ring', 1, 0, -500, 0, 0, 0, true, false)");
    // Two halves bring ring's age to exactly its lifetime of 1, which still survives. Any further
    // time removes it.
    particles->updateList(particles->getIngame(), 0.5f, false);
    particles->updateList(particles->getIngame(), 0.5f, false);
    EXPECT_EQ(particles->getIngame().size(), 1);
    particles->updateList(particles->getIngame(), 0.001f, false);
    EXPECT_EQ(particles->getIngame().size(), 0);

    // Born below the ground line: the world lists drop it at the next update, the menu keeps it.
    eval("particles.addParticles('flat', 1, 0, 1, 0, 0, 0, true, false)");
    eval("particles.addParticles('flat', 1, 0, 1, 0, 0, 0, true, true)");
    particles->updateList(particles->getIngame(), 0.1f, false);
    particles->updateList(particles->getMenu(), 0.1f, true);
    EXPECT_EQ(particles->getIngame().size(), 0);
    EXPECT_EQ(particles->getMenu().size(), 1);
}

TEST_F(ParticlesTest, TheSurvivorsOfAnUpdateKeepTheirOrder)
{
    Particles::List& list = particles->getIngame();
    for (int i = 0; i < 8; ++i)
        particles->emit(list, "flat", 0, 1, static_cast<float>(i), -100, 0, 0, 0, true);
    // Expired: the first, two together in the middle and the last.
    for (int i : {0, 3, 4, 7})
        list[i].age = 100;
    particles->updateList(list, 0.1f, false);
    std::string xs;
    for (const Particles::Particle& p : list)
        xs += std::to_string(static_cast<int>(p.x)) + " ";
    EXPECT_EQ(xs, "1 2 5 6 ");
}

TEST_F(ParticlesTest, AnAnimatedSystemRunsThroughItsSpritesAnimationLoopTimes)
{
    // Two loops of four sprites in a 1 s life make 8 frames of 0.125 s each, which is two updates
    // of 0.0625 s. By the expected string, the frame at age t is ceil(8 t) counted from 1, so age
    // 0.125 still shows a and age 1 ends on frame 8, showing d.
    eval("particles.addParticles('anim', 1, 0, -10, 0, 0, 0, true, false)");
    std::string shown = particles->getIngame()[0].spriteName.c_str();
    for (int i = 0; i < 16; ++i)
    {
        particles->updateList(particles->getIngame(), 0.0625f, false);
        shown += particles->getIngame()[0].spriteName.c_str();
    }
    EXPECT_EQ(shown, "aaabbccddaabbccdd");
    EXPECT_EQ(particles->getIngame()[0].frame, 8);
}

TEST_F(ParticlesTest, AnAnimationTooLongToCountStillShowsOneOfItsSprites)
{
    // More frames in a life than an int counts: half-way is frame 4e9.
    eval("particles.addParticles('endless', 1, 0, -10, 0, 0, 0, true, false)");
    particles->updateList(particles->getIngame(), 0.5f, false);
    const Particles::Particle& p = particles->getIngame()[0];
    // The frame count exceeds what an int holds. A frame above 1 shows it did not wrap, and the
    // sprite stays one of the four with a non-null pointer.
    EXPECT_GT(p.frame, 1);
    EXPECT_NE(std::string("abcd").find(p.spriteName.c_str()), std::string::npos);
    EXPECT_TRUE(p.sprite);
}

TEST_F(ParticlesTest, DefinitionsAreReadOnceAndBrokenOnesEmitNothing)
{
    eval("particles.addParticles('flat', 1, 0, -10, 0, 0, 0, true, false)");
    // Changing the table after the first emission does not reach the cached definition, so the
    // second particle still lives 5 s.
    eval("particleTable.particles.flat.lifeTime = 99");
    eval("particles.addParticles('flat', 1, 0, -10, 0, 0, 0, true, false)");
    EXPECT_FLOAT_EQ(particles->getIngame()[1].lifetime, 5);

    // No sprite names: nothing to show, nothing emitted (and no index into an empty list).
    eval("particles.addParticles('empty', 4, 0, -10, 0, 0, 0, true, false)");
    EXPECT_EQ(particles->getIngame().size(), 2);

    // An unknown system fails each time; a definition without its emitter table fails
    // once and stays behind without sprites, so it emits nothing afterwards.
    EXPECT_THROW(eval("particles.addParticles('nothing', 1, 0, -10, 0, 0, 0, true, false)"), lua::LuaException);
    EXPECT_THROW(eval("particles.addParticles('nothing', 1, 0, -10, 0, 0, 0, true, false)"), lua::LuaException);
    EXPECT_THROW(eval("particles.addParticles('broken', 1, 0, -10, 0, 0, 0, true, false)"), lua::LuaException);
    EXPECT_NO_THROW(eval("particles.addParticles('broken', 1, 0, -10, 0, 0, 0, true, false)"));
    EXPECT_EQ(particles->getIngame().size(), 2);
}

TEST_F(ParticlesTest, MissingSpritesAreLoggedOnceAndListedAtTheEnd)
{
    DebugCapture log;
    // ghost's particles are still emitted, 4 in all, but the missing name is logged only on first
    // sight. Drawing skips them.
    eval("particles.addParticles('ghost', 3, 0, -10, 0, 0, 0, true, false)");
    eval("particles.addParticles('ghost', 1, 0, -10, 0, 0, 0, true, false)");
    EXPECT_EQ(particles->getIngame().size(), 4);
    EXPECT_EQ(log.text(), "!!! Missing particle sprite: nosuch\n");
    screen->clearCalls();
    particles->draw(screen.get(), false);
    EXPECT_TRUE(screen->imageDraws().empty());
    log.clear();
    // Shutting the application down prints the collected missing names.
    app.reset();
    EXPECT_NE(log.text().find("Missing particle sprites:\nnosuch\n"), std::string::npos);
}

TEST_F(ParticlesTest, ClearEmptiesOnlyTheListNamedExactly)
{
    fill(particles->getIngame(), 2);
    fill(particles->getMenu(), 2);
    fill(particles->getLevel(), 2);
    // The name is matched case-sensitively, so 'INGAME' clears nothing.
    eval("particles.clear('INGAME')");
    EXPECT_EQ(particles->getIngame().size(), 2);
    eval("particles.clear('ingame')");
    EXPECT_EQ(particles->getIngame().size(), 0);
    EXPECT_EQ(particles->getMenu().size(), 2);
    EXPECT_EQ(particles->getLevel().size(), 2);
}

TEST_F(ParticlesTest, WorldDrawingFiltersLayersAndScalesByTheLayer)
{
    // The third argument is the layer: one big particle on layer 1, one on layer 2.
    particles->emit(particles->getLevel(), "big", 1, 1, 40, -20, 0, 0, 0, true);
    particles->emit(particles->getLevel(), "big", 2, 1, 60, -20, 0, 0, 0, true);
    // A particle scaled to nothing is not drawn (it would be placed at x / 0).
    particles->emit(particles->getLevel(), "flat", 2, 1, 60, -20, 0, 0, 0, true);
    screen->clearCalls();
    // Only layer 2 is drawn, and flat's zero scale is skipped, leaving one draw. Its x is 60 / 2 =
    // 30 minus the 4 of dot, and its y is -20 / 2 = -10 minus 4.
    particles->drawList(screen.get(), particles->getLevel(), true, 2);
    std::vector<test::DrawCall> draws = screen->imageDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Scale 2 times the layer's 2; drawn at x / scale with the pivot on it.
    EXPECT_FLOAT_EQ(draws[0].state.scaleX, 4);
    EXPECT_FLOAT_EQ(draws[0].x, 30 - 4);
    EXPECT_FLOAT_EQ(draws[0].y, -10 - 4);

    screen->clearCalls();
    // Layer 0 draws both big particles, one per layer, and still not the zero-scale flat one.
    particles->drawList(screen.get(), particles->getLevel(), true, 0);
    EXPECT_EQ(screen->imageDraws().size(), 2u);
}

TEST_F(ParticlesTest, MenuParticlesNeedAMenuScaleToBeDrawn)
{
    particles->emit(particles->getMenu(), "big", 0, 1, 40, 20, 0, 0, 0, true);
    screen->clearCalls();
    // g_menu_particle_scale is unset here, and no menu particle is drawn.
    particles->draw(screen.get(), true, host->getNumber("g_menu_particle_scale"));
    EXPECT_TRUE(screen->imageDraws().empty());
    eval("g_menu_particle_scale = 0.5");
    particles->draw(screen.get(), true, host->getNumber("g_menu_particle_scale"));
    std::vector<test::DrawCall> draws = screen->imageDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Particle scale 2 times menu scale 0.5 gives 1. x is the emitted 40 minus the 4 of dot.
    EXPECT_FLOAT_EQ(draws[0].state.scaleX, 1);
    EXPECT_FLOAT_EQ(draws[0].x, 40 - 4);
}

TEST_F(ParticlesTest, TheFrameUpdateAdvancesWorldListsOnlyWithPhysicsAndDrawsTheMenu)
{
    eval("g_menu_particle_scale = 1");
    particles->emit(particles->getIngame(), "ring", 0, 1, 0, -100, 0, 0, 0, true);
    particles->emit(particles->getMenu(), "ring", 0, 1, 0, 100, 0, 0, 0, true);
    screen->clearCalls();
    // With physics off, the frame leaves the ingame list unaged but ages and draws the menu list.
    // ring lives 1 s, so both particles survive 0.25 s.
    frameOnScreen(0.25f);
    EXPECT_FLOAT_EQ(particles->getIngame()[0].age, 0);
    EXPECT_FLOAT_EQ(particles->getMenu()[0].age, 0.25f);
    EXPECT_EQ(screen->imageDraws().size(), 1u);

    host->setPhysicsEnabled(true);
    // The script's update draws the menu particles itself.
    eval("function update() drawMenuParticlesInAdvance() end");
    screen->clearCalls();
    frameOnScreen(0.25f);
    EXPECT_FLOAT_EQ(particles->getIngame()[0].age, 0.25f);
    // Drawn by the script, not a second time by the frame.
    EXPECT_EQ(screen->imageDraws().size(), 1u);
}

} // namespace
