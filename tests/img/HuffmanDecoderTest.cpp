// The canonical Huffman code of NTX bodies: code assignment, bit order, the
// length-0 code, the pool diagnostics and malformed tables and streams.
#include "FixtureFiles.h"

#include <img/HuffmanDecoder.h>

#include <gtest/gtest.h>

#include <cstdio>

using img::HuffmanDecoder;

namespace
{

typedef std::vector<uint8_t> Bytes;

// Decodes body into at most words words; empty when the body is refused.
std::vector<int> decodeWords(const Bytes& body, int words)
{
    HuffmanDecoder decoder;
    Bytes out(static_cast<size_t>(2 * words), 0);
    if (!decoder.decode(body.data(), static_cast<int>(body.size()), out.data(), words))
        return {};
    std::vector<int> values;
    for (int i = 0; i < words; ++i)
        values.push_back(out[2 * i] | (out[2 * i + 1] << 8));
    return values;
}

TEST(HuffmanDecoder, ValuesAreSortedWithinALengthAndTheFirstBitSelectsTheFirstBranch)
{
    // Level table {length 1: 2 symbols}, symbols 7 and 3; bit count 2, bits 0 then 1.
    const Bytes body = {1, 1, 2, 0, 7, 0, 3, 0, 2, 0, 0, 0, 0x02};
    EXPECT_EQ((std::vector<int>{3, 7}), decodeWords(body, 2));

    HuffmanDecoder decoder;
    EXPECT_EQ(8, decoder.buildTree(body.data(), static_cast<int>(body.size())));
    ASSERT_EQ(2, decoder.leaves().size());
    EXPECT_EQ(3, decoder.leaves()[0]->value);
    EXPECT_EQ(0u, decoder.leaves()[0]->code);
    EXPECT_EQ(7, decoder.leaves()[1]->value);
    EXPECT_EQ(1u, decoder.leaves()[1]->code);
}

TEST(HuffmanDecoder, LongerCodesFollowShiftedAndBitReversed)
{
    // Lengths 1, 2, 2 for 9, 4, 6: canonical codes 0, 10, 11, stored reversed 0, 01, 11.
    // Stream 0 | 1 0 | 1 1 | 0 -> 9, 4, 6, 9 in 6 bits: 0x1A read from bit 0 up.
    const Bytes body = {2, 1, 1, 0, 2, 2, 0, 9, 0, 6, 0, 4, 0, 6, 0, 0, 0, 0x1A};
    EXPECT_EQ((std::vector<int>{9, 4, 6, 9}), decodeWords(body, 4));

    HuffmanDecoder decoder;
    decoder.buildTree(body.data(), static_cast<int>(body.size()));
    const uint32_t codes[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codes[i], decoder.leaves()[i]->code) << i;
}

TEST(HuffmanDecoder, LengthZeroSymbolIsOneZeroBit)
{
    const Bytes body = {1, 0, 1, 0, 0x34, 0x12, 3, 0, 0, 0, 0x00};
    EXPECT_EQ((std::vector<int>{0x1234, 0x1234, 0x1234}), decodeWords(body, 3));
    // A 1 bit has nowhere to go.
    EXPECT_TRUE(decodeWords({1, 0, 1, 0, 0x34, 0x12, 1, 0, 0, 0, 0x01}, 3).empty());
}

TEST(HuffmanDecoder, LaterEntryForALengthReplacesTheEarlierOne)
{
    // {1: 1 symbol} then {1: 2 symbols}: two leaves of length 1, symbols 5 and 8.
    const Bytes body = {2, 1, 1, 0, 1, 2, 0, 8, 0, 5, 0, 2, 0, 0, 0, 0x01};
    EXPECT_EQ((std::vector<int>{8, 5}), decodeWords(body, 2));
}

TEST(HuffmanDecoder, GrowingTablesAndPoolsAreLoggedOnce)
{
    // Three symbols of lengths 1, 2, 2: a pool of 8 nodes and counts up to length 2.
    const Bytes small = {2, 1, 1, 0, 2, 2, 0, 9, 0, 6, 0, 4, 0, 1, 0, 0, 0, 0x00};
    {
        const int poolBefore = HuffmanDecoder::largestNodePool();
        const int countsBefore = HuffmanDecoder::largestLevelCounts();
        DebugCapture debug;
        EXPECT_EQ(std::vector<int>{9}, decodeWords(small, 1));
        EXPECT_EQ(std::string(countsBefore < 3 ? "maxlevelcounts = 3\n" : "") +
                      (poolBefore < 8 ? "maxallocnodes = 8\n" : ""),
                  debug.text());
        EXPECT_EQ(std::max(poolBefore, 8), HuffmanDecoder::largestNodePool());
        EXPECT_EQ(std::max(countsBefore, 3), HuffmanDecoder::largestLevelCounts());
    }
    {
        DebugCapture debug;
        EXPECT_EQ(std::vector<int>{9}, decodeWords(small, 1));
        EXPECT_EQ("", debug.text());
    }
    {
        // 600 symbols of length 10 (an incomplete code, still within the pool):
        // 2 x 1024 nodes. Ten 0 bits decode symbol 0.
        Bytes big = {1, 10, 600 & 0xFF, 600 >> 8};
        for (int s = 0; s < 600; ++s)
        {
            big.push_back(static_cast<uint8_t>(s));
            big.push_back(static_cast<uint8_t>(s >> 8));
        }
        big.insert(big.end(), {10, 0, 0, 0, 0, 0});
        const int poolBefore = HuffmanDecoder::largestNodePool();
        DebugCapture debug;
        EXPECT_EQ(std::vector<int>{0}, decodeWords(big, 1));
        EXPECT_EQ(poolBefore < 2048, debug.text().find("maxallocnodes = 2048\n") != std::string::npos) << debug.text();
        EXPECT_EQ(std::max(poolBefore, 2048), HuffmanDecoder::largestNodePool());
    }
}

TEST(HuffmanDecoder, MalformedBodiesAreRefused)
{
    const struct
    {
        const char* what;
        Bytes body;
        int words;
    } cases[] = {
        {"empty", {}, 1},
        {"level table past the end", {3, 1, 2, 0}, 1},
        {"symbols past the end", {1, 1, 2, 0, 7, 0}, 1},
        {"no bit count", {1, 1, 2, 0, 7, 0, 3, 0, 2, 0}, 1},
        {"bit count past the bits", {1, 1, 2, 0, 7, 0, 3, 0, 9, 0, 0, 0, 0x02}, 2},
        {"code longer than 32 bits", {1, 40, 1, 0, 7, 0, 0, 0, 0, 0}, 1},
        {"more than 65536 symbols", {2, 1, 0xFF, 0xFF, 2, 0xFF, 0xFF}, 1},
        {"more words than room", {1, 1, 2, 0, 7, 0, 3, 0, 3, 0, 0, 0, 0x02}, 2},
        {"bit leading to a missing child", {1, 1, 1, 0, 7, 0, 1, 0, 0, 0, 0x01}, 1},
        {"incomplete code past the pool", {1, 2, 1, 0, 7, 0, 2, 0, 0, 0, 0x00}, 1},
        {"inner nodes past the pool", {1, 8, 2, 0, 7, 0, 3, 0, 0, 0, 0, 0}, 1},
        {"no code at all", {0, 1, 0, 0, 0, 0x00}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        HuffmanDecoder decoder;
        Bytes out(static_cast<size_t>(2 * c.words) + 1, 0xEE);
        EXPECT_FALSE(decoder.decode(c.body.data(), static_cast<int>(c.body.size()), out.data(), c.words));
        EXPECT_EQ(0xEE, out.back()); // nothing past the room given
    }
}

} // namespace
