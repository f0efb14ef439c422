// The flight trails without a host: which list a trail number reaches in
// each group, the groups taking turns, and the sprite names the dots and
// puffs are drawn with, in order.
#include "scene/FlightTrails.h"

#include "SceneParts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{

// Drives FlightTrails only through its public calls: startNew switches the trail base between 0
// and 3, addDot and addPuff store an entry in the list at base plus the truncated trail number,
// and draw emits sprites named per group. Each case builds a fresh object, so the current group
// comes only from the startNew calls made in that case.
TEST(FlightTrailsTest, ATrailNumberCountsFromTheCurrentGroup)
{
    struct Case
    {
        const char* what;
        int shotsBefore;
        float trail;
        int list;
    };
    // With one shot before, the base is 3, so trail 2.9 truncates to 2 and lands in list 5. Trail
    // 3 would give list 6, past the last, so nothing is stored.
    const Case cases[] = {
        {"group 0, first trail", 0, 0, 0},
        {"group 0 reaches every list", 0, 5, 5},
        {"group 0 stops at the sixth", 0, 6, -1},
        {"group 1, first trail", 1, 0, 3},
        {"group 1 stops at the sixth list", 1, 3, -1},
        {"a fraction is truncated", 1, 2.9f, 5},
        {"a negative number", 0, -1, -1},
        {"a huge number", 1, 3e9f, -1},
        {"a number past any list in group 0", 0, 1e30f, -1},
        {"the largest int in group 1", 1, 2147483647.0f, -1},
        {"infinity", 1, std::numeric_limits<float>::infinity(), -1},
        {"minus infinity", 1, -std::numeric_limits<float>::infinity(), -1},
        {"the third shot is in group 0 again", 2, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FlightTrails trails;
        // Each startNew flips the group, so an even number of shots leaves group 0 current.
        for (int i = 0; i < c.shotsBefore; ++i)
            trails.startNew();
        trails.addDot(c.trail, 1, 2);
        trails.addPuff(c.trail, 3, 4);
        // Every list is checked, so a stray entry in any other list fails the case.
        for (int list = 0; list < FlightTrails::LISTS; ++list)
        {
            EXPECT_EQ(list == c.list ? 1 : 0, trails.getTrail(list).size()) << list;
            EXPECT_EQ(list == c.list ? 1 : 0, trails.getPuffs(list).size()) << list;
        }
    }
}

TEST(FlightTrailsTest, ANewShotEmptiesOnlyTheGroupItTakes)
{
    FlightTrails trails;
    trails.addDot(0, 1, 1);
    trails.startNew();
    EXPECT_EQ(3, trails.getTrailBase());
    trails.addDot(0, 2, 2);
    EXPECT_EQ(1, trails.getTrail(0).size());
    // The shot back to base 0 empties lists 0 to 2 only, and list 3 keeps its dot.
    trails.startNew();
    EXPECT_EQ(0, trails.getTrailBase());
    EXPECT_EQ(0, trails.getTrail(0).size());
    EXPECT_EQ(1, trails.getTrail(3).size());
    EXPECT_EQ("PROJECTILE_SPECIAL", std::string(trails.getTrailNames(1)[3].c_str()));
    trails.clear();
    EXPECT_EQ(0, trails.getTrail(3).size());
    EXPECT_EQ(0, trails.getTrailBase());
}

TEST(FlightTrailsTest, DotsTakeTheThreeNamesInTurnAndPuffsTheFourth)
{
    test::SceneParts parts;
    FlightTrails trails;
    // Four dots show the three white names cycling back to the first.
    for (int i = 0; i < 4; ++i)
        trails.addDot(0, 10.0f * i, -5);
    trails.addPuff(0, 40, -5);
    // List 3 belongs to group 1, which has no names before its first shot.
    trails.addDot(3, 60, -5);
    trails.draw(&parts.resources);
    EXPECT_EQ("TRAIL_WHITE_1@0 TRAIL_WHITE_2@10 TRAIL_WHITE_3@20 TRAIL_WHITE_1@30 PROJECTILE_SPECIAL@40",
              parts.drawnSprites());
}

} // namespace
