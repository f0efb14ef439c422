// The orientation transform of pointer and touch positions, for every
// orientation on a drawable that is not square, so that a swapped width and
// height shows.
#include "support/RecordingContext.h"

#include <framework/win32/orientPoint.h>

#include <gtest/gtest.h>

namespace
{

TEST(OrientPoint, EachOrientationTurnsThePointWithTheDevicesTurnedSize)
{
    struct Case
    {
        int orientation;
        int x;
        int y;
    };
    // The point (100, 50) on an 800 x 600 drawable; turned by 90 or 270
    // degrees the device is 600 wide and 800 high.
    const Case cases[] = {
        {0, 100, 50}, {1, 50, 700}, {2, 700, 550}, {3, 550, 100}, {4, 100, 50}, {-1, 100, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        lang::Ptr<test::RecordingContext> device = new test::RecordingContext(800, 600);
        device->setOrientation(c.orientation);
        int x = 100;
        int y = 50;
        framework::orientPoint(*device, x, y);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
    }
}

} // namespace
