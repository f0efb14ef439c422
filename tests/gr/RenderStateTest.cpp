// The render state's defaults and the 2D transform of drawn points.
#include <gtest/gtest.h>

#include <gr/RenderState.h>
#include <math/constants.h>

#include <cmath>

using gr::RenderState;

// Pins every default field, including the reserved ones: clip bounds of plus or minus 32000, an
// identity rotation matrix, unit scale and alpha, and zero translation, origin and angle.
TEST(RenderState, Defaults)
{
    RenderState rs;
    EXPECT_EQ(-32000, rs.clipLeft);
    EXPECT_EQ(-32000, rs.clipTop);
    EXPECT_EQ(32000, rs.clipRight);
    EXPECT_EQ(32000, rs.clipBottom);
    EXPECT_EQ(1.0f, rs.rotation[0]);
    EXPECT_EQ(0.0f, rs.rotation[1]);
    EXPECT_EQ(0.0f, rs.rotation[2]);
    EXPECT_EQ(1.0f, rs.rotation[3]);
    EXPECT_EQ(0.0f, rs.translationX);
    EXPECT_EQ(0.0f, rs.translationY);
    EXPECT_EQ(1.0f, rs.scaleX);
    EXPECT_EQ(1.0f, rs.scaleY);
    EXPECT_EQ(0.0f, rs.originX);
    EXPECT_EQ(0.0f, rs.originY);
    EXPECT_EQ(0.0f, rs.reserved0[0]);
    EXPECT_EQ(0.0f, rs.reserved0[1]);
    EXPECT_EQ(1.0f, rs.alpha);
    EXPECT_EQ(1.0f, rs.reserved1);
    EXPECT_EQ(0.0f, rs.angle);
    EXPECT_EQ(1, rs.reserved2[0]);
    EXPECT_EQ(1, rs.reserved2[1]);
    EXPECT_EQ(5, rs.reserved2[2]);

    rs.translationX = 3;
    rs.alpha = 0.5f;
    rs.clipLeft = 7;
    // restoreDefaults is static and resets an existing state in place; the three fields changed
    // above come from different groups, so a partial reset would fail here.
    RenderState::restoreDefaults(rs);
    EXPECT_EQ(0.0f, rs.translationX);
    EXPECT_EQ(1.0f, rs.alpha);
    EXPECT_EQ(-32000, rs.clipLeft);
}

TEST(RenderState, PlacingPoints)
{
    struct Case
    {
        const char* what;
        float tx, ty, angle, ox, oy;
        float lx, ly;
        float X, Y;
    };
    using math::HALF_PI;
    // Points are placed at anchor (100, 100) plus a local offset. A quarter turn sends (10, 0) to
    // (0, 10), giving (100, 110), and (0, 10) to (-10, 0), giving (90, 100). With origin (5, 0),
    // the offset (10, 0) becomes (5, 0) relative to the origin, turns to (0, 5), and adding the
    // origin back gives (105, 105).
    const Case cases[] = {
        {"default: anchor plus offset", 0, 0, 0, 0, 0, 10, 5, 110, 105},
        {"translated", 10, 20, 0, 0, 0, 10, 5, 120, 125},
        {"rotated a quarter turn", 0, 0, HALF_PI, 0, 0, 10, 0, 100, 110},
        {"rotated about the origin", 0, 0, HALF_PI, 5, 0, 10, 0, 105, 105},
        {"rotated, a point below the anchor", 0, 0, HALF_PI, 0, 0, 0, 10, 90, 100},
        {"origin without rotation changes nothing", 0, 0, 0, 5, 7, 10, 5, 110, 105},
    };
    for (const Case& c : cases)
    {
        RenderState rs;
        rs.translationX = c.tx;
        rs.translationY = c.ty;
        rs.originX = c.ox;
        rs.originY = c.oy;
        // Zero-angle cases skip setRotation, so they run on the default identity matrix.
        if (c.angle != 0)
            rs.setRotation(c.angle);
        const math::float2 p = rs.placePoint(100, 100, c.lx, c.ly);
        // The 1e-4 tolerance absorbs cos(HALF_PI), which is not exactly zero in float.
        EXPECT_NEAR(c.X, p.x, 1e-4f) << c.what;
        EXPECT_NEAR(c.Y, p.y, 1e-4f) << c.what;
    }
}

// The matrix is stored as cos, sin, -sin, cos, and the angle is kept next to it.
TEST(RenderState, SetRotationStoresAngleAndMatrix)
{
    RenderState rs;
    rs.setRotation(0.5f);
    EXPECT_EQ(0.5f, rs.angle);
    EXPECT_FLOAT_EQ(std::cos(0.5f), rs.rotation[0]);
    EXPECT_FLOAT_EQ(std::sin(0.5f), rs.rotation[1]);
    EXPECT_FLOAT_EQ(-std::sin(0.5f), rs.rotation[2]);
    EXPECT_FLOAT_EQ(std::cos(0.5f), rs.rotation[3]);
}

TEST(RenderState, DeviceCoordinatesAndScale)
{
    RenderState rs;
    // The top-left corner maps to (-1, 1), the bottom-right to (1, -1).
    math::float3 d = rs.toDevice(math::float2(0, 0), 800, 600);
    EXPECT_FLOAT_EQ(-1.0f, d.x);
    EXPECT_FLOAT_EQ(1.0f, d.y);
    // For the default state the depth comes out as 0.001.
    EXPECT_FLOAT_EQ(0.001f, d.z);
    d = rs.toDevice(math::float2(800, 600), 800, 600);
    EXPECT_FLOAT_EQ(1.0f, d.x);
    EXPECT_FLOAT_EQ(-1.0f, d.y);

    // Scale 2 doubles the distance from the top-left corner: (100, 150) lands
    // where (200, 300) lands unscaled.
    rs.scaleX = 2;
    rs.scaleY = 2;
    // Both calls run in sequence, so the check holds whichever of placePoint and toDevice applies
    // the scale.
    const math::float3 scaled = rs.toDevice(rs.placePoint(100, 150, 0, 0), 800, 600);
    RenderState plain;
    const math::float3 expected = plain.toDevice(math::float2(200, 300), 800, 600);
    EXPECT_FLOAT_EQ(expected.x, scaled.x);
    EXPECT_FLOAT_EQ(expected.y, scaled.y);
}
