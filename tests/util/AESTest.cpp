// The block cipher against the published AES vectors, for all three key sizes.
#include <gtest/gtest.h>

#include <util/AES.h>

#include <lang/Exception.h>

#include <string>
#include <vector>

namespace
{

// Two hex digits per byte; an odd trailing digit is ignored by the loop bound.
std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Lowercase, high digit first, the form the vectors are written in.
std::string toHex(const uint8_t* p, int n)
{
    static const char HEX_DIGITS[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i)
    {
        s += HEX_DIGITS[p[i] >> 4];
        s += HEX_DIGITS[p[i] & 15];
    }
    return s;
}

// The layout must be set before key expansion: 16 key bytes give Nk 4 and Nr 10, 24 give 6 and 12,
// 32 give 8 and 14.
void setLayout(util::AES& aes, int keyBytes)
{
    aes.Nb = 4;
    aes.Nk = keyBytes / 4;
    aes.Nr = aes.Nk + 6;
}

struct BlockVector
{
    const char* key;
    const char* plain;
    const char* cipher;
};

// Key, plain block and cipher block in hex; two 128-bit keys, then a 192-bit and a 256-bit key.
const BlockVector BLOCK_VECTORS[] = {
    // The worked example of the standard and the example vectors of its appendix.
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
};

} // namespace

TEST(AES, StandardVectorsBothDirections)
{
    for (const BlockVector& v : BLOCK_VECTORS)
    {
        // Labels any failure inside the loop with the key under test.
        SCOPED_TRACE(v.key);
        const std::vector<uint8_t> key = fromHex(v.key);
        const std::vector<uint8_t> plain = fromHex(v.plain);
        uint8_t out[16];

        util::AES enc;
        setLayout(enc, int(key.size()));
        util::AES::expandKey(key.data(), enc);
        util::AES::encryptBlock(enc, plain.data(), out);
        EXPECT_EQ(v.cipher, toHex(out, 16));

        // Decryption gets its own object and its own expansion call; the encryption schedule is
        // not reused.
        util::AES dec;
        setLayout(dec, int(key.size()));
        util::AES::expandDecryptionKey(key.data(), dec);
        // Input and output are one buffer, so this passes only if decryptBlock allows them to
        // alias.
        util::AES::decryptBlock(dec, out, out); // in place
        EXPECT_EQ(v.plain, toHex(out, 16));
    }
}

TEST(AES, KeyScheduleLastWords)
{
    // The final word of each expansion example of the standard, in byte order.
    struct Case
    {
        const char* key;
        int lastWord;
        const char* bytes;
    };
    // The last word's index is 4 * (Nr + 1) - 1: 43 for Nr 10, 51 for Nr 12, 59 for Nr 14.
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", 43, "b6630ca6"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 51, "01002202"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 59, "706c631e"},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> key = fromHex(c.key);
        util::AES aes;
        setLayout(aes, int(key.size()));
        util::AES::expandKey(key.data(), aes);
        uint8_t b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = uint8_t(aes.roundKeys[c.lastWord] >> (8 * i));
        EXPECT_EQ(c.bytes, toHex(b, 4)) << c.key;
        // The first words are the key itself, first byte lowest.
        EXPECT_EQ(uint32_t(key[0]) | uint32_t(key[1]) << 8 | uint32_t(key[2]) << 16 | uint32_t(key[3]) << 24,
                  aes.roundKeys[0]);
    }
}

TEST(AES, CBCChainsFromTheInitialBlock)
{
    const std::vector<uint8_t> key = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    util::AES enc, dec;
    setLayout(enc, 32);
    setLayout(dec, 32);
    util::AES::expandKey(key.data(), enc);
    util::AES::expandDecryptionKey(key.data(), dec);

    // Three equal plain blocks give three different cipher blocks, each the
    // encryption of the plain block XOR the previous cipher block.
    uint8_t plain[48];
    // Bytes 0, 7, 14, ... 105 repeat in every block, making all three plain blocks equal.
    for (int i = 0; i < 48; ++i)
        plain[i] = uint8_t(i % 16 * 7);
    uint8_t cipher[48];
    util::AES::encryptCBC(enc, plain, cipher, 3);
    for (int b = 0; b < 3; ++b)
    {
        // The first block chains from INITIAL_BLOCK in place of a previous cipher block.
        const uint8_t* previous = b == 0 ? util::AES::INITIAL_BLOCK : cipher + 16 * (b - 1);
        uint8_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = plain[16 * b + i] ^ previous[i];
        util::AES::encryptBlock(enc, x, x);
        EXPECT_EQ(toHex(x, 16), toHex(cipher + 16 * b, 16)) << b;
    }
    // Equal plain blocks differ once encrypted only because of the chaining.
    EXPECT_NE(toHex(cipher, 16), toHex(cipher + 16, 16));

    uint8_t back[48];
    util::AES::decryptCBC(dec, cipher, back, 3);
    EXPECT_EQ(toHex(plain, 48), toHex(back, 48));
    // In place, too.
    util::AES::decryptCBC(dec, cipher, cipher, 3);
    // Passes only if decryptCBC gives the right result when output and input are one buffer.
    EXPECT_EQ(toHex(plain, 48), toHex(cipher, 48));
}

TEST(AES, RefusesALayoutThatIsNotAES)
{
    const uint8_t key[32] = {0};
    struct Case
    {
        int nb, nk, nr;
    };
    // All zero; a 256-bit key with 10 rounds; Nk 5, no AES key size; Nb 8; Nk 16 with Nr 22, which
    // keeps Nr = Nk + 6 yet is no AES key size.
    const Case cases[] = {{0, 0, 0}, {4, 8, 10}, {4, 5, 11}, {8, 8, 14}, {4, 16, 22}};
    for (const Case& c : cases)
    {
        util::AES aes;
        aes.Nb = c.nb;
        aes.Nk = c.nk;
        aes.Nr = c.nr;
        // Both expansion calls must refuse each layout with a lang::Exception.
        EXPECT_THROW(util::AES::expandKey(key, aes), lang::Exception);
        EXPECT_THROW(util::AES::expandDecryptionKey(key, aes), lang::Exception);
    }
}
