// Contact scoring and filtering through real steps: bodies in a world without
// gravity, set moving so that they touch at the start of the first step, with
// the strength, score, "deadBlocks", collision-function arguments and
// projectile speeds that follow; which pairs collide; what a missing table
// does; and contacts while nothing is bound or while editing.
#include "PhysicsFixture.h"

#include <lua/LuaException.h>

#include <cstring>
#include <string>

namespace test
{
namespace
{

class GameLuaContactsTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // No gravity, so only the velocities the tests set move bodies and contacts happen just
        // where the tests place them.
        eval("setWorldGravity(0, 0)");
    }

    // Two unit boxes of mass 1, a moving at 30 units/s into b.
    void blocks(const std::string& tableA, const std::string& tableB)
    {
        // The boxes' facing edges are 0.1 apart; with the fixture's 1/30 s step (the positions
        // checked below assume it), a covers 1 unit per step and touches b in the first step.
        eval("createBox('a', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0) "
             "createBox('b', '', 1.1, 0, 1, 1, 1, 0, 0, true, false, 0) setVelocity('a', 30, 0) "
             "for k, v in pairs(" +
             tableA + ") do objects.world.a[k] = v end for k, v in pairs(" + tableB +
             ") do objects.world.b[k] = v end");
    }

    // A projectile circle of mass pi/4 at 40 units/s into the box k, with the
    // damage factors of "stone" for "wood": damage twice the impact (2 pi),
    // speed kept at half the usual rule.
    void projectileInto(const std::string& blockTable, const std::string& projectileTable = "{}")
    {
        // Glass has a speed multiplier but no damage multiplier, so a glass block takes the impact
        // itself: 40 x pi/4 / 10 = pi.
        bindLevel("blockTable.damageFactors.stone = {damageMultiplier = {wood = 2}, velocityMultiplier = "
                  "{wood = 0.5, glass = 3}}");
        // The circle's edge is at 0.5 and the box's at 0.55, so the 1.33-unit first step reaches
        // it.
        eval("createCircle('p', '', 0, 0, 0.5, 1, 0, 0, true, 0) "
             "createBox('k', '', 1.05, 0, 1, 1, 1, 0, 0, true, false, 0) setVelocity('p', 40, 0) "
             "objects.world.p.damageFactors = 'stone' objects.world.k.materialName = 'wood' "
             "for k, v in pairs(" +
             blockTable + ") do objects.world.k[k] = v end for k, v in pairs(" + projectileTable +
             ") do objects.world.p[k] = v end");
    }

    std::string strengths()
    {
        // tostring keeps a missing strength visible as "nil".
        return eval("return tostring(objects.world.a.strength) .. ' ' .. tostring(objects.world.b.strength)");
    }
};

TEST_F(GameLuaContactsTest, BlocksDamageEachOtherAndScore)
{
    bindLevel("scoreTable.blocks.score = 7");
    blocks("{strength = 5}", "{strength = 2, defence = 1}");
    steps(1);
    // D = |1 (30, 0) - 1 (0, 0)| / 10 = 3: a keeps 2 and gives 3, b breaks and gives its 2.
    EXPECT_EQ("b a b 3.0000 true;", collisions());
    EXPECT_EQ("2 0", strengths());
    EXPECT_EQ("57", eval("return scoreTable.blocks.score"));
    EXPECT_EQ("b ", eval("return removed"));
    EXPECT_EQ(nullptr, object("b"));
}

TEST_F(GameLuaContactsTest, BlocksThatBothResistChangeNothing)
{
    bindLevel("scoreTable.blocks.score = 7");
    blocks("{strength = 5, defence = 4}", "{strength = 2, defence = 3.5}");
    steps(1);
    // D = 3 is not above either defence (4 and 3.5), so both strengths and the score stay as they
    // were.
    EXPECT_EQ("b a b 3.0000 false;", collisions());
    EXPECT_EQ("5 2", strengths());
    EXPECT_EQ("7", eval("return scoreTable.blocks.score"));
}

TEST_F(GameLuaContactsTest, ABlockBrokenBeforeAddsNothing)
{
    // The level's removeBlocks is replaced by an empty function, and deadBlocks.b is still present
    // after the step.
    bindLevel("scoreTable.blocks.score = 0 function removeBlocks() end");
    blocks("{}", "{strength = -4}");
    steps(1);
    EXPECT_EQ("b a b 3.0000 true;", collisions());
    // b, already below zero, drops by D = 3 to -7 without adding to the score; a has no strength
    // and stays nil.
    EXPECT_EQ("nil -7", strengths());
    EXPECT_EQ("0", eval("return scoreTable.blocks.score"));
    EXPECT_EQ("table", eval("return type(deadBlocks.b)"));
}

TEST_F(GameLuaContactsTest, ProjectilesAgainstEachOther)
{
    bindLevel();
    // Centres 0.95 apart with radii 0.5, so the circles already overlap when the step begins.
    eval("createCircle('p1', '', 0, 0, 0.5, 1, 0, 0, true, 0) createCircle('p2', '', 0.95, 0, 0.5, 1, 0, 0, true, 0) "
         "setVelocity('p1', 20, 0) setVelocity('p2', -10, 0) "
         "objects.world.p1.strength = 1 objects.world.p2.strength = 1");
    steps(1);
    // The faster one's speed times its mass (pi/4) over 10.
    EXPECT_EQ("p p1 p2 1.5708 0;", collisions());
    // Strengths and the score are unchanged by a contact between two projectiles.
    EXPECT_EQ("1 1", eval("return objects.world.p1.strength .. ' ' .. objects.world.p2.strength"));
    EXPECT_EQ("0", eval("return scoreTable.blocks.score"));
}

TEST_F(GameLuaContactsTest, AProjectileBreaksThroughABlock)
{
    projectileInto("{strength = 3, defence = 1}");
    steps(1);
    // D = 2 pi, R = D - 1 breaks the block: the fourth argument is its strength.
    EXPECT_EQ("p p k 6.2832 3;", collisions());
    EXPECT_EQ("k ", eval("return removed"));
    // Passed through at full speed for the step, slowed after it by
    // ((D - 3) / D) x 0.5.
    const float kept = (6.2831855f - 3) / 6.2831855f * 0.5f;
    // With kept about 0.261 the speed after the step is about 10.45.
    EXPECT_NEAR(40.0f / 30, body("p")->GetPosition().x, 1e-4);
    EXPECT_NEAR(40 * kept, body("p")->GetLinearVelocity().x, 1e-3);
    EXPECT_FALSE(object("p")->velocityPending);
    steps(3);
    // Each later step moves the projectile by its slowed speed over 30.
    EXPECT_NEAR(40.0f / 30 + 3 * 40 * kept / 30, body("p")->GetPosition().x, 1e-3);
}

TEST_F(GameLuaContactsTest, TheOlderRuleSlowsTheProjectileAtOnce)
{
    projectileInto("{strength = 5.2, defence = 1}", "{useLegacyCollisionPath = true}");
    steps(1);
    EXPECT_EQ("p p k 6.2832 5;", collisions());
    // n = 5.2 - (2 pi - 1); k = (-n / (pi / 4) / 2 pi) x 10 x 1.75.
    const float overshoot = 6.2831855f - 1 - 5.2f;
    // overshoot = 2 pi - 1 - 5.2, about 0.0832, which gives kept of about 0.295, a speed near
    // 11.8.
    const float kept = overshoot / 0.78539819f / 6.2831855f * 17.5f;
    ASSERT_LT(kept, 1.0f);
    EXPECT_NEAR(40 * kept, body("p")->GetLinearVelocity().x, 1e-3);
    // Slowed before it moved: the first step already covers only the reduced distance.
    EXPECT_NEAR(40 * kept / 30, body("p")->GetPosition().x, 1e-4);
}

TEST_F(GameLuaContactsTest, ProjectileHitsThatBreakNothing)
{
    struct Case
    {
        const char* what;
        const char* block;
        const char* call;
        const char* strength;
    };
    const Case cases[] = {
        {"strength left", "{strength = 100, defence = 1}", "p p k 6.2832 5;", "94.7168"},
        {"not above the defence", "{strength = 100, defence = 10}", "p p k 6.2832 -4;", "100"},
        {"no strength", "{}", "p p k 6.2832 0;", "nil"},
        {"another material", "{strength = 100, materialName = 'glass'}", "p p k 3.1416 3;", "96.8584"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the record of the previous case's contact.
        eval("collisions = ''");
        projectileInto(c.block);
        steps(1);
        EXPECT_EQ(c.call, collisions());
        EXPECT_EQ(c.strength, eval("return tostring(objects.world.k.strength)"));
        EXPECT_FALSE(object("p")->velocityPending);
        // Bounced off the block.
        EXPECT_LT(body("p")->GetLinearVelocity().x, 40.0f);
    }
}

TEST_F(GameLuaContactsTest, WhatCollides)
{
    bindLevel();
    struct Case
    {
        const char* what;
        const char* mover;
        const char* wall;
        bool passes;
    };
    // The mover goes 15 units/s for 15 steps, 7.5 units, so it ends past x = 4 only if nothing
    // stops it at the wall, which starts at x = 2.5.
    const Case cases[] = {
        {"both collide", "createBox('m', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)",
         "createBox('w', '', 3, 0, 1, 1, 0, 0, 0, true, false, 0)", false},
        {"the mover does not", "createBox('m', '', 0, 0, 1, 1, 1, 0, 0, false, false, 0)",
         "createBox('w', '', 3, 0, 1, 1, 0, 0, 0, true, false, 0)", true},
        {"the wall does not", "createBox('m', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)",
         "createBox('w', '', 3, 0, 1, 1, 0, 0, 0, false, false, 0)", true},
        {"neither", "createBox('m', '', 0, 0, 1, 1, 1, 0, 0, false, false, 0)",
         "createBox('w', '', 3, 0, 1, 1, 0, 0, 0, false, false, 0)", true},
        {"a far circle and immovable material", "createCircle('m', '', 0, 0, 0.5, 1, 0, 0, false, 999)",
         "createBox('w', '', 3, 0, 1, 1, 0, 0, 0, true, false, 0) objects.world.w.materialName = 'immovable'", true},
        {"a far circle and other material", "createCircle('m', '', 0, 0, 0.5, 1, 0, 0, false, 999)",
         "createBox('w', '', 3, 0, 1, 1, 0, 0, 0, true, false, 0) objects.world.w.materialName = 'stone'", false},
        {"a near circle and immovable material", "createCircle('m', '', 0, 0, 0.5, 1, 0, 0, false, 998)",
         "createBox('w', '', 3, 0, 1, 1, 0, 0, 0, true, false, 0) objects.world.w.materialName = 'immovable'", false},
        {"a circle collides with a box that does not", "createCircle('m', '', 0, 0, 0.5, 1, 0, 0, false, 0)",
         "createBox('w', '', 3, 0, 1, 1, 0, 0, 0, false, false, 0)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        eval(std::string(c.mover) + " " + c.wall + " setVelocity('m', 15, 0)");
        steps(15);
        EXPECT_EQ(c.passes, body("m")->GetPosition().x > 4);
    }
}

TEST_F(GameLuaContactsTest, MissingTablesFailTheFrameNamingTheContactAndThePathAndLeaveTheWorldUsable)
{
    struct Case
    {
        const char* what;
        const char* level;
        bool projectile;
        const char* failure;
    };
// Builds the expected prefix of the error the table read raises for one missing key.
#define NIL_TABLE(key) "Tried to get value " key " from table, but type was NIL instead of TABLE"
    const Case cases[] = {
        {"no damage factors", "blockTable = {}", true,
         NIL_TABLE("damageFactors") ", in the contact of p and k: blockTable.damageFactors must be a table"},
        {"no factor entry for the projectile", "blockTable = {damageFactors = {}}", true,
         NIL_TABLE("stone") ", in the contact of p and k: blockTable.damageFactors[\"stone\"] must be a table"},
        {"no factor key on the projectile", "objects.world.p.damageFactors = nil", true,
         NIL_TABLE("") ", in the contact of p and k: blockTable.damageFactors[\"\"] must be a table"},
        {"no damage multipliers in the entry", "blockTable = {damageFactors = {stone = {}}}", true,
         NIL_TABLE("damageMultiplier") ", in the contact of p and k: "
                                       "blockTable.damageFactors[\"stone\"].damageMultiplier must be a table"},
        {"no speed multipliers in the entry", "blockTable = {damageFactors = {stone = {damageMultiplier = {}}}}", true,
         NIL_TABLE("velocityMultiplier") ", in the contact of p and k: "
                                         "blockTable.damageFactors[\"stone\"].velocityMultiplier must be a table"},
        {"no score table", "scoreTable = nil", false,
         NIL_TABLE("scoreTable") ", in the contact of b and a: scoreTable.blocks must be a table"},
        {"no blocks in the score table", "scoreTable = {}", false,
         NIL_TABLE("blocks") ", in the contact of b and a: scoreTable.blocks must be a table"},
    };
#undef NIL_TABLE
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.projectile)
        {
            // projectileInto binds the level first, so the broken table is written after it and
            // bindLevelTables binds it again.
            projectileInto("{strength = 1}");
            eval(c.level);
            host->bindLevelTables();
        }
        else
        {
            // Block cases break the level's tables at binding, then place the two boxes.
            bindLevel(c.level);
            blocks("{}", "{}");
        }
        std::string failure = "no failure";
        try
        {
            steps(1);
        }
        catch (const lua::LuaException& e)
        {
            failure = e.getMessage().toString().c_str();
        }
        // Which of two blocks the world names first is its own affair.
        const size_t swapped = failure.find("contact of a and b");
        if (swapped != std::string::npos)
            failure.replace(swapped, std::strlen("contact of a and b"), "contact of b and a");
        EXPECT_EQ(c.failure, failure);
        // The world is unlocked after the failed step, so objects can be removed and created
        // again.
        EXPECT_FALSE(host->getScene().getWorld()->IsLocked());
        eval("for _, name in ipairs({'a', 'b', 'p', 'k'}) do removeObject(name) end "
             "createBox('c', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0) setVelocity('c', 3, 0)");
        steps(5);
        EXPECT_NEAR(0.5f, body("c")->GetPosition().x, 1e-5);
        // Out of the way of the next case's contact.
        eval("removeObject('c')");
    }
}

TEST_F(GameLuaContactsTest, NoScoringWhileUnboundEditingOrLoading)
{
    // Before bindLevel no contact is scored.
    blocks("{strength = 1}", "{}");
    steps(1);
    EXPECT_EQ("", collisions()) << "before a level binds the tables";

    bindLevel();
    eval("setEditing(true)");
    blocks("{strength = 1}", "{}");
    steps(1);
    EXPECT_EQ("", collisions()) << "while editing";
    eval("setEditing(false)");
    host->setLevelLoading(true);
    blocks("{strength = 1}", "{}");
    steps(1);
    EXPECT_EQ("", collisions()) << "while a level loads";
    // a's strength is still 1 after all the unscored contacts.
    EXPECT_EQ("1", eval("return objects.world.a.strength"));
    host->setLevelLoading(false);
    blocks("{strength = 1}", "{}");
    steps(1);
    // With loading and editing off and the tables bound, the same contact scores again.
    EXPECT_EQ("b a b 3.0000 true;", collisions());
}

} // namespace
} // namespace test
