// The engine's generator reproduces the Windows C run-time's sequence.
#include <gtest/gtest.h>

#include <platform/CrtRandom.h>

TEST(CrtRandom, SequenceForSeedOneAndReseeding)
{
    // The first ten values that follow seeding with 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    brix_crt_srand(1);
    for (int v : expected)
    {
        EXPECT_EQ(v, brix_crt_rand());
    }
    // Seeding again restarts the same sequence.
    brix_crt_srand(1);
    EXPECT_EQ(41, brix_crt_rand());
}

TEST(CrtRandom, NeverExceeds32767)
{
    brix_crt_srand(12345u);
    int highest = 0;
    for (int i = 0; i < 200000; ++i)
    {
        int v = brix_crt_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        highest = std::max(highest, v);
    }
    // Over 200000 draws the top value is actually reached, so the whole range 0 to 32767 is
    // covered and not merely bounded.
    EXPECT_EQ(32767, highest);
}
