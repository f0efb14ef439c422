// The scratch pool: rounding, stack-order accounting, out-of-order release, and
// the heap fallback for requests the pool cannot hold.
#include "AllocationFailure.h"

#include <lang/Globals.h>
#include <lang/OutOfMemoryException.h>
#include <lang/TempBuffer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using lang::Globals;
using lang::TempBuffer;

namespace
{

// Each test gets a fresh pool from Globals::create and destroys it afterwards, so used and count
// start at 0.
class TempBufferTest : public ::testing::Test
{
protected:
    void SetUp() override { pool = &Globals::create(); }
    void TearDown() override { Globals::destroy(); }

    Globals* pool = nullptr;
};

} // namespace

// Sizes round up to a multiple of 16, and a request of 0 still comes from the pool with size 0.
// Each buffer goes at the end of its loop pass, so used returns to 0.
TEST_F(TempBufferTest, SizesAreRoundedUpTo16)
{
    const int cases[][2] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {1000, 1008}, {65536, 65536}};
    for (const auto& c : cases)
    {
        TempBuffer b(c[0]);
        EXPECT_EQ(c[1], b.size()) << c[0];
        EXPECT_EQ(c[1], pool->used()) << c[0];
        EXPECT_TRUE(b.inPool());
    }
    EXPECT_EQ(0, pool->used());
    EXPECT_EQ(0, pool->count());
}

// Buffers are handed out one after another from the block: 10 rounds to 16 and 20 to 32, 48 in
// all. Releasing the lower one first keeps its bytes and its count reserved, and both are freed
// when the top one goes.
TEST_F(TempBufferTest, OutOfOrderReleaseStaysReservedUntilTheTopGoes)
{
    auto first = std::make_unique<TempBuffer>(10);
    auto second = std::make_unique<TempBuffer>(20);
    EXPECT_EQ(second->buffer(), first->buffer() + 16) << "handed out from the top of the block";
    EXPECT_EQ(48, pool->used());
    EXPECT_EQ(2, pool->count());

    first.reset();
    EXPECT_EQ(48, pool->used());
    EXPECT_EQ(2, pool->count());

    second.reset();
    EXPECT_EQ(0, pool->used());
    EXPECT_EQ(0, pool->count());
}

// Released in reverse order, each buffer gives back its own rounded size: 100 is 112, 50 is 64 and
// 1 is 16.
TEST_F(TempBufferTest, StackOrderReleaseReturnsEachBuffer)
{
    TempBuffer a(100);
    {
        TempBuffer b(50);
        {
            TempBuffer c(1);
            EXPECT_EQ(112 + 64 + 16, pool->used());
            EXPECT_EQ(3, pool->count());
        }
        EXPECT_EQ(112 + 64, pool->used());
    }
    EXPECT_EQ(112, pool->used());
    EXPECT_EQ(1, pool->count());
}

// The block holds 65536 bytes, and 112 in use plus 65440 would be 65552. So big comes from the
// heap, still rounded, and leaves the pool counters alone. 65424 fills the block exactly, and
// after that even 1 byte goes to the heap.
TEST_F(TempBufferTest, RequestsPastTheBlockComeFromTheHeap)
{
    TempBuffer small(100);
    {
        // Would pass 65536 bytes in use: the heap serves it, whole and writable.
        TempBuffer big(65536 - 100);
        EXPECT_FALSE(big.inPool());
        EXPECT_EQ(65440, big.size());
        memset(big.buffer(), 0xAB, big.size());
        EXPECT_EQ(112, pool->used());
        EXPECT_EQ(1, pool->count());

        TempBuffer fits(65536 - 112);
        EXPECT_TRUE(fits.inPool()) << "exactly filling the block is fine";
        EXPECT_EQ(65536, pool->used());
        TempBuffer after(1);
        EXPECT_FALSE(after.inPool());
    }
    EXPECT_EQ(112, pool->used());
    EXPECT_EQ(1, pool->count());
}

// The pool tracks at most MAX_BUFFERS live buffers, 32 here. A 33rd goes to the heap even though
// the block has room, and its release leaves the count at 32.
TEST_F(TempBufferTest, The33rdLiveBufferComesFromTheHeap)
{
    std::vector<std::unique_ptr<TempBuffer>> live;
    for (int i = 0; i < Globals::MAX_BUFFERS; ++i)
    {
        live.push_back(std::make_unique<TempBuffer>(16));
        ASSERT_TRUE(live.back()->inPool()) << i;
    }
    EXPECT_EQ(32, pool->count());
    {
        TempBuffer extra(16);
        EXPECT_FALSE(extra.inPool());
        EXPECT_EQ(32 * 16, pool->used());
    }
    EXPECT_EQ(32, pool->count());
    while (!live.empty())
        live.pop_back();
    EXPECT_EQ(0, pool->used());
    EXPECT_EQ(0, pool->count());
}

// A negative size or the largest int throws instead of allocating, and so does a heap request
// whose allocation fails. None of these leaves anything in the pool.
TEST_F(TempBufferTest, ImpossibleRequestsThrowOutOfMemory)
{
    EXPECT_THROW(TempBuffer(-1), lang::OutOfMemoryException);
    EXPECT_THROW(TempBuffer(0x7FFFFFFF), lang::OutOfMemoryException);
    {
        AllocationFailure failure(1);
        EXPECT_THROW(TempBuffer(100000), lang::OutOfMemoryException);
        EXPECT_TRUE(failure.happened());
    }
    EXPECT_EQ(0, pool->used());
    EXPECT_EQ(0, pool->count());
}
