// Value domains: parameter counts, kind names and sampling on a seeded generator.
#include <hgr/ValueDomain.h>
#include <math/random.h>
#include <platform/CrtRandom.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using hgr::ValueDomain;

// Every kind name returned by getKindName maps back to its kind through findKind. Kinds outside 0
// to KIND_COUNT - 1 report zero parameters, and unknown names such as "range" give -1.
TEST(ValueDomain, ParameterCountsAndNames)
{
    // Parameter counts listed in kind order, one per kind.
    const int counts[ValueDomain::KIND_COUNT] = {0, 1, 2, 3, 5, 6, 6, 8, 8, 9, 9, 2, 4, 4, 4, 6, 6};
    for (int k = 0; k < ValueDomain::KIND_COUNT; ++k)
    {
        EXPECT_EQ(counts[k], ValueDomain::parameterCount(k)) << k;
        EXPECT_EQ(k, ValueDomain::findKind(ValueDomain::getKindName(k))) << k;
    }
    EXPECT_EQ(0, ValueDomain::parameterCount(-1));
    EXPECT_EQ(0, ValueDomain::parameterCount(ValueDomain::KIND_COUNT));
    EXPECT_EQ(-1, ValueDomain::findKind("range"));
    EXPECT_EQ(ValueDomain::CIRCLE_2D, ValueDomain::findKind("CIRCLE_2D"));
}

// How many draws of the generator a sample takes: the draws continue exactly
// after it.
int drawsOf(const ValueDomain& d)
{
    // Reseeds with 7, takes one sample and records the next generator value. Each pass then
    // reseeds, skips n draws and compares. The first n that reproduces the value is the number of
    // draws the sample used; for example, a two-draw sample is matched at n = 2. If no n up to 7
    // matches, the result is -1.
    brix_crt_srand(7);
    d.getRandom();
    const float next = math::randomUnit();
    for (int n = 0; n < 8; ++n)
    {
        brix_crt_srand(7);
        for (int i = 0; i < n; ++i)
            math::randomUnit();
        if (math::randomUnit() == next)
            return n;
    }
    return -1;
}

// The default domain, CONSTANT, POINT, POINT_2D and the unknown kind 99 return fixed values and
// use no draws. CONSTANT ignores its second parameter and gives (2.5, 0). The default domain and
// kind 99 give (0, 0).
TEST(ValueDomain, ExactKindsDrawNothing)
{
    const struct
    {
        ValueDomain domain;
        float x, y;
    } cases[] = {
        {ValueDomain(), 0, 0},
        {ValueDomain(ValueDomain::CONSTANT, 2.5f, 9.f), 2.5f, 0},
        {ValueDomain(ValueDomain::POINT, 1, 2, 3), 1, 2},
        {ValueDomain(ValueDomain::POINT_2D, -4, 5), -4, 5},
        {ValueDomain(99, 1, 2), 0, 0},
    };
    for (const auto& c : cases)
    {
        brix_crt_srand(3);
        const math::float2 v = c.domain.getRandom();
        EXPECT_EQ(c.x, v.x) << c.domain.kind;
        EXPECT_EQ(c.y, v.y) << c.domain.kind;
        EXPECT_EQ(0, drawsOf(c.domain)) << c.domain.kind;
    }
}

// Each random kind is sampled 500 times from a fixed seed; every point must lie in its shape, and
// each sample must use the number of draws listed for its kind.
TEST(ValueDomain, RandomKindsStayInTheirShapes)
{
    const struct
    {
        ValueDomain domain;
        int draws;
        bool (*inside)(const math::float2&);
    } cases[] = {
        {ValueDomain(ValueDomain::RANGE, 2, 4), 1,
         [](const math::float2& v) { return v.x >= 2 && v.x < 4 && v.y == 0; }},
        {ValueDomain(ValueDomain::RANGE, 3, 3), 1, [](const math::float2& v) { return v.x == 3; }},
        // Centre (10, 20, 30), shell radii 1 to 2: x and y of the shell point.
        {ValueDomain(ValueDomain::SPHERE, 10, 20, 30, 1, 2), 3,
         [](const math::float2& v) { return std::hypot(v.x - 10, v.y - 20) <= 2.0001f; }},
        {ValueDomain(ValueDomain::LINE, 0, 0, 0, 2, 4, 6), 1,
         [](const math::float2& v) { return v.x >= 0 && v.x <= 2 && std::fabs(v.y - 2 * v.x) < 1e-4f; }},
        {ValueDomain(ValueDomain::BOX, -1, 5, 0, 1, 6, 1), 3,
         [](const math::float2& v) { return v.x >= -1 && v.x <= 1 && v.y >= 5 && v.y <= 6; }},
        // Axis along z through the origin, radii 1 to 2: x, y lie in the annulus.
        {ValueDomain(ValueDomain::CYLINDER, 0, 0, 0, 0, 0, 5, 1, 2), 3,
         [](const math::float2& v)
         {
             // Distance from the z axis. The 0.9999 and 2.0001 bounds allow for float rounding at
             // radii 1 and 2.
             const float r = std::hypot(v.x, v.y);
             return r >= 0.9999f && r <= 2.0001f;
         }},
        // A disc facing z around (3, 4, 0), radii 1 to 2.
        {ValueDomain(ValueDomain::DISK, 3, 4, 0, 0, 0, 1, 1, 2), 2,
         [](const math::float2& v)
         {
             // The disc faces z, so its points lie in the xy plane around (3, 4).
             const float r = std::hypot(v.x - 3, v.y - 4);
             return r >= 0.9999f && r <= 2.0001f;
         }},
        {ValueDomain(ValueDomain::RECTANGLE, 1, 1, 0, 2, 0, 0, 0, 3, 0), 2,
         [](const math::float2& v) { return v.x >= 1 && v.x <= 3 && v.y >= 1 && v.y <= 4; }},
        {ValueDomain(ValueDomain::TRIANGLE, 0, 0, 0, 1, 0, 0, 0, 1, 0), 2,
         [](const math::float2& v) { return v.x >= 0 && v.y >= 0 && v.x + v.y <= 1.0001f; }},
        {ValueDomain(ValueDomain::CIRCLE_2D, 5, 5, 1, 3), 2,
         [](const math::float2& v)
         {
             // Distance from the centre (5, 5), which must fall between radii 1 and 3.
             const float r = std::hypot(v.x - 5, v.y - 5);
             return r >= 0.9999f && r <= 3.0001f;
         }},
        {ValueDomain(ValueDomain::LINE_2D, 0, 0, 4, 2), 1,
         [](const math::float2& v) { return v.x >= 0 && v.x <= 4 && std::fabs(v.y - v.x / 2) < 1e-4f; }},
        {ValueDomain(ValueDomain::BOX_2D, -2, -2, 2, 0), 2,
         [](const math::float2& v) { return v.x >= -2 && v.x <= 2 && v.y >= -2 && v.y <= 0; }},
        {ValueDomain(ValueDomain::RECTANGLE_2D, 0, 0, 1, 1, -1, 1), 2,
         [](const math::float2& v) { return v.y >= 0 && v.y <= 2 && std::fabs(v.x) <= v.y + 1e-4f; }},
        {ValueDomain(ValueDomain::TRIANGLE_2D, 0, 0, 2, 0, 0, 2), 2,
         [](const math::float2& v) { return v.x >= 0 && v.y >= 0 && v.x + v.y <= 2.0001f; }},
    };
    for (const auto& c : cases)
    {
        // The same seed for every case keeps each kind's 500 samples repeatable.
        brix_crt_srand(12345);
        for (int i = 0; i < 500; ++i)
        {
            const math::float2 v = c.domain.getRandom();
            // ASSERT stops the test at the first point outside the shape and reports the kind name
            // and the point.
            ASSERT_TRUE(c.inside(v)) << ValueDomain::getKindName(c.domain.kind) << " (" << v.x << ", " << v.y << ")";
        }
        // Pins how many generator values one sample of this kind uses.
        EXPECT_EQ(c.draws, drawsOf(c.domain)) << ValueDomain::getKindName(c.domain.kind);
    }
}

// RANGE maps a draw u in [0, 1) to min + (max - min) * u. After seed 1 this gives 10 + 10 * 41 /
// 32768, about 10.0125, and then 10 + 10 * 18467 / 32768, about 15.636.
TEST(ValueDomain, RangeFollowsTheGenerator)
{
    // The first draws after seed 1: 41 / 32768 and 18467 / 32768.
    brix_crt_srand(1);
    const ValueDomain range(ValueDomain::RANGE, 10, 20);
    EXPECT_FLOAT_EQ(10 + 10 * 41 / 32768.f, range.getRandom().x);
    EXPECT_FLOAT_EQ(10 + 10 * 18467 / 32768.f, range.getRandom().x);
}

// After 2000 samples, the smallest radius must fall below 1.1 and the largest above 2.9, so points
// fill the band between radii 1 and 3.
TEST(ValueDomain, AnnulusCoversItsRadii)
{
    // Samples reach from near the inner to near the outer radius, not just one ring.
    brix_crt_srand(99);
    const ValueDomain circle(ValueDomain::CIRCLE_2D, 0, 0, 1, 3);
    // Both start values lie outside [1, 3], so the first sample replaces them.
    float smallest = 10, largest = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const math::float2 v = circle.getRandom();
        const float r = std::hypot(v.x, v.y);
        smallest = std::min(smallest, r);
        largest = std::max(largest, r);
    }
    EXPECT_LT(smallest, 1.1f);
    EXPECT_GT(largest, 2.9f);
}

} // namespace
