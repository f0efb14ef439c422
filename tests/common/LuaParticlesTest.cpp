// The scripts' particles on a started host: what each method of "particles"
// hands the scene's particles, a system's definition as read from the
// scripts' "particleTable", and the host's frame update that advances and
// draws them. The particles' own rules are tested in tests/common/scene.
#include "SceneFixture.h"

#include "api/LuaParticles.h"
#include "scene/Particles.h"

#include <lua/LuaException.h>

#include <climits>
#include <functional>
#include <string>

namespace
{

// Two definitions that both put births at the given point. "flat" leaves the scales unset, so they
// read as 0 (see the defaults case below), while "dot" fixes its begin and end scale at 1 so its
// particles have a size when drawn. Their lifeTime of 5 is what the caching test checks.
const char* const PARTICLE_TABLE = R"(
particleTable = {particles = {
  flat = {lifeTime = 5, sprites = {"dot"}, randomizeBirthPosition = false, emitter_box = {}},
  dot = {lifeTime = 5, minScaleBegin = 1, maxScaleBegin = 1, minScaleEnd = 1, maxScaleEnd = 1, sprites = {"dot"},
         randomizeBirthPosition = false, emitter_box = {}},
}}
)";

// Each test starts a scene, loads a sheet with the sprite "dot" that both definitions use, and
// runs the particle table in the host's table. particles is the host's own particle set, shared by
// every case in a test.
class LuaParticlesTest : public test::SceneTest
{
protected:
    Particles* particles = nullptr;

    void SetUp() override
    {
        SceneTest::SetUp();
        startScene();
        loadSheet("dots.spr", {{"dot", 0, 0, 8, 8, 4, 4}});
        eval(PARTICLE_TABLE);
        particles = host->getParticles();
    }
};

// The fields of a definition that the scripts give, as text.
std::string fieldsOf(const ParticleSystemData& d)
{
    std::string sprites;
    for (const lang::String& name : d.sprites)
        sprites += std::string(name.c_str()) + ",";
    // Truncates to one decimal rather than rounding. For 2.7f, to_string gives "2.700000", the
    // point is at index 1, so substr(0, 3) is "2.7". For 360 it is "360.0".
    auto n = [](float value) { return std::to_string(value).substr(0, std::to_string(value).find('.') + 2); };
    return "gravity " + n(d.gravityX) + " " + n(d.gravityY) + " spin " + n(d.minAngleVel) + " " + n(d.maxAngleVel) +
           " begin " + n(d.minScaleBegin) + " " + n(d.maxScaleBegin) + " end " + n(d.minScaleEnd) + " " +
           n(d.maxScaleEnd) + " life " + n(d.lifeTime) + " random " + (d.randomizeBirthPosition ? "yes" : "no") +
           " emitter " + std::to_string(d.emitter) + " box " + n(d.minVelX) + " " + n(d.maxVelX) + " " + n(d.minVelY) +
           " " + n(d.maxVelY) + " circle " + n(d.minVel) + " " + n(d.maxVel) + " " + n(d.minAngleEmitter) + " " +
           n(d.maxAngleEmitter) + " target " + n(d.targetX) + " " + n(d.targetY) + " animated " +
           (d.animated ? "yes" : "no") + " loop " + std::to_string(d.animationLoop) + " sprites " + sprites;
}

// Every case runs against the same particle set, so the loop empties it and restores the limits
// before each one. Without that, counts would carry from case to case.
TEST_F(LuaParticlesTest, EachMethodReachesTheParticles)
{
    struct Case
    {
        const char* what;
        const char* code;
        std::function<void()> check;
    };
    // The eighth argument ignores the limits. Under the default limits a second batch of 30 only
    // adds 15, giving 35; when ignored, all 50 stay. setSoftLimit(3.9, 1) and setHardLimit(4.7)
    // drop the fraction, giving 3 and 4. clear('INGAME') leaves the in-game list, so names are
    // matched by case, while 'menu' empties the menu.
    const Case cases[] = {
        {"addParticles into the game", "particles.addParticles('flat', 2, 3, -4, 0, 0, 0, false, false)",
         [&]()
         {
             ASSERT_EQ(particles->getIngame().size(), 2);
             EXPECT_FLOAT_EQ(particles->getIngame()[0].x, 3);
             EXPECT_FLOAT_EQ(particles->getIngame()[0].y, -4);
             EXPECT_EQ(particles->getMenu().size(), 0);
         }},
        {"addParticles into the menu", "particles.addParticles('flat', 1, 0, 0, 0, 0, 0, false, true)",
         [&]()
         {
             EXPECT_EQ(particles->getMenu().size(), 1);
             EXPECT_EQ(particles->getIngame().size(), 0);
         }},
        {"addParticles under the limits",
         "particles.addParticles('flat', 20, 0, -1, 0, 0, 0, false, false) "
         "particles.addParticles('flat', 30, 0, -1, 0, 0, 0, false, false)",
         [&]() { EXPECT_EQ(particles->getIngame().size(), 20 + 15); }},
        {"addParticles ignoring them",
         "particles.addParticles('flat', 20, 0, -1, 0, 0, 0, true, false) "
         "particles.addParticles('flat', 30, 0, -1, 0, 0, 0, true, false)",
         [&]() { EXPECT_EQ(particles->getIngame().size(), 50); }},
        {"addLevelParticles on layer 1 or 2", "particles.addLevelParticles('flat', 8, 0, -1, 0, 0, 0, true)",
         [&]()
         {
             ASSERT_EQ(particles->getLevel().size(), 8);
             for (const Particles::Particle& p : particles->getLevel())
                 EXPECT_TRUE(p.layer == 1 || p.layer == 2) << p.layer;
         }},
        {"the limits", "particles.setSoftLimit(3.9, 1) particles.setHardLimit(4.7)",
         [&]()
         {
             EXPECT_EQ(particles->getSoftLimit(), 3);
             EXPECT_EQ(particles->getHardLimit(), 4);
             EXPECT_FLOAT_EQ(particles->getSoftLimitFactor(), 1);
         }},
        {"clear by name",
         "particles.addParticles('flat', 2, 0, -1, 0, 0, 0, true, false) "
         "particles.addParticles('flat', 2, 0, 1, 0, 0, 0, true, true) particles.clear('INGAME') "
         "particles.clear('menu')",
         [&]()
         {
             EXPECT_EQ(particles->getIngame().size(), 2);
             EXPECT_EQ(particles->getMenu().size(), 0);
         }},
    };
    // SCOPED_TRACE names the failing case, since one test body checks them all.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        particles->clearAll();
        particles->resetLimits();
        eval(c.code);
        c.check();
    }
}

TEST_F(LuaParticlesTest, ADefinitionIsReadFromTheParticleTable)
{
    struct Case
    {
        // In the expected text, the emitter kinds print as box 0, circle 1 and target 2. When
        // several emitter tables are present, box is chosen over circle and circle over target.
        // Only animation 'lifeTime' sets animated. animationLoop is truncated (2.7 gives 2),
        // defaults to 1 when not a number, and is clamped to INT_MAX for 1e10.
        // randomizeBirthPosition = 0 still reads as yes, since only false turns it off. A circle
        // without angles spans 0 to 360.
        const char* what;
        const char* definition;
        // Target fractions are scaled by the 1024 x 768 screen: 0.5 and 0.25 give 512 and 192, and
        // a lone targetY = 1 gives 0 and 768.
        const char* fields;
    };
    // The screen is 1024 x 768.
    const Case cases[] = {
        {"every number and a box",
         "{gravityX = 1, gravityY = 2, minAngleVel = 3, maxAngleVel = 4, minScaleBegin = 5, maxScaleBegin = 6, "
         "minScaleEnd = 7, maxScaleEnd = 8, lifeTime = 9, randomizeBirthPosition = false, animation = 'lifeTime', "
         "animationLoop = 2.7, sprites = {'a', 'b'}, emitter_circle = {minVel = 1}, "
         "emitter_box = {minVelX = 10, maxVelX = 11, minVelY = 12, maxVelY = 13}}",
         "gravity 1.0 2.0 spin 3.0 4.0 begin 5.0 6.0 end 7.0 8.0 life 9.0 random no emitter 0 box 10.0 11.0 12.0 "
         "13.0 circle 0.0 0.0 0.0 360.0 target 0.0 0.0 animated yes loop 2 sprites a,b,"},
        {"the defaults, a circle without angles",
         "{randomizeBirthPosition = 0, animation = 'frames', animationLoop = 'many', sprites = {'a'}, "
         "emitter_circle = {minVel = 1, maxVel = 2}, emitter_bat = {targetX = 1}}",
         "gravity 0.0 0.0 spin 0.0 0.0 begin 0.0 0.0 end 0.0 0.0 life 0.0 random yes emitter 1 box 0.0 0.0 0.0 0.0 "
         "circle 1.0 2.0 0.0 360.0 target 0.0 0.0 animated no loop 1 sprites a,"},
        {"a circle's angles", "{sprites = {}, emitter_circle = {minAngleEmitter = 10, maxAngleEmitter = 20}}",
         "gravity 0.0 0.0 spin 0.0 0.0 begin 0.0 0.0 end 0.0 0.0 life 0.0 random yes emitter 1 box 0.0 0.0 0.0 0.0 "
         "circle 0.0 0.0 10.0 20.0 target 0.0 0.0 animated no loop 1 sprites "},
        {"a target in screen fractions, a loop too long for an int",
         "{animationLoop = 1e10, sprites = {'a', 'b', 'c'}, emitter_bat = {targetX = 0.5, targetY = 0.25}}",
         "gravity 0.0 0.0 spin 0.0 0.0 begin 0.0 0.0 end 0.0 0.0 life 0.0 random yes emitter 2 box 0.0 0.0 0.0 0.0 "
         "circle 0.0 0.0 0.0 360.0 target 512.0 192.0 animated no loop 2147483647 sprites a,b,c,"},
        {"a target with only one number", "{sprites = {'a'}, emitter_bat = {targetY = 1}}",
         "gravity 0.0 0.0 spin 0.0 0.0 begin 0.0 0.0 end 0.0 0.0 life 0.0 random yes emitter 2 box 0.0 0.0 0.0 0.0 "
         "circle 0.0 0.0 0.0 360.0 target 0.0 768.0 animated no loop 1 sprites a,"},
    };
    // A face of its own on the host's table (it takes over the global
    // "particles" while it lives, which is put back after).
    lua::LuaTable scripts = app->getLuaState()->getGlobals().getTable("particles");
    {
        // The reader is scoped so it is destroyed before the global "particles", saved just above,
        // is set back. Its construction replaces that global.
        LuaParticles reader(host, &resources(), &host->getView());
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Each case overwrites the same name "tried", so a case never sees the previous
            // definition.
            eval(std::string("particleTable.particles.tried = ") + c.definition);
            ParticleSystemData data;
            bool kept = false;
            // define asks the callback for the structure to fill. kept shows whether reading got
            // as far as storing anything.
            reader.define("tried",
                          [&]() -> ParticleSystemData&
                          {
                              kept = true;
                              return data;
                          });
            EXPECT_TRUE(kept);
            EXPECT_EQ(c.fields, fieldsOf(data));
        }

        // A name, "particleTable" or its "particles" that is not a table fails
        // before anything is kept; a definition without its target emitter or
        // its sprites fails after.
        struct Failure
        {
            const char* setUp;
            bool kept;
        };
        // The first four fail while looking the name up, before the callback runs. The last two, a
        // definition missing its emitter or its sprites, fail after the callback has handed out
        // the structure.
        const Failure failures[] = {
            {"particleTable.particles.tried = nil", false},
            {"particleTable.particles.tried = 5", false},
            {"particleTable = {particles = 5}", false},
            {"particleTable = nil", false},
            {"particleTable = {particles = {tried = {sprites = {'a'}}}}", true},
            {"particleTable = {particles = {tried = {emitter_box = {}}}}", true},
        };
        for (const Failure& f : failures)
        {
            SCOPED_TRACE(f.setUp);
            eval(f.setUp);
            ParticleSystemData data;
            bool kept = false;
            EXPECT_THROW(reader.define("tried",
                                       [&]() -> ParticleSystemData&
                                       {
                                           kept = true;
                                           return data;
                                       }),
                         lua::LuaException);
            EXPECT_EQ(f.kept, kept);
        }
    }
    // Restores the scripts' own "particles" table, which the reader replaced while it lived.
    app->getLuaState()->getGlobals().setTable("particles", &scripts);
}

TEST_F(LuaParticlesTest, ADefinitionIsReadOnceFromTheScriptsAndAFailureReachesThem)
{
    // Changing lifeTime after the first use does not reach the second batch, which still lives 5.
    // The definition is therefore read once per name and reused.
    eval("particles.addParticles('flat', 1, 0, -10, 0, 0, 0, true, false)");
    eval("particleTable.particles.flat.lifeTime = 99");
    eval("particles.addParticles('flat', 1, 0, -10, 0, 0, 0, true, false)");
    EXPECT_FLOAT_EQ(particles->getIngame()[1].lifetime, 5);
    // An unknown name raises a LuaException through eval and adds no particle, so the count stays
    // at the two added before.
    EXPECT_THROW(eval("particles.addParticles('nothing', 1, 0, -10, 0, 0, 0, true, false)"), lua::LuaException);
    EXPECT_EQ(particles->getIngame().size(), 2);
}

TEST_F(LuaParticlesTest, TheFrameUpdateAdvancesWorldListsOnlyWithPhysicsAndDrawsTheMenu)
{
    // One particle in the in-game list and one in the menu, so each list's aging can be checked
    // separately.
    particles->emit(particles->getIngame(), "dot", 0, 1, 0, -100, 0, 0, 0, true);
    particles->emit(particles->getMenu(), "dot", 0, 1, 0, 100, 0, 0, 0, true);
    screen->clearCalls();
    // With physics off, only the menu list ages: the in-game particle stays at age 0 while the
    // menu one reaches 0.25. Nothing is drawn while g_menu_particle_scale is unset.
    frameOnScreen(0.25f);
    EXPECT_FLOAT_EQ(particles->getIngame()[0].age, 0);
    EXPECT_FLOAT_EQ(particles->getMenu()[0].age, 0.25f);
    // The menu's particles are drawn at the scripts' menu scale, none without one.
    EXPECT_TRUE(screen->imageDraws().empty());
    eval("g_menu_particle_scale = 0.5");
    screen->clearCalls();
    frameOnScreen(0.25f);
    // Once the script sets a scale, the menu particle is drawn once at that scale, 0.5.
    ASSERT_EQ(screen->imageDraws().size(), 1u);
    EXPECT_FLOAT_EQ(screen->imageDraws()[0].state.scaleX, 0.5f);

    // With physics on, the in-game list ages too. The script's update draws the menu itself, and
    // the frame does not draw it again, so the count stays at one.
    host->setPhysicsEnabled(true);
    eval("function update() drawMenuParticlesInAdvance() end");
    screen->clearCalls();
    frameOnScreen(0.25f);
    EXPECT_FLOAT_EQ(particles->getIngame()[0].age, 0.25f);
    // Drawn by the script, not a second time by the frame.
    EXPECT_EQ(screen->imageDraws().size(), 1u);
}

} // namespace
