// The filled rectangle without a host: its colour from components 0..1, its
// corners truncated to whole pixels, and the render state reset first unless
// it is to be kept.
#include "scene/drawRect.h"

#include "support/RecordingContext.h"

#include <gr/RenderState.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

TEST(DrawRectTest, TheColourIsFourBytesOfTheComponents)
{
    struct Case
    {
        float red, green, blue, alpha;
        uint32_t colour;
    };
    const Case cases[] = {
        {1, 0.5f, 0, 0.5f, 0x7FFF7F00u},
        {0, 0, 1, 1, 0xFF0000FFu},
        // Out of range clamps; not a number is 0.
        {2, -1, NAN, 1, 0xFFFF0000u},
    };
    for (const Case& c : cases)
    {
        lang::Ptr<test::RecordingContext> screen = new test::RecordingContext(1024, 768);
        drawRect(screen.get(), c.red, c.green, c.blue, c.alpha, 0, 0, 10, 10, false);
        const std::vector<test::DrawCall> fills = screen->callsOf("fillRect");
        ASSERT_EQ(1u, fills.size());
        EXPECT_EQ(c.colour, fills[0].colour) << c.red << " " << c.green << " " << c.blue << " " << c.alpha;
    }
    EXPECT_EQ(0u, colourByte(NAN));
    EXPECT_EQ(12u, colourByte(12.7f));
    EXPECT_EQ(255u, colourByte(300));
}

TEST(DrawRectTest, TheCornersAreTruncatedAndTheStateResetUnlessKept)
{
    struct Case
    {
        bool keepState;
        float angle;
        float translationX;
    };
    const Case cases[] = {{false, 0, 0}, {true, 1, 5}};
    for (const Case& c : cases)
    {
        lang::Ptr<test::RecordingContext> screen = new test::RecordingContext(1024, 768);
        gr::RenderState& rs = screen->getRenderState();
        rs.translationX = 5;
        rs.setRotation(1);
        drawRect(screen.get(), 1, 1, 1, 1, 10.7f, 20.2f, 50.5f, 40, c.keepState);
        const std::vector<test::DrawCall> fills = screen->callsOf("fillRect");
        ASSERT_EQ(1u, fills.size());
        EXPECT_EQ(10, fills[0].x);
        EXPECT_EQ(20, fills[0].y);
        // The width and height of the corners' difference, truncated.
        EXPECT_EQ(39, fills[0].width);
        EXPECT_EQ(19, fills[0].height);
        EXPECT_FLOAT_EQ(c.angle, fills[0].state.angle) << c.keepState;
        EXPECT_FLOAT_EQ(c.translationX, fills[0].state.translationX) << c.keepState;
    }
}

} // namespace
