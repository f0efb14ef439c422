// Half-precision widening against the compiler's _Float16, and the engine's narrowing rules.
#include <gtest/gtest.h>

#include <gr/halfFloat.h>

#include <cstring>
#include <limits>

namespace
{

// Copies the float's four bytes into an integer to get its exact IEEE-754 bit pattern; memcpy
// avoids the aliasing rules a pointer cast would break, so NaN payloads and the sign of zero can
// be compared exactly.
uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Does the reverse of bitsOf, so test rows can name floats such as NaNs and -0 by their exact
// bits.
float floatOf(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

} // namespace

// Compares bit patterns rather than float values, so a NaN with the wrong payload or a zero with
// the wrong sign counts as a mismatch, while NaN-to-NaN still compares equal.
TEST(HalfFloat, WideningMatchesTheCompilerForEveryPattern)
{
    int mismatches = 0;
    // The counter is uint32_t so the loop can end after 0xFFFF; a uint16_t counter would wrap to 0
    // and never stop.
    for (uint32_t h = 0; h <= 0xFFFF; ++h)
    {
        const uint16_t half = static_cast<uint16_t>(h);
        _Float16 reference;
        std::memcpy(&reference, &half, 2);
        const uint32_t expected = bitsOf(static_cast<float>(reference));
        const uint32_t actual = bitsOf(gr::halfToFloat(half));
        // Every mismatch is counted, but only the first ten are printed, so one systematic error
        // does not flood the log.
        if (expected != actual && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "half 0x" << h << ": expected 0x" << expected << ", got 0x" << actual;
    }
    EXPECT_EQ(0, mismatches);
}

TEST(HalfFloat, NarrowingRows)
{
    struct Case
    {
        uint32_t floatBits;
        uint16_t half;
        const char* why;
    };
    // The rows expect halfway cases to round up in magnitude, not to even: 1.0 plus 2^-11
    // (0x3F801000) is exactly half a half-ulp above 1.0 and gives 0x3C01 rather than the even
    // 0x3C00, and 65520, halfway past 65504, gives infinity.
    const Case cases[] = {
        {0x3F800000, 0x3C00, "1.0"},
        {0xC0000000, 0xC000, "-2.0"},
        {0x477FE000, 0x7BFF, "65504, the largest half"},
        {0x477FF000, 0x7C00, "65520 rounds up into infinity"},
        {0x49742400, 0x7C00, "1e6 overflows"},
        {0xC9742400, 0xFC00, "-1e6 overflows with the sign"},
        {0x7F800000, 0x7C00, "infinity"},
        {0xFF800000, 0xFC00, "-infinity"},
        {0x7FC00000, 0x7E00, "quiet NaN keeps its top mantissa bits"},
        {0x7F800001, 0x7C01, "a NaN whose top bits are 0 stays a NaN"},
        {0xFFFFE000, 0xFFFF, "negative NaN with full payload"},
        {0xAEDBE6FF, 0x0000, "-1e-10 becomes +0"},
        {0x80000000, 0x0000, "-0 becomes +0"},
        {0x33800000, 0x0001, "2^-24, the smallest subnormal"},
        {0x33000000, 0x0001, "2^-25 rounds up to the smallest subnormal"},
        {0x32800000, 0x0000, "2^-26 is below every subnormal"},
        {0x387FF000, 0x0400, "subnormal rounding carries into the smallest normal"},
        {0x38000000, 0x0200, "2^-15, a subnormal"},
        {0xB8000000, 0x8200, "-2^-15 keeps its sign"},
        {0x3F801000, 0x3C01, "exactly half an ulp rounds up"},
        {0x3F800FFF, 0x3C00, "below half an ulp truncates"},
        {0x3FFFF000, 0x4000, "mantissa overflow raises the exponent"},
        {0x38800000, 0x0400, "2^-14, the smallest normal"},
    };
    // Each failure prints the row's reason, so a broken rounding rule can be found by name.
    for (const Case& c : cases)
        EXPECT_EQ(c.half, gr::floatToHalf(floatOf(c.floatBits))) << c.why;
}

TEST(HalfFloat, EveryFiniteHalfSurvivesTheRoundTrip)
{
    for (uint32_t h = 0; h <= 0xFFFF; ++h)
    {
        const uint16_t half = static_cast<uint16_t>(h);
        // The exponent mask also skips both infinities, since all-ones exponent bits cover
        // infinity as well as NaN.
        if ((half & 0x7C00) == 0x7C00 || half == 0x8000)
            continue; // NaNs are quieted; -0 narrows to +0
        // ASSERT stops at the first failing pattern and prints it in hex.
        ASSERT_EQ(half, gr::floatToHalf(gr::halfToFloat(half))) << std::hex << h;
    }
}
