// Strict parse and rebuild of the language file, on a fixture written from
// the documented layout.
#include "LanguageFileFixture.h"

#include <langconv/ByteSwap.h>
#include <langconv/LanguageDat.h>

#include <gtest/gtest.h>

#include <functional>

using namespace langconv;
using namespace langconv_test;

namespace
{

// Returns only the stored bytes of a string record, so the comparisons below check the text itself
// and not its separate length field.
std::string str(const Quillstorm_RWStringType& value)
{
    return value.bytes;
}

} // namespace

TEST(ByteSwap, SwapsTheLowBytes)
{
    EXPECT_EQ(SwapInt32(0x11223344u), 0x44332211u);
    // Only the lowest `count` bytes are reversed and the higher ones are dropped. For 2, the low
    // bytes 33 44 come out as 0x4433; for 1 only 0x44 is left; for 0 the result is 0.
    EXPECT_EQ(SwapBytes(0x11223344u, 2), 0x4433u);
    EXPECT_EQ(SwapBytes(0x11223344u, 4), 0x44332211u);
    EXPECT_EQ(SwapBytes(0x11223344u, 1), 0x44u);
    EXPECT_EQ(SwapBytes(0x11223344u, 0), 0u);
}

TEST(LanguageDat, ParsesEveryFieldOfTheFixture)
{
    const TArrayOfByte bytes = fixtureFile();
    Quillstorm_DAT_Type dat;
    ASSERT_TRUE(ParseLanguageDat(bytes, dat));

    // The fixture writer puts `total` at offset 4, and the file is 8 bytes longer than that
    // ("BRIX" plus the size itself). The TEXT size leaves out another 8 bytes, so it is the file
    // size minus 16.
    EXPECT_EQ(dat.totalSize, bytes.size() - 8);
    EXPECT_EQ(dat.textSize, bytes.size() - 16);
    EXPECT_EQ(dat.version, 1);
    // The version is the u16 at offset 16, and the fixture writer always writes 1.
    ASSERT_EQ(dat.languageCount, 2);
    ASSERT_EQ(dat.languages.size(), 2u);
    EXPECT_EQ(str(dat.languages[0]), "en_EN");
    EXPECT_EQ(str(dat.languages[1]), "hu_HU");
    // The LDAT size is 2 bytes for the count, plus 2 + 5 bytes for each of "en_EN" and "hu_HU".
    EXPECT_EQ(dat.languageChunkSize, 2u + 7 + 7);
    ASSERT_EQ(dat.idCount, 4);
    EXPECT_EQ(str(dat.ids[3]), "EMPTY");

    ASSERT_EQ(dat.blocks.size(), 2u);
    const auto languages = fixtureLanguages();
    for (std::size_t i = 0; i < 2; ++i)
    {
        ASSERT_EQ(dat.blocks[i].texts.size(), 4u);
        for (std::size_t j = 0; j < 4; ++j)
        {
            EXPECT_EQ(str(dat.blocks[i].texts[j]), languages[i].texts[j]);
            // Every parsed string must pass `isSound`, including the empty English text and the
            // hu_HU tab.
            EXPECT_TRUE(dat.blocks[i].texts[j].isSound());
        }
    }
}

TEST(LanguageDat, RebuildGivesTheSameBytes)
{
    FixtureLayout layout;
    const TArrayOfByte bytes = fixtureFile(&layout);
    Quillstorm_DAT_Type dat;
    ASSERT_TRUE(ParseLanguageDat(bytes, dat));
    // Stale sizes in the record do not matter: the build computes them afresh.
    dat.totalSize = dat.textSize = dat.languageChunkSize = dat.idChunkSize = 7;
    dat.blocks[0].size = 0;
    EXPECT_EQ(BuildLanguageDat(dat), bytes);
    // The build also writes the computed size back into the record, and it must match the u32 the
    // fixture wrote for the first TXGP.
    EXPECT_EQ(dat.blocks[0].size, getU32(bytes, layout.txgpSize[0]));
}

TEST(LanguageDat, BuildsAFreshRecordInTheDocumentedLayout)
{
    Quillstorm_DAT_Type dat;
    dat.languageCount = 1;
    // Each string record is a length followed by its bytes, here 5 and "en_EN".
    dat.languages.push_back({5, "en_EN"});
    dat.idCount = 2;
    dat.ids = {{1, "A"}, {2, "BC"}};
    Quillstorm_TXGP_blockType block;
    block.texts = {{3, "one"}, {0, ""}};
    dat.blocks.push_back(block);

    // The expected bytes come from the fixture writer, not from `BuildLanguageDat`, so the builder
    // is checked against the layout and not against itself.
    EXPECT_EQ(BuildLanguageDat(dat), makeLanguageFile({{"en_EN", {"one", ""}}}, {"A", "BC"}));
}

TEST(LanguageDat, AFileWithoutLanguagesParses)
{
    // With no languages, LDAT holds only a count of 0 and no TXGP blocks follow, yet the file must
    // still parse and rebuild byte for byte.
    const TArrayOfByte bytes = makeLanguageFile({}, {"A", "B"});
    Quillstorm_DAT_Type dat;
    ASSERT_TRUE(ParseLanguageDat(bytes, dat));
    EXPECT_EQ(dat.languageCount, 0);
    EXPECT_TRUE(dat.blocks.empty());
    EXPECT_EQ(dat.idCount, 2);
    EXPECT_EQ(BuildLanguageDat(dat), bytes);
}

// Holds one way of damaging the good fixture. `name` tags the failure message, and `breakIt` edits
// a copy using the field offsets recorded in `FixtureLayout`.
struct BrokenLayout
{
    const char* name;
    std::function<void(TArrayOfByte&, const FixtureLayout&)> breakIt;
};

TEST(LanguageDat, RefusesEveryBrokenLayout)
{
    const std::vector<BrokenLayout> cases = {
        {"a byte too long", [](TArrayOfByte& b, const FixtureLayout&) { b.push_back(0); }},
        {"a byte too long with sizes raised",
         [](TArrayOfByte& b, const FixtureLayout&)
         {
             // Both sizes are raised so that they still agree with the longer file. The stray byte
             // is then no whole block, and the parse must still refuse it.
             b.push_back(0);
             putU32(b, 4, getU32(b, 4) + 1);
             putU32(b, 12, getU32(b, 12) + 1);
         }},
        {"a byte too short", [](TArrayOfByte& b, const FixtureLayout&) { b.pop_back(); }},
        {"total size one too large", [](TArrayOfByte& b, const FixtureLayout&) { putU32(b, 4, getU32(b, 4) + 1); }},
        {"total size one too small", [](TArrayOfByte& b, const FixtureLayout&) { putU32(b, 4, getU32(b, 4) - 1); }},
        {"TEXT size one too large", [](TArrayOfByte& b, const FixtureLayout&) { putU32(b, 12, getU32(b, 12) + 1); }},
        {"version 2", [](TArrayOfByte& b, const FixtureLayout&) { b[17] = 2; }},
        {"version 0", [](TArrayOfByte& b, const FixtureLayout&) { b[17] = 0; }},
        {"LDAT size one too large",
         [](TArrayOfByte& b, const FixtureLayout& at) { putU32(b, at.ldatSize, getU32(b, at.ldatSize) + 1); }},
        {"LDAT size one too small",
         [](TArrayOfByte& b, const FixtureLayout& at) { putU32(b, at.ldatSize, getU32(b, at.ldatSize) - 1); }},
        {"LIDS size one too large",
         [](TArrayOfByte& b, const FixtureLayout& at) { putU32(b, at.lidsSize, getU32(b, at.lidsSize) + 1); }},
        {"second TXGP size one too large",
         [](TArrayOfByte& b, const FixtureLayout& at) { putU32(b, at.txgpSize[1], getU32(b, at.txgpSize[1]) + 1); }},
        {"first TXGP size one too small",
         [](TArrayOfByte& b, const FixtureLayout& at) { putU32(b, at.txgpSize[0], getU32(b, at.txgpSize[0]) - 1); }},
        {"wrong magic", [](TArrayOfByte& b, const FixtureLayout&) { b[3] = 'Y'; }},
        {"lower-case magic", [](TArrayOfByte& b, const FixtureLayout&) { b[0] = 'b'; }},
        {"wrong TEXT tag", [](TArrayOfByte& b, const FixtureLayout&) { b[8] = 'S'; }},
        {"wrong LDAT tag", [](TArrayOfByte& b, const FixtureLayout&) { b[21] = 'X'; }},
        {"wrong LIDS tag", [](TArrayOfByte& b, const FixtureLayout& at) { b[at.lidsTag] = 'X'; }},
        {"wrong second TXGP tag", [](TArrayOfByte& b, const FixtureLayout& at) { b[at.txgpTag[1] + 3] = 'X'; }},
        {"a short string (last length one too large)",
         [](TArrayOfByte& b, const FixtureLayout& at) { b[at.lastStringLength + 1] += 1; }},
        {"LDAT count one too large", [](TArrayOfByte& b, const FixtureLayout&) { b[27] += 1; }},
        {"a language block missing",
         [](TArrayOfByte& b, const FixtureLayout& at)
         {
             // Cuts the second TXGP block off the end and lowers both sizes by its length. Only
             // the LDAT count of 2 then disagrees with the single block that remains.
             const std::uint32_t cut = static_cast<std::uint32_t>(b.size() - at.txgpTag[1]);
             b.resize(at.txgpTag[1]);
             putU32(b, 4, getU32(b, 4) - cut);
             putU32(b, 12, getU32(b, 12) - cut);
         }},
        {"only the header",
         [](TArrayOfByte& b, const FixtureLayout&)
         {
             // Keeps just "BRIX" with a total size of 0, which agrees with the length but leaves
             // no TEXT chunk.
             b.resize(8);
             putU32(b, 4, 0);
         }},
        {"empty file", [](TArrayOfByte& b, const FixtureLayout&) { b.clear(); }},
    };

    FixtureLayout layout;
    const TArrayOfByte good = fixtureFile(&layout);
    for (const auto& c : cases)
    {
        TArrayOfByte bytes = good;
        c.breakIt(bytes, layout);
        Quillstorm_DAT_Type dat;
        // Sentinel value: if any field were written before the parse failed, the check below would
        // see it changed from 77.
        dat.idCount = 77;
        EXPECT_FALSE(ParseLanguageDat(bytes, dat)) << c.name;
        EXPECT_EQ(dat.idCount, 77) << c.name << ": a failed parse must leave the record alone";
    }
}

TEST(LanguageDat, RefusesATextBlockAfterAFileWithoutLanguages)
{
    TArrayOfByte bytes = makeLanguageFile({}, {"A"});
    // A well-formed TXGP holding one string of length 1 ("x"), appended after an LDAT that
    // declares no languages.
    const TArrayOfByte block = {'T', 'X', 'G', 'P', 0, 0, 0, 3, 0, 1, 'x'};
    bytes.insert(bytes.end(), block.begin(), block.end());
    // Both sizes are updated to cover the extra block, so the refusal can only come from the block
    // itself.
    putU32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
    putU32(bytes, 12, static_cast<std::uint32_t>(bytes.size() - 16));
    Quillstorm_DAT_Type dat;
    EXPECT_FALSE(ParseLanguageDat(bytes, dat));
}

TEST(LanguageDat, RefusesAHugeCountWithoutAllocatingForIt)
{
    // LIDS claims 65535 ids but holds none; the parse must fail quickly.
    FixtureLayout layout;
    TArrayOfByte bytes = makeLanguageFile({{"en_EN", {}}}, {}, &layout);
    // The two bytes after the LIDS size are its u16 count. Setting both to 0xff claims 65535 ids,
    // while the file has none after the count.
    bytes[layout.lidsSize + 4] = 0xff;
    bytes[layout.lidsSize + 5] = 0xff;
    Quillstorm_DAT_Type dat;
    EXPECT_FALSE(ParseLanguageDat(bytes, dat));
}
