// The file cipher: its padding rule, its refusals, and its output against
// AES-256-CBC buffers that openssl produced (cipher_vectors.txt).
#include <gtest/gtest.h>

#include <util/FileCipher.h>

#include <lang/Exception.h>
#include <platform/CrtRandom.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Reads two hex digits per byte with std::stoi in base 16; the loop needs both digits, so an odd
// trailing digit is dropped, for example "0a1" gives the single byte 0x0a, and an empty string
// gives an empty array.
lang::Array<char> fromHex(const std::string& hex)
{
    lang::Array<char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.add(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes two lower-case digits per byte, high nibble first; the cast to unsigned char keeps bytes
// above 0x7f from giving a negative index, so byte 0xe9 becomes "e9".
std::string toHex(const lang::Array<char>& a)
{
    static const char HEX_DIGITS[] = "0123456789abcdef";
    std::string s;
    for (char c : a)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        s += HEX_DIGITS[b >> 4];
        s += HEX_DIGITS[b & 15];
    }
    return s;
}

// Gives a repeatable byte pattern with no randomness. For example, n = 3 and seed = 1 give 112,
// 149 and 186, each step adding 37, and each seed shifts the start by 101 modulo 256.
lang::Array<char> bytesOf(int n, int seed)
{
    lang::Array<char> a;
    for (int i = 0; i < n; ++i)
        a.add(static_cast<char>((i * 37 + seed * 101 + 11) & 0xff));
    return a;
}

lang::Array<char> testKey()
{
    return fromHex("8f21c0d6a47b3e9955102ab7cc0e6f4318d97a25b6e03c4f71a8d2095be6f3a1");
}

// Copies n raw bytes into an Array so that toHex can format them; the vector file's iv line is
// compared with this.
std::string hex(const uint8_t* p, int n)
{
    lang::Array<char> a;
    for (int i = 0; i < n; ++i)
        a.add(static_cast<char>(p[i]));
    return toHex(a);
}

// CBC-decrypts without removing any padding, to look at the padding bytes.
lang::Array<char> rawDecrypt(const lang::Array<char>& cipher, const lang::Array<char>& key)
{
    // Builds the schedule by hand with the AES-256 sizes (four-word block, eight-word key, 14
    // rounds), as FileCipher would, but leaves any padding in place.
    util::AES aes;
    aes.Nb = 4;
    aes.Nk = 8;
    aes.Nr = 14;
    util::AES::expandDecryptionKey(reinterpret_cast<const uint8_t*>(key.data()), aes);
    // The output is sized and zero-filled first because decryptCBC writes through a raw pointer
    // and cannot grow the array; only cipher.size() / 16 whole blocks are written.
    lang::Array<char> plain(cipher.size(), 0);
    util::AES::decryptCBC(aes, reinterpret_cast<const uint8_t*>(cipher.data()),
                          reinterpret_cast<uint8_t*>(plain.data()), cipher.size() / 16);
    return plain;
}

// Encrypts exactly the given whole blocks, so a test can choose the last byte.
lang::Array<char> rawEncrypt(const lang::Array<char>& plain, const lang::Array<char>& key)
{
    util::AES aes;
    aes.Nb = 4;
    aes.Nk = 8;
    aes.Nr = 14;
    // Uses the encryption schedule and adds no padding, so the block count and the caller's last
    // byte reach the cipher text unchanged.
    util::AES::expandKey(reinterpret_cast<const uint8_t*>(key.data()), aes);
    lang::Array<char> cipher(plain.size(), 0);
    util::AES::encryptCBC(aes, reinterpret_cast<const uint8_t*>(plain.data()),
                          reinterpret_cast<uint8_t*>(cipher.data()), plain.size() / 16);
    return cipher;
}

} // namespace

TEST(FileCipher, PadsToTheNextBlockAndRoundTrips)
{
    const lang::Array<char> key = testKey();
    // 0 to 48 crosses the block boundaries at 16, 32 and 48, where a whole extra block of padding
    // is expected.
    for (int length = 0; length <= 48; ++length)
    {
        SCOPED_TRACE(length);
        const lang::Array<char> in = bytesOf(length, length);
        lang::Array<char> cipher;
        util::FileCipher enc;
        util::FileCipher::encrypt(cipher, enc, key, in);
        // A successful encrypt leaves scheduleState at 1 and a successful decrypt leaves it at 2;
        // a refused decrypt leaves it at 0.
        EXPECT_EQ(1, enc.scheduleState);
        // 1 to 16 padding bytes, a whole block when the length is a multiple of 16.
        EXPECT_EQ((length / 16 + 1) * 16, cipher.size());

        // Every padding byte holds the count.
        const lang::Array<char> raw = rawDecrypt(cipher, key);
        // For example, length 21 gives 32 bytes of cipher text and 11 padding bytes, each holding
        // 11; length 32 gives 48 bytes, each padding byte holding 16.
        const int pad = cipher.size() - length;
        for (int i = length; i < raw.size(); ++i)
            ASSERT_EQ(pad, static_cast<unsigned char>(raw[i])) << i;

        lang::Array<char> back;
        util::FileCipher dec;
        ASSERT_TRUE(util::FileCipher::decrypt(cipher, back, dec, key));
        EXPECT_EQ(2, dec.scheduleState);
        EXPECT_EQ(toHex(in), toHex(back));
    }
}

TEST(FileCipher, RandomPaddingDrawsFromTheGeneratorBackToFront)
{
    const lang::Array<char> key = testKey();
    // 21 bytes fill 32, so positions 21 to 31 are padding: the count sits at 31 and ten generator
    // bytes fill 21 to 30.
    const int length = 21; // 11 padding bytes
    const lang::Array<char> in = bytesOf(length, 3);
    // Seeding here and again before the check replays the same sequence, so the test can predict
    // every padding byte.
    brix_crt_srand(4242);
    lang::Array<char> cipher;
    util::FileCipher enc(true);
    util::FileCipher::encrypt(cipher, enc, key, in);

    const lang::Array<char> raw = rawDecrypt(cipher, key);
    ASSERT_EQ(32, raw.size());
    EXPECT_EQ(11, raw[31]);
    brix_crt_srand(4242);
    // The first draw lands at index 30 and the last at 21, and only the low byte of each draw is
    // kept.
    for (int i = 30; i >= length; --i)
        EXPECT_EQ(brix_crt_rand() & 0xff, static_cast<unsigned char>(raw[i])) << i;

    // The random bytes are not examined on the way back.
    lang::Array<char> back;
    util::FileCipher dec;
    ASSERT_TRUE(util::FileCipher::decrypt(cipher, back, dec, key));
    EXPECT_EQ(toHex(in), toHex(back));
}

TEST(FileCipher, RefusesLengthsThatCannotBeCipherText)
{
    const lang::Array<char> key = testKey();
    // The accepted lengths are whole blocks of at least one block, so 0 is refused as well as
    // every length that is not a multiple of 16.
    for (int length : {0, 1, 15, 17, 31, 33})
    {
        const lang::Array<char> in = bytesOf(length, 1);
        // out is filled beforehand to show that a refusal leaves it untouched.
        lang::Array<char> out = bytesOf(5, 9);
        util::FileCipher dec;
        EXPECT_FALSE(util::FileCipher::decrypt(in, out, dec, key)) << length;
        EXPECT_EQ(toHex(bytesOf(5, 9)), toHex(out)) << length;
        EXPECT_EQ(0, dec.scheduleState);
    }
}

TEST(FileCipher, LastByteDecidesHowMuchIsRemoved)
{
    // Files of other writers carry any last byte: 0 removes nothing, above 16 a
    // whole block; the bytes before it are never checked.
    const lang::Array<char> key = testKey();
    struct Case
    {
        int lastByte;
        int kept;
    };
    // Worked cases: a last byte of 9 keeps 32 - 9 = 23 bytes; 0 keeps all 32; 16 and every value
    // above it drop exactly the last block, keeping 16.
    const Case cases[] = {{0, 32}, {1, 31}, {9, 23}, {16, 16}, {17, 16}, {200, 16}, {255, 16}};
    for (const Case& c : cases)
    {
        lang::Array<char> plain = bytesOf(32, 7);
        // Only the final byte is set; rawEncrypt adds no padding, so decrypt reads exactly this
        // value.
        plain[31] = static_cast<char>(c.lastByte);
        lang::Array<char> out;
        util::FileCipher dec;
        ASSERT_TRUE(util::FileCipher::decrypt(rawEncrypt(plain, key), out, dec, key));
        ASSERT_EQ(c.kept, out.size()) << c.lastByte;
        // Truncates the expected plain text to the bytes decrypt should keep.
        plain.resize(c.kept);
        EXPECT_EQ(toHex(plain), toHex(out)) << c.lastByte;
    }
}

TEST(FileCipher, TextIsToldFromWhatAnotherKeyGives)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool text;
    };
    // Taken together, the cases show that only the first 16 bytes are judged. A zero byte at index
    // 16 and a UTF-8 sequence cut at that point both still pass, two non-text bytes of 16 pass,
    // three fail, and one of four fails.
    const Case cases[] = {
        {"a script", "blocks = {stone = {mass = 2}}\n", true},
        {"nothing", "", true},
        {"tabs and line ends", "\t\r\n\t-- x\r\n", true},
        {"German in UTF-8",
         "-- Zi\xc3\xa4l f\xc3\xbc"
         "r \xc3\x9c",
         true},
        {"a sequence cut by the block's end", "-- abcdefghijkl\xe2\x82\xac", true},
        {"a zero byte", std::string("x = 1\0 -- more text", 20), false},
        {"a zero byte past the first block", std::string("-- sixteen bytes\0", 17), true},
        {"mostly control bytes", "\x01\x02\x03\x04\x05x = 1\x06\x07\x08\x0b", false},
        {"two bytes of sixteen not text",
         "\x01\x02"
         "cdefghijklmnop",
         true},
        {"three bytes of sixteen not text",
         "\x01\x02\x03"
         "defghijklmnop",
         false},
        {"one byte of four not text",
         "\x01"
         "bcd",
         false},
        {"bytes above 127 that are no UTF-8",
         "\xff\xfe\xc3\x28\x80\x81"
         "abcdefghij",
         false},
    };
    for (const Case& c : cases)
    {
        lang::Array<char> bytes;
        for (char b : c.bytes)
            bytes.add(b);
        EXPECT_EQ(c.text, util::FileCipher::startsAsText(bytes)) << c.what;
    }

    // What encrypt wrote reads back as the text; read with another key, it
    // practically never does (one in many thousand keys would pass).
    const lang::Array<char> key = testKey();
    lang::Array<char> script;
    for (char b : std::string("level = {width = 20, height = 10}\n"))
        script.add(b);
    lang::Array<char> cipherText, back;
    util::FileCipher enc, dec;
    util::FileCipher::encrypt(cipherText, enc, key, script);
    ASSERT_TRUE(util::FileCipher::decrypt(cipherText, back, dec, key));
    EXPECT_TRUE(util::FileCipher::startsAsText(back));
    int passed = 0;
    // Decrypt is asserted to succeed even with a wrong key, since only the last byte is read for
    // padding. startsAsText is the only sign of a wrong key, and none of these 200 keys may pass
    // it.
    for (int seed = 0; seed < 200; ++seed)
    {
        lang::Array<char> wrong;
        util::FileCipher other;
        ASSERT_TRUE(util::FileCipher::decrypt(cipherText, wrong, other, bytesOf(32, seed)));
        passed += util::FileCipher::startsAsText(wrong) ? 1 : 0;
    }
    EXPECT_EQ(0, passed);
}

TEST(FileCipher, RefusesShortKeysAndUsesTheFirst32Bytes)
{
    const lang::Array<char> in = bytesOf(20, 2);
    // Every length below 32 must throw from both encrypt and decrypt, leaving out unchanged.
    for (int keyLength : {0, 16, 31})
    {
        const lang::Array<char> shortKey = bytesOf(keyLength, 5);
        lang::Array<char> out = bytesOf(3, 3);
        util::FileCipher enc;
        EXPECT_THROW(util::FileCipher::encrypt(out, enc, shortKey, in), lang::Exception) << keyLength;
        util::FileCipher dec;
        // 32 bytes is an accepted cipher text length, so here the throw can only come from the
        // key.
        const lang::Array<char> block = bytesOf(32, 4);
        EXPECT_THROW(util::FileCipher::decrypt(block, out, dec, shortKey), lang::Exception) << keyLength;
        EXPECT_EQ(toHex(bytesOf(3, 3)), toHex(out));
    }

    lang::Array<char> longKey = testKey();
    // Eight extra bytes after a full key; identical cipher text shows that bytes past the 32nd are
    // ignored.
    for (int i = 0; i < 8; ++i)
        longKey.add(static_cast<char>(0xee));
    lang::Array<char> a, b;
    util::FileCipher first, second;
    util::FileCipher::encrypt(a, first, testKey(), in);
    util::FileCipher::encrypt(b, second, longKey, in);
    EXPECT_EQ(toHex(a), toHex(b));
}

TEST(FileCipher, ARecordKeepsTheScheduleItBuilt)
{
    // The schedule comes from the key of the record's first call; a later call's
    // key is not read again.
    const lang::Array<char> in = bytesOf(20, 8);
    const lang::Array<char> otherKey = bytesOf(32, 12);
    lang::Array<char> first, second;
    util::FileCipher enc;
    util::FileCipher::encrypt(first, enc, testKey(), in);
    // The same record is reused, so otherKey is never read and the output repeats; a different key
    // needs a fresh FileCipher.
    util::FileCipher::encrypt(second, enc, otherKey, in);
    EXPECT_EQ(toHex(first), toHex(second));

    lang::Array<char> back, again;
    util::FileCipher dec;
    ASSERT_TRUE(util::FileCipher::decrypt(first, back, dec, testKey()));
    // dec still holds the schedule of testKey, so this call decrypts correctly despite being given
    // otherKey.
    ASSERT_TRUE(util::FileCipher::decrypt(first, again, dec, otherKey));
    EXPECT_EQ(toHex(in), toHex(back));
    EXPECT_EQ(toHex(in), toHex(again));
}

TEST(FileCipher, InPlaceOnTheSameArray)
{
    const lang::Array<char> key = testKey();
    const lang::Array<char> original = bytesOf(40, 6);
    lang::Array<char> expected;
    util::FileCipher reference;
    util::FileCipher::encrypt(expected, reference, key, original);

    lang::Array<char> buffer = original;
    util::FileCipher enc;
    // buffer is both the input and the output; the 40 bytes grow to 48 and must equal the
    // reference built from separate arrays.
    util::FileCipher::encrypt(buffer, enc, key, buffer);
    EXPECT_EQ(toHex(expected), toHex(buffer));
    util::FileCipher dec;
    // Decrypting in place shrinks the same array back to the original 40 bytes.
    ASSERT_TRUE(util::FileCipher::decrypt(buffer, buffer, dec, key));
    EXPECT_EQ(toHex(original), toHex(buffer));
}

TEST(FileCipher, MatchesOpensslForRandomBuffers)
{
    std::ifstream file(BRIX_TESTS_DIR "/util/cipher_vectors.txt");
    ASSERT_TRUE(file.is_open());
    lang::Array<char> key;
    int cases = 0;
    std::string line;
    // The file holds "key <hex>" and "iv <hex>" lines, followed by lines of "<length> <plain hex
    // or -> <cipher hex>". Empty lines and lines starting with # are skipped.
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string first, second, third;
        fields >> first >> second;
        if (first == "key")
        {
            // The key stays in force for every following case until another key line appears.
            key = fromHex(second);
            continue;
        }
        if (first == "iv")
        {
            // Changing the initial block would make every stored file unreadable.
            EXPECT_EQ(second, hex(util::AES::INITIAL_BLOCK, 16));
            continue;
        }
        fields >> third;
        SCOPED_TRACE(first);
        const lang::Array<char> plain = fromHex(second == "-" ? "" : second);
        // Checks the vector file itself, so a damaged line fails here rather than as a cipher
        // mismatch.
        ASSERT_EQ(std::stoi(first), plain.size());

        lang::Array<char> cipher;
        util::FileCipher enc;
        util::FileCipher::encrypt(cipher, enc, key, plain);
        EXPECT_EQ(third, toHex(cipher));

        lang::Array<char> back;
        util::FileCipher dec;
        // Decrypts the stored cipher text, not the fresh output, so an encrypt fault cannot hide a
        // decrypt fault.
        ASSERT_TRUE(util::FileCipher::decrypt(fromHex(third), back, dec, key));
        EXPECT_EQ(toHex(plain), toHex(back));
        ++cases;
    }
    EXPECT_EQ(101, cases); // lengths 0 to 100, none skipped by a damaged file
}
