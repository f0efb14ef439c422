// The particles without a script host: limits, the emitters under a seeded
// generator, motion, ageing, animation, definitions asked for once, missing
// sprites, the lists by name, and drawing in the world and on the screen.
#include "scene/Particles.h"

#include "SceneParts.h"
#include "support/DebugCapture.h"
#include "support/ParticleSystems.h"

#include <math/constants.h>
#include <platform/CrtRandom.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Each test gets a fresh Particles over stub definitions and the sprite registry and view of
// SceneParts. `made` owns it so a test can destroy it early and read what it logs at its end;
// `particles` is only an alias, and it dangles once `made` is reset.
class ParticlesTest : public ::testing::Test
{
protected:
    test::SceneParts parts;
    test::ParticleSystems systems;
    // `parts` and `systems` are declared first, so they are built before the Particles that points
    // at them and destroyed after it.
    std::unique_ptr<Particles> made{new Particles(&systems, &parts.resources, &parts.view)};
    Particles& particles = *made;

    void SetUp() override
    {
        // The dot is 8 x 8 with its pivot at its centre; the animation's frames are 4 x 4.
        parts.addSheet("dots.spr", {{"dot", 0, 0, 8, 8, 4, 4},
                                    {"a", 8, 0, 4, 4, 0, 0},
                                    {"b", 12, 0, 4, 4, 0, 0},
                                    {"c", 16, 0, 4, 4, 0, 0},
                                    {"d", 20, 0, 4, 4, 0, 0}});

        // The first argument of `of` is the life time: dust lives 2 s, is born anywhere in the box
        // given to addParticles, grows from scale 1 to 3 over its life, and starts with x speed 10
        // to 20 and y speed -5 under gravity 10.
        ParticleSystemData dust = test::ParticleSystems::of(2, {"dot"});
        dust.randomizeBirthPosition = true;
        dust.gravityY = 10;
        dust.minScaleBegin = dust.maxScaleBegin = 1;
        dust.minScaleEnd = dust.maxScaleEnd = 3;
        dust.minVelX = 10;
        dust.maxVelX = 20;
        dust.minVelY = dust.maxVelY = -5;
        systems.systems["dust"] = dust;

        ParticleSystemData ring = test::ParticleSystems::of(1, {"dot"});
        ring.minScaleBegin = ring.maxScaleBegin = 1;
        // A circle emitter at a fixed speed of 5 and a fixed angle of 90 degrees gives a velocity
        // of (0, 5).
        ring.emitter = ParticleSystemData::EMITTER_CIRCLE;
        ring.minVel = ring.maxVel = 5;
        ring.minAngleEmitter = ring.maxAngleEmitter = 90;
        systems.systems["ring"] = ring;

        // Aimed at the middle of a 1024 x 768 screen.
        ParticleSystemData bat = test::ParticleSystems::of(2, {"dot"});
        // A target particle's velocity is the distance to the target over its life time: from (12,
        // 84) over 2 s it is (250, 150).
        bat.emitter = ParticleSystemData::EMITTER_TARGET;
        bat.targetX = 512;
        bat.targetY = 384;
        systems.systems["bat"] = bat;
        // `still` is the same system with a life time of 0, the case where that division has
        // nothing to divide by.
        bat.lifeTime = 0;
        systems.systems["still"] = bat;

        ParticleSystemData anim = test::ParticleSystems::of(1, {"a", "b", "c", "d"});
        anim.animated = true;
        // Four sprites shown twice over a life of 1 s give 8 frames of 0.125 s each.
        anim.animationLoop = 2;
        systems.systems["anim"] = anim;
        // INT_MAX loops make the frame count of a life larger than an int can hold.
        anim.animationLoop = INT_MAX;
        systems.systems["endless"] = anim;

        // `empty` names no sprites; `ghost` names one that no sheet holds.
        systems.systems["empty"] = test::ParticleSystems::of(1, {});
        systems.systems["ghost"] = test::ParticleSystems::of(1, {"nosuch"});

        // `big` keeps scale 2 for its whole life. `flat` sets no scale, so its scale stays at the
        // default; the drawing test below treats that as scaled to nothing.
        ParticleSystemData big = test::ParticleSystems::of(5, {"dot"});
        big.minScaleBegin = big.maxScaleBegin = 2;
        big.minScaleEnd = big.maxScaleEnd = 2;
        systems.systems["big"] = big;
        systems.systems["flat"] = test::ParticleSystems::of(5, {"dot"});
    }

    // Puts `count` flat particles on layer 0 at y -100, above the ground line, ignoring the
    // limits, so that a list holds a known number before the step under test.
    void fill(Particles::List& list, int count)
    {
        particles.emit(list, "flat", 0, static_cast<float>(count), 0, -100, 0, 0, 0, true);
    }

    // The two zeros after y give the birth box no extent, so each particle is born exactly at (x,
    // y). `menu` sends the particles to the menu list instead of the in-game one.
    void add(const char* name, float count, float x, float y, bool ignoreLimits = true, bool menu = false)
    {
        particles.addParticles(name, count, x, y, 0, 0, 0, ignoreLimits, menu);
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
    // With the default limits, 30 particles already present halve a burst of 20 to 10. At 120
    // present the hard limit leaves room for 5, and at 125 for none. Ignoring the limits emits all
    // 20. Fractional counts round up (0.2 gives 1, 2.5 gives 3), and counts of zero or below emit
    // nothing.
    const Case cases[] = {{30, 20, false, 10}, {120, 20, false, 5}, {125, 20, false, 0}, {130, 20, true, 20},
                          {0, 0, false, 0},    {0, -3, false, 0},   {0, 0.2f, false, 1}, {0, 2.5f, false, 3}};
    for (const Case& c : cases)
    {
        particles.clearAll();
        fill(particles.getIngame(), c.present);
        add("flat", c.count, 0, -100, c.ignoreLimits);
        EXPECT_EQ(particles.getIngame().size() - c.present, c.emitted) << c.present << " + " << c.count;
    }
    // Fractional limits are cut toward zero: 3.9 becomes 3 and 4.7 becomes 4, while the factor 1
    // is kept as given.
    particles.setSoftLimit(3.9f, 1);
    particles.setHardLimit(4.7f);
    EXPECT_EQ(particles.getSoftLimit(), 3);
    EXPECT_EQ(particles.getHardLimit(), 4);
    EXPECT_FLOAT_EQ(particles.getSoftLimitFactor(), 1);
}

TEST_F(ParticlesTest, NoCountLimitOrFactorGrowsAListBeyondItsLongest)
{
    const int longest = Particles::MAX_LIST_LENGTH;
    const float infinite = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        // A pointer to the getter picks which of the three lists a case fills and counts.
        Particles::List& (Particles::*list)();
        int present;
        int emitted;
    };
    const Case cases[] = {
        {"ignoring the limits near the longest", [&]() { add("flat", 20, 0, -100); }, &Particles::getIngame,
         longest - 5, 5},
        {"ignoring the limits at the longest", [&]() { add("flat", 20, 0, -100); }, &Particles::getIngame, longest, 0},
        {"a billion on the level list", [&]() { particles.addLevelParticles("flat", 1e9f, 0, -100, 10, 10, 0, true); },
         &Particles::getLevel, 0, longest},
        {"an infinite count", [&]() { add("flat", infinite, 0, -100); }, &Particles::getIngame, 0, longest},
        // Limits raised past the longest list, and a soft factor that multiplies.
        {"raised limits",
         [&]()
         {
             particles.setHardLimit(1e12f);
             // An infinite soft limit with a hard limit of 1e12 removes every limit but the
             // longest list, even for a count of 1e30.
             particles.setSoftLimit(infinite, 1);
             add("flat", 1e30f, 0, -100, false, true);
         },
         &Particles::getMenu, 0, longest},
        {"a soft factor that multiplies",
         [&]()
         {
             particles.setHardLimit(1e12f);
             // A soft factor of 1e30 turns a count of 1 into far more than a list holds.
             particles.setSoftLimit(0, 1e30f);
             add("flat", 1, 0, -100, false);
         },
         &Particles::getIngame, 0, longest},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        particles.clearAll();
        // The limits raised by one case would otherwise carry over into the next.
        particles.resetLimits();
        Particles::List& list = (particles.*c.list)();
        fill(list, c.present);
        DebugCapture log;
        c.call();
        // Every case, including the one with no room left at all, must also log why its burst was
        // cut.
        EXPECT_EQ(list.size() - c.present, c.emitted);
        EXPECT_NE(log.text().find("as a particle list holds at most " + std::to_string(longest) + "\n"),
                  std::string::npos);
    }
    DebugCapture log;
    particles.clearAll();
    particles.addLevelParticles("flat", 1e9f, 0, -100, 10, 10, 0, true);
    // The exact form of the message: the requested count, the system's name, and the longest list
    // length twice.
    EXPECT_EQ(log.text(), "Particles: 1000000000 of flat cut to " + std::to_string(longest) +
                              ", as a particle list holds at most " + std::to_string(longest) + "\n");
}

TEST_F(ParticlesTest, ABoxParticleMovesUnderGravityFromASeededBirth)
{
    // Seeding with 11 and reading three values shows which numbers the emission will see after the
    // same seed; dividing by 32768 maps each value into [0, 1).
    brix_crt_srand(11);
    const float r1 = static_cast<float>(brix_crt_rand()) / 32768.0f;
    const float r2 = static_cast<float>(brix_crt_rand()) / 32768.0f;
    const float r3 = static_cast<float>(brix_crt_rand()) / 32768.0f;
    brix_crt_srand(11);
    particles.addParticles("dust", 1, 100, -200, 10, 4, 0, false, false);
    ASSERT_EQ(particles.getIngame().size(), 1);
    // The emission uses the three draws in order: x offset in the 10-wide box, y offset in the
    // 4-high box, then x speed between 10 and 20.
    const float x0 = 100 + (r1 - 0.5f) * 10;
    const float y0 = -200 + (r2 - 0.5f) * 4;
    const float vx = 10 + r3 * 10;
    for (int i = 0; i < 3; ++i)
        particles.updateList(particles.getIngame(), 0.1f, false);
    const Particles::Particle& p = particles.getIngame()[0];
    // Three steps of 0.1 s: the velocity gains 1 per step before it moves the particle.
    EXPECT_NEAR(p.x, x0 + 0.3f * vx, 1e-4);
    // The y speed of -5 becomes -4, -3 and -2 over the three steps, so y moves by -0.9 in total,
    // written here as -1.5 + 0.6.
    EXPECT_NEAR(p.y, y0 - 1.5f + 0.6f, 1e-4);
    // At 0.3 s into a 2 s life, the scale has gone 0.15 of the way from 1 to 3, which gives 1.3.
    EXPECT_NEAR(p.scale, 1.3f, 1e-5);
    EXPECT_EQ(p.spriteName, "dot");
}

TEST_F(ParticlesTest, CircleAndTargetEmittersAimTheirParticles)
{
    add("ring", 1, 0, -50);
    const Particles::Particle& ring = particles.getIngame()[0];
    EXPECT_NEAR(ring.vx, 0, 1e-5);
    EXPECT_NEAR(ring.vy, 5, 1e-5);
    EXPECT_NEAR(ring.angle, math::HALF_PI, 1e-5);

    // The target is the middle of the screen; the menu list keeps positive y.
    add("bat", 1, 12, 84, true, true);
    // Sixteen steps of 0.125 s make 2 s, the whole life, so (250, 150) per second carries the
    // particle from (12, 84) to (512, 384).
    for (int i = 0; i < 16; ++i)
        particles.updateList(particles.getMenu(), 0.125f, true);
    ASSERT_EQ(particles.getMenu().size(), 1);
    EXPECT_NEAR(particles.getMenu()[0].x, 512, 1e-3);
    EXPECT_NEAR(particles.getMenu()[0].y, 384, 1e-3);

    // Without a life to cross it in, a target particle stays put instead of flying off at infinity.
    particles.clearAll();
    add("still", 1, 12, 84, true, true);
    EXPECT_EQ(particles.getMenu()[0].vx, 0);
    EXPECT_EQ(particles.getMenu()[0].vy, 0);
    particles.updateList(particles.getMenu(), 0, true);
    // An update of 0 s must also leave the particle at its birth x.
    EXPECT_EQ(particles.getMenu()[0].x, 12);
}

TEST_F(ParticlesTest, AParticleLivesThroughItsLastInstantAndWorldListsDropThoseBelowZero)
{
    add("ring", 1, 0, -500);
    // Two half-second steps bring the ring particle to an age of exactly its life time of 1, and
    // it is still kept.
    particles.updateList(particles.getIngame(), 0.5f, false);
    particles.updateList(particles.getIngame(), 0.5f, false);
    EXPECT_EQ(particles.getIngame().size(), 1);
    particles.updateList(particles.getIngame(), 0.001f, false);
    EXPECT_EQ(particles.getIngame().size(), 0);

    // Born below the ground line: the world lists drop it at the next update, the menu keeps it.
    add("flat", 1, 0, 1);
    add("flat", 1, 0, 1, true, true);
    particles.updateList(particles.getIngame(), 0.1f, false);
    particles.updateList(particles.getMenu(), 0.1f, true);
    EXPECT_EQ(particles.getIngame().size(), 0);
    EXPECT_EQ(particles.getMenu().size(), 1);
}

TEST_F(ParticlesTest, TheSurvivorsOfAnUpdateKeepTheirOrder)
{
    Particles::List& list = particles.getIngame();
    // Eight particles at x 0 to 7; flat particles keep the x they were born at, so x marks the
    // place each had in the list.
    for (int i = 0; i < 8; ++i)
        particles.emit(list, "flat", 0, 1, static_cast<float>(i), -100, 0, 0, 0, true);
    // Expired: the first, two together in the middle and the last.
    for (int i : {0, 3, 4, 7})
        list[i].age = 100;
    // Removing the four expired particles must not reorder the ones that stay.
    particles.updateList(list, 0.1f, false);
    std::string xs;
    for (const Particles::Particle& p : list)
        xs += std::to_string(static_cast<int>(p.x)) + " ";
    EXPECT_EQ(xs, "1 2 5 6 ");
}

TEST_F(ParticlesTest, AnAnimatedSystemRunsThroughItsSpritesAnimationLoopTimes)
{
    // Steps of 0.0625 s are half a frame, so each sprite shows for two steps. Printed: the birth
    // sprite, then one sprite after each of the 16 steps.
    add("anim", 1, 0, -10);
    std::string shown = particles.getIngame()[0].spriteName.c_str();
    for (int i = 0; i < 16; ++i)
    {
        particles.updateList(particles.getIngame(), 0.0625f, false);
        shown += particles.getIngame()[0].spriteName.c_str();
    }
    EXPECT_EQ(shown, "aaabbccddaabbccdd");
    // At an age of 1 the frame count has reached 8, and the last sprite is still shown.
    EXPECT_EQ(particles.getIngame()[0].frame, 8);
}

TEST_F(ParticlesTest, AnAnimationTooLongToCountStillShowsOneOfItsSprites)
{
    // More frames in a life than an int counts: half-way is frame 4e9.
    add("endless", 1, 0, -10);
    // Half a life into the endless system the frame count has passed what an int holds, yet the
    // sprite shown is still one of the four and is resolved.
    particles.updateList(particles.getIngame(), 0.5f, false);
    const Particles::Particle& p = particles.getIngame()[0];
    EXPECT_GT(p.frame, 1);
    EXPECT_NE(std::string("abcd").find(p.spriteName.c_str()), std::string::npos);
    EXPECT_TRUE(p.sprite);
}

TEST_F(ParticlesTest, ASystemIsDefinedOnceItIsFound)
{
    systems.systems["found"] = test::ParticleSystems::of(9, {"dot"});
    systems.systems["half"] = test::ParticleSystems::of(9, {"dot"});
    // `broken` makes the stub fail for "half" on its first request. The expected results show that
    // the definition is kept anyway, without sprites.
    systems.broken.insert("half");
    struct Case
    {
        const char* name;
        // Whether the first and the second emission fail.
        bool throws[2];
        // `asked` counts how often the stub was asked for each name: once for a found system, on
        // every emission for a missing one.
        int askedAfterTwo;
        int emittedAfterTwo;
    };
    const Case cases[] = {
        {"found", {false, false}, 1, 2},
        {"missing", {true, true}, 2, 0},
        // Kept without sprites: the second emission asks nothing and shows nothing.
        {"half", {true, false}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        particles.clearAll();
        for (int i = 0; i < 2; ++i)
        {
            // Each emission is run inside a lambda so that a std::runtime_error is recorded rather
            // than ending the test.
            const bool threw = [&]()
            {
                try
                {
                    particles.emit(particles.getIngame(), c.name, 0, 1, 0, -10, 0, 0, 0, true);
                }
                catch (const std::runtime_error&)
                {
                    return true;
                }
                return false;
            }();
            EXPECT_EQ(c.throws[i], threw) << i;
        }
        EXPECT_EQ(c.askedAfterTwo, systems.asked[c.name]);
        EXPECT_EQ(c.emittedAfterTwo, particles.getIngame().size());
    }
}

TEST_F(ParticlesTest, ADefinitionIsKeptAsFirstGivenAndOneWithoutSpritesEmitsNothing)
{
    add("flat", 1, 0, -10);
    // Changing the stub after the first emission does not affect the second one, which keeps the
    // first life time of 5 and asks the stub only once.
    systems.systems["flat"].lifeTime = 99;
    add("flat", 1, 0, -10);
    EXPECT_FLOAT_EQ(particles.getIngame()[1].lifetime, 5);
    EXPECT_EQ(1, systems.asked["flat"]);

    // No sprite names: nothing to show, nothing emitted (and no index into an empty list).
    add("empty", 4, 0, -10);
    EXPECT_EQ(particles.getIngame().size(), 2);
}

TEST_F(ParticlesTest, MissingSpritesAreLoggedOnceAndListedAtTheEnd)
{
    DebugCapture log;
    // Particles with a missing sprite are still emitted, four in all, but the missing name is
    // logged only the first time.
    add("ghost", 3, 0, -10);
    add("ghost", 1, 0, -10);
    EXPECT_EQ(particles.getIngame().size(), 4);
    EXPECT_EQ(log.text(), "!!! Missing particle sprite: nosuch\n");
    parts.screen->clearCalls();
    particles.draw(parts.screen.get(), false);
    // A particle without a sprite is skipped when drawn.
    EXPECT_TRUE(parts.screen->imageDraws().empty());
    log.clear();
    // Destroying the Particles reports every missing sprite name. `particles` must not be used
    // from here on.
    made.reset();
    EXPECT_EQ(log.text(), "Missing particle sprites:\nnosuch\n");
}

TEST_F(ParticlesTest, AnEndWithEverySpriteFoundSaysNothing)
{
    DebugCapture log;
    add("dust", 3, 0, -10);
    particles.draw(parts.screen.get(), false);
    made.reset();
    EXPECT_EQ(log.text(), "");
}

TEST_F(ParticlesTest, ClearEmptiesOnlyTheListNamedExactly)
{
    fill(particles.getIngame(), 2);
    fill(particles.getMenu(), 2);
    fill(particles.getLevel(), 2);
    // List names are matched exactly: "INGAME" matches no list and clears nothing.
    particles.clear("INGAME");
    EXPECT_EQ(particles.getIngame().size(), 2);
    particles.clear("ingame");
    EXPECT_EQ(particles.getIngame().size(), 0);
    EXPECT_EQ(particles.getMenu().size(), 2);
    EXPECT_EQ(particles.getLevel().size(), 2);
}

TEST_F(ParticlesTest, WorldDrawingFiltersLayersAndScalesByTheLayer)
{
    particles.emit(particles.getLevel(), "big", 1, 1, 40, -20, 0, 0, 0, true);
    particles.emit(particles.getLevel(), "big", 2, 1, 60, -20, 0, 0, 0, true);
    // A particle scaled to nothing is not drawn (it would be placed at x / 0).
    particles.emit(particles.getLevel(), "flat", 2, 1, 60, -20, 0, 0, 0, true);
    parts.screen->clearCalls();
    // Layer 2 is asked for, so only the two particles on layer 2 are drawn, and the flat one is
    // skipped.
    particles.drawList(parts.screen.get(), particles.getLevel(), true, 2);
    std::vector<test::DrawCall> draws = parts.screen->imageDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Scale 2 times the layer's 2; drawn at x / scale with the pivot on it.
    EXPECT_FLOAT_EQ(draws[0].state.scaleX, 4);
    // The particle's x of 60 divided by its own scale of 2 gives 30, less the pivot of 4; y: -20 /
    // 2 = -10, less 4.
    EXPECT_FLOAT_EQ(draws[0].x, 30 - 4);
    EXPECT_FLOAT_EQ(draws[0].y, -10 - 4);

    parts.screen->clearCalls();
    // Layer 0 draws both big particles, from layers 1 and 2, and still skips the one at scale 0.
    particles.drawList(parts.screen.get(), particles.getLevel(), true, 0);
    EXPECT_EQ(parts.screen->imageDraws().size(), 2u);
}

TEST_F(ParticlesTest, MenuParticlesNeedAMenuScaleToBeDrawn)
{
    particles.emit(particles.getMenu(), "big", 0, 1, 40, 20, 0, 0, 0, true);
    parts.screen->clearCalls();
    // A menu scale of 0 draws nothing.
    particles.draw(parts.screen.get(), true, 0);
    EXPECT_TRUE(parts.screen->imageDraws().empty());
    particles.draw(parts.screen.get(), true, 0.5f);
    std::vector<test::DrawCall> draws = parts.screen->imageDraws();
    ASSERT_EQ(draws.size(), 1u);
    // The particle's scale of 2 times the menu scale of 0.5 gives 1, so x stays 40 less the pivot
    // of 4.
    EXPECT_FLOAT_EQ(draws[0].state.scaleX, 1);
    EXPECT_FLOAT_EQ(draws[0].x, 40 - 4);
}

} // namespace
