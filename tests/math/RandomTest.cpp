// Random values and points: the draw order (replayed from a seeded generator)
// and the shapes the points fill.
#include <gtest/gtest.h>

#include <math/constants.h>
#include <math/float3x3.h>
#include <math/normalize.h>
#include <math/random.h>

#include <platform/CrtRandom.h>

#include <algorithm>
#include <cmath>
#include <vector>

using math::float2;
using math::float3;

namespace
{
using math::TWO_PI;

// The next n values of the generator from seed, as units in [0, 1).
std::vector<float> unitsFrom(unsigned seed, int n)
{
    brix_crt_srand(seed);
    std::vector<float> u;
    for (int i = 0; i < n; ++i)
        u.push_back(brix_crt_rand() / 32768.f);
    return u;
}

// Checks that the call just made drew exactly `draws` values from seed: the
// generator's next value is the one after them.
void expectDrew(unsigned seed, int draws)
{
    const int after = brix_crt_rand();
    brix_crt_srand(seed);
    for (int i = 0; i < draws; ++i)
        brix_crt_rand();
    SCOPED_TRACE(draws);
    EXPECT_EQ(brix_crt_rand(), after);
}

void expectNear(const float3& expected, const float3& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Seed 11160's first two units (3714 and 29054 / 32768) sum to exactly 1: the
// triangle's fold boundary, which folds.
const unsigned SEEDS[] = {1u, 7u, 12345u, 0xdeadbeefu, 11160u};
} // namespace

TEST(Random, UnitsComeFromTheSharedGenerator)
{
    brix_crt_srand(1);
    EXPECT_EQ(41.f / 32768.f, math::randomUnit());
    EXPECT_EQ(18467.f / 32768.f, math::randomUnit());
    // Lua's math.random and the engine share one sequence: a raw draw in between
    // advances it for both.
    EXPECT_EQ(6334, brix_crt_rand());
    EXPECT_EQ(26500.f / 32768.f, math::randomUnit());
}

TEST(Random, RandomFloatRange)
{
    brix_crt_srand(99);
    float lowest = 1.f, highest = 0.f;
    for (int i = 0; i < 200000; ++i)
    {
        EXPECT_EQ(2.f, math::randomFloat(2.f, 2.f));
        const float u = math::randomFloat(0.f, 1.f);
        ASSERT_GE(u, 0.f);
        ASSERT_LT(u, 1.f);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_EQ(0.f, lowest);
    EXPECT_EQ(32767.f / 32768.f, highest);
    // Reversed bounds are allowed: min + (max - min) u.
    const std::vector<float> u = unitsFrom(5, 1);
    brix_crt_srand(5);
    EXPECT_FLOAT_EQ(10.f + (-20.f) * u[0], math::randomFloat(10.f, -10.f));
}

// Each function is replayed from known units: this pins which draw feeds which
// quantity and how many draws a call takes.
TEST(Random, DrawOrderOfEveryFunction)
{
    for (unsigned seed : SEEDS)
    {
        SCOPED_TRACE(seed);
        const std::vector<float> u = unitsFrom(seed, 4);

        {
            const float r = 1.f + (3.f - 1.f) * u[0] * u[0];
            const float t = TWO_PI * u[1];
            float x, y;
            brix_crt_srand(seed);
            math::randomCircleOffset(3.f, 1.f, x, y);
            EXPECT_FLOAT_EQ(r * std::cos(t), x);
            EXPECT_FLOAT_EQ(r * std::sin(t), y);
            expectDrew(seed, 2);

            brix_crt_srand(seed);
            const float2 p = math::randomPointInCircle(float2(5, -5), 3.f, 1.f);
            EXPECT_FLOAT_EQ(5.f + x, p.x);
            EXPECT_FLOAT_EQ(-5.f + y, p.y);
        }
        {
            const float z = 2.f * u[0] - 1.f;
            const float t = TWO_PI * u[1];
            const float r = 0.5f + (2.f - 0.5f) * u[2] * u[2] * u[2];
            const float s = std::sqrt(1.f - z * z);
            brix_crt_srand(seed);
            const float3 p = math::randomPointInSphere(2.f, 0.5f);
            expectNear(float3(r * s * std::cos(t), r * s * std::sin(t), r * z), p);
            expectDrew(seed, 3);
        }
        {
            brix_crt_srand(seed);
            const float3 p = math::randomPointOnLine(float3(1, 2, 3), float3(-1, 0, 7));
            expectNear(float3(-1 + 2 * u[0], 0 + 2 * u[0], 7 - 4 * u[0]), p);
            expectDrew(seed, 1);
            brix_crt_srand(seed);
            const float2 q = math::randomPointOnLine(float2(1, 2), float2(-1, 0));
            EXPECT_FLOAT_EQ(-1 + 2 * u[0], q.x);
            EXPECT_FLOAT_EQ(2 * u[0], q.y);
            expectDrew(seed, 1);
        }
        {
            brix_crt_srand(seed);
            const float3 p = math::randomPointInBox(float3(1, 2, 3), float3(-1, 0, 7));
            expectNear(float3(-1 + 2 * u[0], 0 + 2 * u[1], 7 - 4 * u[2]), p);
            expectDrew(seed, 3);
            brix_crt_srand(seed);
            const float2 q = math::randomPointInBox(float2(1, 2), float2(-1, 0));
            EXPECT_FLOAT_EQ(-1 + 2 * u[0], q.x);
            EXPECT_FLOAT_EQ(2 * u[1], q.y);
            expectDrew(seed, 2);
        }
        {
            brix_crt_srand(seed);
            const float3 p = math::randomPointInParallelogram(float3(1, 1, 1), float3(2, 0, 0), float3(0, 0, 3));
            expectNear(float3(1 + 2 * u[0], 1, 1 + 3 * u[1]), p);
            expectDrew(seed, 2);
            brix_crt_srand(seed);
            const float2 q = math::randomPointInParallelogram(float2(1, 1), float2(2, 0), float2(0, 3));
            EXPECT_FLOAT_EQ(1 + 2 * u[0], q.x);
            EXPECT_FLOAT_EQ(1 + 3 * u[1], q.y);
        }
        {
            float u1 = u[0], u2 = u[1];
            if (u1 + u2 >= 1.f)
            {
                u1 = 1.f - u1;
                u2 = 1.f - u2;
            }
            brix_crt_srand(seed);
            const float2 q = math::randomPointInTriangle(float2(0, 0), float2(4, 0), float2(0, 2));
            EXPECT_FLOAT_EQ(4 * u1, q.x);
            EXPECT_FLOAT_EQ(2 * u2, q.y);
            expectDrew(seed, 2);
            brix_crt_srand(seed);
            const float3 p = math::randomPointInTriangle(float3(0, 0, 1), float3(4, 0, 0), float3(0, 2, 0));
            expectNear(float3(4 * u1, 2 * u2, 1), p);
        }
        {
            // The disc: basis around the normalised normal with hint y; the ring
            // offset takes two draws.
            const float3 normal(0, 0, 5);
            math::float3x3 basis;
            basis.generateBasis(math::normalize(normal), float3(0, 1, 0));
            const float r = 1.f + (2.f - 1.f) * u[0] * u[0];
            const float t = TWO_PI * u[1];
            const float3 expected =
                float3(1, 2, 3) + basis.getColumn(0) * (r * std::cos(t)) + basis.getColumn(1) * (r * std::sin(t));
            brix_crt_srand(seed);
            expectNear(expected, math::randomPointInDisc(normal, float3(1, 2, 3), 2.f, 1.f));
            expectDrew(seed, 2);

            // The cylinder along the same axis: ring offset first, then the position.
            const float3 a(1, 2, 13), b(1, 2, 3);
            brix_crt_srand(seed);
            expectNear(expected + float3(0, 0, 10.f * u[2]), math::randomPointInCylinder(a, b, 2.f, 1.f));
            expectDrew(seed, 3);
        }
    }
}

TEST(Random, LineStaysOnTheSegmentBoxFillsTheRectangle)
{
    brix_crt_srand(2024);
    const float2 a(3, 1), b(-1, 5);
    int quadrants[4] = {0, 0, 0, 0};
    for (int i = 0; i < 20000; ++i)
    {
        const float2 p = math::randomPointOnLine(a, b);
        // On the line through a and b (x + y = 4) and between them.
        ASSERT_NEAR(4.f, p.x + p.y, 1e-5f);
        ASSERT_GE(p.x, -1.f);
        ASSERT_LE(p.x, 3.f);

        const float2 q = math::randomPointInBox(a, b);
        ASSERT_GE(q.x, -1.f);
        ASSERT_LE(q.x, 3.f);
        ASSERT_GE(q.y, 1.f);
        ASSERT_LE(q.y, 5.f);
        quadrants[(q.x > 1.f ? 1 : 0) + (q.y > 3.f ? 2 : 0)]++;
    }
    // Independent axes: every quarter of the box is hit about equally, while a
    // shared draw would leave two quarters empty.
    for (int count : quadrants)
        EXPECT_GT(count, 4000);
}

TEST(Random, TriangleNeverCrossesTheFarEdge)
{
    brix_crt_srand(77);
    const float3 origin(1, 1, 1), e1(2, 0, 0), e2(0, 3, 0);
    int nearFarEdge = 0;
    for (int i = 0; i < 50000; ++i)
    {
        const float3 p = math::randomPointInTriangle(origin, e1, e2);
        const float s = (p.x - origin.x) / 2.f, t = (p.y - origin.y) / 3.f;
        ASSERT_GE(s, 0.f);
        ASSERT_GE(t, 0.f);
        ASSERT_LE(s + t, 1.f + 1e-6f);
        ASSERT_EQ(1.f, p.z);
        nearFarEdge += s + t > 0.9f;
    }
    // Folded, not rejected: the far strip gets its share (area 19%).
    EXPECT_GT(nearFarEdge, 8000);
}

TEST(Random, RingsShellsDiscsAndCylindersStayInTheirRadii)
{
    brix_crt_srand(31337);
    const float3 normal = math::normalize(float3(1, 2, -2));
    const float3 center(4, -3, 2);
    const float3 a(2, 2, 2), b(-1, 0, 3);
    const float3 axis = math::normalize(a - b);
    const float eps = 1e-4f;
    double meanRing = 0;
    for (int i = 0; i < 20000; ++i)
    {
        float x, y;
        math::randomCircleOffset(2.f, 0.5f, x, y);
        const float ring = std::sqrt(x * x + y * y);
        ASSERT_GE(ring, 0.5f - eps);
        ASSERT_LE(ring, 2.f + eps);
        meanRing += ring;

        const float shell = math::randomPointInSphere(3.f, 1.f).length();
        ASSERT_GE(shell, 1.f - eps);
        ASSERT_LE(shell, 3.f + eps);

        const float3 d = math::randomPointInDisc(normal, center, 2.f, 1.f) - center;
        ASSERT_NEAR(0.f, d.dot(normal), eps);
        ASSERT_GE(d.length(), 1.f - eps);
        ASSERT_LE(d.length(), 2.f + eps);

        const float3 c = math::randomPointInCylinder(a, b, 1.f, 0.f) - b;
        const float along = c.dot(axis);
        const float across = (c - axis * along).length();
        ASSERT_GE(along, -eps);
        ASSERT_LE(along, (a - b).length() + eps);
        ASSERT_LE(across, 1.f + eps);
    }
    // r = r1 + (r0 - r1) u²: the mean radius is r1 + (r0 - r1) / 3, crowding toward r1.
    EXPECT_NEAR(0.5 + 1.5 / 3, meanRing / 20000, 0.02);
}

TEST(Random, DegenerateShapesStayFinite)
{
    brix_crt_srand(3);
    // A zero normal or a zero-length cylinder has no basis; the points stay finite.
    const float3 disc = math::randomPointInDisc(float3(0, 0, 0), float3(1, 1, 1), 1.f, 0.f);
    const float3 cyl = math::randomPointInCylinder(float3(1, 1, 1), float3(1, 1, 1), 1.f, 0.f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isfinite(disc[i]));
        EXPECT_TRUE(std::isfinite(cyl[i]));
    }
}
