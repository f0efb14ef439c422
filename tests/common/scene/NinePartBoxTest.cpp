// The nine-part box without a host: where each anchor puts the box, the
// order and sizes of its pieces, the fill in place of the centre, pieces
// left out, boxes past the screen's top or bottom edge, and boxes smaller
// than their edges.
#include "scene/NinePartBox.h"

#include "SceneParts.h"
#include "common/BoxPieces.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

class NinePartBoxTest : public ::testing::Test
{
protected:
    test::SceneParts parts;
    NinePartBox box{parts.screen.get(), &parts.resources};
    NinePartBox::Pieces all;

    void SetUp() override
    {
        parts.addSheet("box.spr", test::boxPieces());
        all.topLeft = "tl";
        all.topMiddle = "tm";
        all.topRight = "tr";
        all.left = "l";
        all.right = "r";
        all.bottomLeft = "bl";
        all.bottomMiddle = "bm";
        all.bottomRight = "br";
        all.center = "mid";
    }

    static NinePartBox::Frame frame(float x, float y, float w, float h, const char* horizontal = "LEFT",
                                    const char* vertical = "TOP")
    {
        NinePartBox::Frame f;
        f.x = x;
        f.y = y;
        f.width = w;
        f.height = h;
        f.horizontal = horizontal;
        f.vertical = vertical;
        return f;
    }

    // "x,y wxh" of each image draw, as placed on the screen.
    std::string placed() const
    {
        std::string text;
        for (const test::DrawCall& call : parts.screen->imageDraws())
        {
            if (!text.empty())
                text += " ";
            text += std::to_string(static_cast<int>(call.x)) + "," + std::to_string(static_cast<int>(call.y)) + " " +
                    std::to_string(static_cast<int>(call.width)) + "x" + std::to_string(static_cast<int>(call.height));
        }
        return text;
    }
};

TEST_F(NinePartBoxTest, TheAnchorsPlaceTheBoxAroundItsPoint)
{
    struct Case
    {
        const char* horizontal;
        const char* vertical;
        // The centre's top-left corner for a 50 x 30 box at (200.5, 100.5).
        int x, y;
    };
    const Case cases[] = {
        {"LEFT", "TOP", 200, 100},
        {"HCENTER", "VCENTER", 175, 85},
        {"RIGHT", "BOTTOM", 150, 70},
        // Any other name leaves the box right of and below the point.
        {"HPIVOT", "BASELINE", 200, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.horizontal) + " " + c.vertical);
        parts.screen->clearCalls();
        box.draw(all, frame(200.5f, 100.5f, 50, 30, c.horizontal, c.vertical), NinePartBox::Fill());
        const std::vector<test::DrawCall> draws = parts.screen->imageDraws();
        ASSERT_EQ(9u, draws.size());
        EXPECT_EQ(c.x, draws[8].x);
        EXPECT_EQ(c.y, draws[8].y);
    }
}

TEST_F(NinePartBoxTest, EdgesStretchAlongTheBoxAndCornersSitOutsideIt)
{
    // (x, y) is the box's bottom-right corner: it spans 150..200 by 70..100.
    box.draw(all, frame(200, 100, 50, 30, "RIGHT", "BOTTOM"), NinePartBox::Fill());
    // Top, bottom, left and right edges; the corners top-left, top-right,
    // bottom-left and bottom-right at their size; the centre over the box.
    EXPECT_EQ("150,66 50x4 150,100 50x4 146,70 4x30 200,70 4x30 "
              "146,66 4x4 200,66 4x4 146,100 4x4 200,100 4x4 150,70 50x30",
              placed());
}

TEST_F(NinePartBoxTest, TheBoxIsDrawnFromTheScreensCornerUnrotated)
{
    gr::RenderState& rs = parts.screen->getRenderState();
    rs.translationX = 30;
    rs.scaleY = 2;
    rs.setRotation(1);
    box.draw(all, frame(10, 10, 20, 20), NinePartBox::Fill());
    const std::vector<test::DrawCall> draws = parts.screen->imageDraws();
    ASSERT_FALSE(draws.empty());
    for (const test::DrawCall& draw : draws)
    {
        EXPECT_FLOAT_EQ(0, draw.state.translationX);
        EXPECT_FLOAT_EQ(1, draw.state.scaleY);
        EXPECT_FLOAT_EQ(0, draw.state.angle);
    }
}

TEST_F(NinePartBoxTest, AFillTakesTheCentresPlaceUnderTheDefaultState)
{
    NinePartBox::Pieces centreOnly;
    centreOnly.center = "mid";
    NinePartBox::Fill fill;
    fill.filled = true;
    fill.red = 0;
    fill.alpha = 0.5f;
    parts.screen->getRenderState().alpha = 0.25f;
    box.draw(centreOnly, frame(10, 10, 20, 20), fill);
    EXPECT_TRUE(parts.screen->imageDraws().empty());
    const std::vector<test::DrawCall> fills = parts.screen->callsOf("fillRect");
    ASSERT_EQ(1u, fills.size());
    EXPECT_EQ(0x7F00FFFFu, fills[0].colour);
    // From the box's corner to one pixel inside its far corner.
    EXPECT_EQ(10, fills[0].x);
    EXPECT_EQ(10, fills[0].y);
    EXPECT_EQ(19, fills[0].width);
    EXPECT_EQ(19, fills[0].height);
    EXPECT_FLOAT_EQ(1, fills[0].state.alpha);
}

TEST_F(NinePartBoxTest, PiecesLeftOutAreSkippedAndTakeNoRoom)
{
    NinePartBox::Pieces some;
    some.topLeft = "tl";
    some.right = "r";
    some.bottomRight = "br";
    // Without a top edge the top-left corner still sits outside the box's corner.
    box.draw(some, frame(10, 10, 20, 20), NinePartBox::Fill());
    EXPECT_EQ("30,10 4x20 6,6 4x4 30,30 4x4", placed());
}

TEST_F(NinePartBoxTest, ABoxWhollyBelowOrAboveTheScreenDrawsNothing)
{
    struct Case
    {
        float y;
        bool drawn;
    };
    // The screen is 768 high; the top edge is 4 high above y, the bottom
    // edge 4 high below y + 20.
    const Case cases[] = {
        {772, true},  // the top edge starts on row 768, just past the screen
        {773, false}, // ... one row further down
        {-24, true},  // the bottom edge ends at row 0
        {-25, false}, // ... one row further up
        {5000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        parts.screen->clearCalls();
        box.draw(all, frame(10, c.y, 20, 20), NinePartBox::Fill());
        EXPECT_EQ(c.drawn, !parts.screen->calls.empty());
    }
}

// A box smaller than its edges (a plate lower than its two corners) covers
// its outer rectangle with every pixel drawn once: the edges and corners of
// each side shrink to share it. Drawn over each other, a translucent box
// showed a dark band; an inner size below 0 was passed on as it was.
TEST_F(NinePartBoxTest, ABoxSmallerThanItsEdgesCoversItsOuterRectangleOnce)
{
    struct Case
    {
        float w, h;         // inside the 4-pixel edges, from (100, 100)
        int outerW, outerH; // what the box covers from (96, 96); 0 for nothing
    };
    const Case cases[] = {
        {20, 10, 28, 18}, {0, 0, 8, 8},   {20, -2, 28, 6}, {20, -5, 28, 3}, {20, -7, 28, 1},
        {-6, 10, 2, 18},  {-3, -7, 5, 1}, {20, -8, 0, 0},  {20, -20, 0, 0}, {-8, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        parts.screen->clearCalls();
        box.draw(all, frame(100, 100, c.w, c.h), NinePartBox::Fill());
        std::map<std::pair<int, int>, int> drawn;
        for (const test::DrawCall& call : parts.screen->imageDraws())
        {
            ASSERT_GE(call.width, 0) << placed();
            ASSERT_GE(call.height, 0) << placed();
            for (int y = static_cast<int>(call.y); y < static_cast<int>(call.y + call.height); ++y)
                for (int x = static_cast<int>(call.x); x < static_cast<int>(call.x + call.width); ++x)
                    ++drawn[{x, y}];
        }
        int twice = 0;
        int outside = 0;
        for (const auto& [at, times] : drawn)
        {
            twice += times > 1;
            outside += at.first < 96 || at.first >= 96 + c.outerW || at.second < 96 || at.second >= 96 + c.outerH;
        }
        EXPECT_EQ(0, twice) << placed();
        EXPECT_EQ(0, outside) << placed();
        EXPECT_EQ(static_cast<size_t>(c.outerW * c.outerH), drawn.size()) << placed();
    }
}

// Squeezed, each side keeps its share by its edge's size, whole pixels, and
// a side whose edge is left out gets none; the corners shrink with their
// edge and sit where it does.
TEST_F(NinePartBoxTest, ASqueezedBoxSharesItsOuterSizeBetweenItsEdges)
{
    box.draw(all, frame(100, 100, 20, -5), NinePartBox::Fill());
    // Top edge, bottom edge, the four corners; no side edges, no centre.
    EXPECT_EQ("100,96 20x2 100,98 20x1 96,96 4x2 120,96 4x2 96,98 4x1 120,98 4x1", placed());

    NinePartBox::Pieces noBottom = all;
    noBottom.bottomMiddle = "";
    parts.screen->clearCalls();
    box.draw(noBottom, frame(100, 100, 20, -1), NinePartBox::Fill());
    // The bottom corners sit below the seam at their own size, as a
    // corner does without its edge.
    EXPECT_EQ("100,96 20x3 96,96 4x3 120,96 4x3 96,99 4x4 120,99 4x4", placed());
}

} // namespace
