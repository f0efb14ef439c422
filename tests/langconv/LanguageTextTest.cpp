// Writing a language as id=text lines and applying such lines back.
#include "LanguageFileFixture.h"

#include <langconv/LanguageDat.h>
#include <langconv/LanguageText.h>

#include <gtest/gtest.h>

using namespace langconv;
using namespace langconv_test;

namespace
{

Quillstorm_DAT_Type parsedFixture()
{
    Quillstorm_DAT_Type dat;
    // `EXPECT` is used here because the gtest `ASSERT` macros cannot appear in a function that
    // returns a value.
    EXPECT_TRUE(ParseLanguageDat(fixtureFile(), dat));
    return dat;
}

std::vector<std::string> texts(const Quillstorm_TXGP_blockType& block)
{
    std::vector<std::string> out;
    for (const auto& text : block.texts)
    {
        // Every text left after an apply must still pass `isSound`, including the ones that were
        // replaced.
        EXPECT_TRUE(text.isSound());
        out.push_back(text.bytes);
    }
    return out;
}

// Applies text to language 0 of the fixture and returns the new texts.
std::vector<std::string> applied(const std::string& text, std::vector<std::string>* refused = nullptr,
                                 std::vector<SkippedLine>* skipped = nullptr)
{
    Quillstorm_DAT_Type dat = parsedFixture();
    ImportReport report;
    // Only language 0 (en_EN) is given the lines; `dat.ids` supplies the keys that the lines are
    // matched against.
    ApplyLanguageText(dat.ids, dat.blocks[0], toBytes(text), report);
    if (refused)
        *refused = report.refusedIds;
    if (skipped)
        *skipped = report.skipped;
    return texts(dat.blocks[0]);
}

// "line:id" for each skipped line ("line:" for one that is no id=text).
std::vector<std::string> skippedLines(const std::string& text)
{
    std::vector<SkippedLine> skipped;
    applied(text, nullptr, &skipped);
    std::vector<std::string> out;
    for (const SkippedLine& line : skipped)
        out.push_back(std::to_string(line.line) + ":" + line.unknownId);
    return out;
}

} // namespace

TEST(LanguageText, WritesOneEscapedLinePerIdWithSignatureAndCrLf)
{
    const Quillstorm_DAT_Type dat = parsedFixture();
    TArrayOfByte text;
    // With `true` the output starts with the UTF-8 signature EF BB BF. Every line ends in CR LF. A
    // line feed is written as \0A and a backslash as \5C, while "=" inside a value stays as it is.
    ASSERT_TRUE(BuildLanguageText(dat, 0, true, text));
    EXPECT_EQ(toText(text), "\xEF\xBB\xBF"
                            "MENU_PLAY=Play\r\n"
                            "MENU_QUIT=Quit = leave\r\n"
                            "HELP=Line one\\0ALine two\\5Cend\r\n"
                            "EMPTY=\r\n");

    ASSERT_TRUE(BuildLanguageText(dat, 1, false, text));
    // Multi-byte UTF-8 passes through unescaped, but the tab is written as \09.
    EXPECT_EQ(toText(text), "MENU_PLAY=J\xC3\xA1t\xC3\xA9k\r\n"
                            "MENU_QUIT=Kil\xC3\xA9p\xC3\xA9s\r\n"
                            "HELP=\xE2\x82\xAC 5 \xF0\x9F\x98\x80\r\n"
                            "EMPTY=\\09\r\n");

    // There are only two languages, so index 2 is refused.
    EXPECT_FALSE(BuildLanguageText(dat, 2, true, text));
}

TEST(LanguageText, WritesAllLanguagesUnderHeaders)
{
    Quillstorm_DAT_Type dat;
    ASSERT_TRUE(ParseLanguageDat(makeLanguageFile({{"en_EN", {"a"}}, {"de_DE", {"b\n"}}}, {"X"}), dat));
    TArrayOfByte text;
    // With `AllLanguages`, each language's lines follow a "[id]" header, in block order.
    ASSERT_TRUE(BuildLanguageText(dat, AllLanguages, false, text));
    EXPECT_EQ(toText(text), "[en_EN]\r\nX=a\r\n[de_DE]\r\nX=b\\0A\r\n");
}

TEST(LanguageText, MarksStringsThatAreNotSound)
{
    Quillstorm_DAT_Type dat = parsedFixture();
    // A length of 99 no longer matches "Quit = leave", and a length of 0 no longer matches "HELP".
    // Both are written as the marker, whether the string is a text or a key.
    dat.blocks[0].texts[1].length = 99;
    dat.ids[2].length = 0;
    TArrayOfByte text;
    ASSERT_TRUE(BuildLanguageText(dat, 0, false, text));
    EXPECT_EQ(toText(text), "MENU_PLAY=Play\r\n"
                            "MENU_QUIT=# E R R O R #\r\n"
                            "# E R R O R #=Line one\\0ALine two\\5Cend\r\n"
                            "EMPTY=\r\n");
}

TEST(LanguageText, EveryLineEndingGivesTheSameResult)
{
    // HELP appears in none of the inputs, so it keeps its text. "P\0A1" unescapes to "P", a line
    // feed and "1".
    const std::vector<std::string> expected = {"P\n1", "Q", "Line one\nLine two\\end", "E"};
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"CR LF", "MENU_PLAY=P\\0A1\r\nMENU_QUIT=Q\r\nEMPTY=E\r\n"},
        {"LF", "MENU_PLAY=P\\0A1\nMENU_QUIT=Q\nEMPTY=E\n"},
        {"CR", "MENU_PLAY=P\\0A1\rMENU_QUIT=Q\rEMPTY=E\r"},
        {"mixed", "MENU_PLAY=P\\0A1\rMENU_QUIT=Q\nEMPTY=E\r\n"},
        {"no line end at the end", "MENU_PLAY=P\\0A1\r\nMENU_QUIT=Q\r\nEMPTY=E"},
        {"signature", "\xEF\xBB\xBFMENU_PLAY=P\\0A1\r\nMENU_QUIT=Q\r\nEMPTY=E\r\n"},
        {"empty lines between", "\r\n\r\nMENU_PLAY=P\\0A1\n\n\rMENU_QUIT=Q\r\r\nEMPTY=E\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applied(c.second), expected) << c.first;
}

TEST(LanguageText, MatchesKeysExactlyAndIgnoresOtherLines)
{
    const std::vector<std::string> original = {"Play", "Quit = leave", "Line one\nLine two\\end", ""};
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    // Keys must match exactly, with no trimming and no case folding. The value is everything after
    // the first "=", blanks included. Lines with no "=", or with an empty key, change nothing. The
    // signature is dropped only when all three bytes open the text.
    const std::vector<Case> cases = {
        {"line starting with =", "=MENU_PLAY=x\n", original},
        {"value keeps its =", "MENU_PLAY=a=b\n", {"a=b", original[1], original[2], original[3]}},
        {"key with a leading blank", " MENU_PLAY=x\n", original},
        {"key with a trailing blank", "MENU_PLAY =x\n", original},
        {"key in another case", "menu_play=x\n", original},
        {"unknown key", "NOPE=x\n", original},
        {"no =", "MENU_PLAY\n", original},
        {"header line", "[en_EN]\nMENU_QUIT=q\n", {original[0], "q", original[2], original[3]}},
        {"later line wins", "MENU_PLAY=1\nMENU_PLAY=2\n", {"2", original[1], original[2], original[3]}},
        {"empty value", "MENU_PLAY=\n", {"", original[1], original[2], original[3]}},
        {"value with blanks kept", "MENU_PLAY= x \n", {" x ", original[1], original[2], original[3]}},
        {"signature only", "\xEF\xBB\xBF", original},
        {"signature not at the start is kept",
         "MENU_PLAY=\xEF\xBB\xBFx\n",
         {"\xEF\xBB\xBFx", original[1], original[2], original[3]}},
        {"a partial signature is no signature", "\xEF\xBBMENU_PLAY=x\n", original},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applied(c.text), c.expected) << c.name;
}

TEST(LanguageText, NamesTheLinesThatChangeNothing)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> skipped;
    };
    const std::vector<Case> cases = {
        {"every line used", "MENU_PLAY=a\r\nMENU_QUIT=b\r\n", {}},
        {"empty lines and headers are no mistakes", "[en_EN]\n\nMENU_PLAY=a\n\n", {}},
        {"unknown ids by line", "MENU_PLAY=a\nNOPE=x\nMENU_QUIT=b\nmenu_play=y\n", {"2:NOPE", "4:menu_play"}},
        {"lines without id=text", "MENU_PLAY a\n=x\nMENU_QUIT=b", {"1:", "2:"}},
        {"lines counted across every line ending", "A=1\rB=2\r\nC=3\nD", {"1:A", "2:B", "3:C", "4:"}},
        {"after the signature", "\xEF\xBB\xBFNOPE=x\n", {"1:NOPE"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skippedLines(c.text), c.skipped) << c.name;
}

TEST(LanguageText, RefusesTextsOf32000BytesAndNamesTheId)
{
    // 31999 bytes is the longest text accepted; the third case shows that 32000 is refused.
    const std::string longest(31999, 'a');
    std::vector<std::string> refused;
    EXPECT_EQ(applied("MENU_PLAY=" + longest + "\n", &refused)[0], longest);
    EXPECT_TRUE(refused.empty());

    // The limit applies after unescaping: 48001 characters that give 16001 bytes are fine.
    std::string escaped;
    // Each "\41" is three characters that unescape to one 'A'. Adding "b" gives 48001 characters
    // but only 16001 bytes, well under the limit.
    for (int i = 0; i < 16000; ++i)
        escaped += "\\41";
    EXPECT_EQ(applied("MENU_PLAY=" + escaped + "b\n", &refused)[0], std::string(16000, 'A') + "b");
    EXPECT_TRUE(refused.empty());

    // MENU_PLAY has 32000 bytes, and HELP unescapes to 16000 + 16000 = 32000 bytes. Both are
    // refused and keep their old texts, and their ids are listed in line order. MENU_QUIT, between
    // them, is still applied.
    const auto result =
        applied("MENU_PLAY=" + std::string(32000, 'a') + "\nMENU_QUIT=ok\nHELP=" + escaped + escaped + "\n", &refused);
    EXPECT_EQ(result[0], "Play");
    EXPECT_EQ(result[1], "ok");
    EXPECT_EQ(result[2], "Line one\nLine two\\end");
    EXPECT_EQ(refused, (std::vector<std::string>{"MENU_PLAY", "HELP"}));
}
