// Property sets: parsing rules, the failure texts and typed lookups.
#include <io/IOException.h>
#include <io/PropertyParser.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

typedef std::vector<std::pair<std::string, std::string>> Entries;

// Copies the entries in the parser's order into plain pairs, so a whole table compares with one
// EXPECT_EQ.
Entries entriesOf(const io::PropertyParser& parser)
{
    Entries entries;
    for (const io::PropertyParser::Entry& e : parser.entries())
        entries.emplace_back(e.key.c_str(), e.value.c_str());
    return entries;
}

std::string value(const io::PropertyParser& parser, const char* key)
{
    lang::Array<char> buffer;
    if (!parser.get(key, buffer))
        return "<none>";
    return buffer.data();
}

// Keys are lowercased with non-ASCII bytes left as they are, values are trimmed at both ends, "--"
// starts a comment even with no blank before it, CRLF ends lines, and entries come out sorted by
// key.
TEST(PropertyParser, TextToSortedEntries)
{
    const struct
    {
        const char* text;
        Entries entries;
    } cases[] = {
        {"Gravity = 9.8   -- down\nrate=10\n", {{"gravity", "9.8"}, {"rate", "10"}}},
        {"", {}},
        {"  \n\t\n-- only a comment\n   -- another\n", {}},
        {"b=2\r\na=1\r\n", {{"a", "1"}, {"b", "2"}}},
        {"key = a value with  blanks \t \n", {{"key", "a value with  blanks"}}},
        {"x=1--2\n", {{"x", "1"}}},
        // The ";" is left for the next key.
        {"a=1;b=2\n", {{";b", "2"}, {"a", "1"}}},
        // After the "=", line breaks are blanks too.
        {"a=\nb\n", {{"a", "b"}}},
        {"a=", {{"a", ""}}},
        {"K\xC3\x84Y=v\n", {{"k\xC3\x84y", "v"}}},
        {"=v\n", {{"", "v"}}},
        {"last = no line break", {{"last", "no line break"}}},
    };
    for (const auto& c : cases)
    {
        // A new parser for each case, so no entries carry over.
        io::PropertyParser parser;
        parser.parse(c.text, "test");
        EXPECT_EQ(c.entries, entriesOf(parser)) << c.text;
    }
}

TEST(PropertyParser, MissingEqualsNamesKeyLineSetAndText)
{
    const struct
    {
        const char* text;
        const char* key;
        int line;
        const char* shownText;
    } cases[] = {
        {"a = 1\nb 2\n", "b", 2, "a = 1\nb 2\n"},
        {"-- head\n\n  Rate\n", "rate", 3, "\n\n  Rate\n"},
        {"a=1;\nb=2\n", ";", 1, "a=1;\nb=2\n"},
        {"x=1\ny=2 -- fine\nz", "z", 3, "x=1\ny=2 \nz"},
    };
    for (const auto& c : cases)
    {
        io::PropertyParser parser;
        try
        {
            parser.parse(c.text, "fire");
            ADD_FAILURE() << "parsed " << c.text;
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ("Missing \"" + std::string(c.key) + "=<value>\" on line " + std::to_string(c.line) +
                          " of property set \"fire\":\n" + c.shownText,
                      messageOf(e));
        }
    }

    // The entries read before the bad line stay and can be looked up.
    io::PropertyParser parser;
    // A failed parse keeps the entries read before the bad line, and they are still found by
    // lookup although "z" came first in the text.
    EXPECT_THROW(parser.parse("z=26\nb=2\na=1\nbroken\n", "fire"), io::IOException);
    EXPECT_EQ("1", value(parser, "a"));
    EXPECT_EQ("2", value(parser, "b"));
    EXPECT_EQ("26", value(parser, "z"));
}

// Lookup keys are not lowercased: "SystemRate" misses while "systemrate" hits, and a prefix such
// as "system" matches nothing.
TEST(PropertyParser, LookupsCompareKeysUnchanged)
{
    io::PropertyParser parser;
    parser.parse("SystemRate = 5\nb = 2\na = 1\nc = 3\n", "fire");
    EXPECT_EQ("5", value(parser, "systemrate"));
    EXPECT_EQ("<none>", value(parser, "SystemRate"));
    EXPECT_EQ("1", value(parser, "a"));
    EXPECT_EQ("3", value(parser, "c"));
    EXPECT_EQ("<none>", value(parser, "d"));
    EXPECT_EQ("<none>", value(parser, ""));
    EXPECT_EQ("<none>", value(parser, "system"));

    // A second parse replaces everything.
    parser.parse("q=1", "other");
    EXPECT_EQ("<none>", value(parser, "a"));
    EXPECT_EQ("1", value(parser, "q"));
}

TEST(PropertyParser, TheFirstLineOfADuplicateKeyWins)
{
    std::string text;
    // 40 lines cycle over keys k0 to k6, so key kN is first set to the value N on line N + 1.
    for (int i = 0; i < 40; ++i)
        text += "k" + std::to_string(i % 7) + " = " + std::to_string(i) + "\n";
    io::PropertyParser parser;
    parser.parse(text.c_str(), "dups");
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(std::to_string(k), value(parser, ("k" + std::to_string(k)).c_str()));
    // Equal keys keep their line order inside the sorted entries.
    Entries entries = entriesOf(parser);
    ASSERT_EQ(40u, entries.size());
    // The sort is stable: equal keys stay in line order, so their values rise.
    for (size_t i = 1; i < entries.size(); ++i)
    {
        if (entries[i].first == entries[i - 1].first)
        {
            EXPECT_LT(std::stoi(entries[i - 1].second), std::stoi(entries[i].second));
        }
    }
}

TEST(PropertyParser, TypedQueries)
{
    io::PropertyParser parser;
    parser.parse("gravity = 9.8\non = On\nyes = YES\nno=disabled\nhalf = 2.5\nneg = -3\n"
                 "word = abc\nbad = .x\nbadexp = 1ex\nhuge = 1e30\nbig = 3e9\nwhole = 2.0\n"
                 "max = 2147483647\nmin = -2147483648\n"
                 "empty =\n",
                 "fire");

    EXPECT_FLOAT_EQ(9.8f, parser.getNumber("gravity"));
    EXPECT_TRUE(parser.getBoolean("yes"));
    EXPECT_FALSE(parser.getBoolean("no"));
    EXPECT_EQ(-3, parser.getInteger("neg"));
    EXPECT_EQ(0, parser.getInteger("word"));
    // "2.0" is taken as the integer 2, while "2.5" fails; the whole range of int is accepted.
    EXPECT_EQ(2, parser.getInteger("whole"));
    EXPECT_EQ(2147483647, parser.getInteger("max"));
    EXPECT_EQ(-2147483647 - 1, parser.getInteger("min"));
    // A value that is not a number at all, such as "abc", gives 0 without throwing, while ".x" and
    // "1ex" throw.
    EXPECT_EQ(0.0f, parser.getNumber("word"));
    EXPECT_EQ(1e30f, parser.getNumber("huge"));

    const struct
    {
        int query; // 0 boolean, 1 integer, 2 number
        const char* key;
        const char* message;
    } failures[] = {
        {0, "on", "Failed to parse boolean on from \"fire\""},
        {0, "gravity", "Failed to parse boolean gravity from \"fire\""},
        {0, "missing", "Failed to parse boolean, no key missing in \"fire\""},
        {1, "half", "Failed to parse integer half from \"fire\" (number is not integer)"},
        {1, "bad", "Failed to parse integer bad from \"fire\""},
        {1, "badexp", "Failed to parse integer badexp from \"fire\""},
        // Scanned without error but beyond an int: not an integer either.
        {1, "big", "Failed to parse integer big from \"fire\" (number is not integer)"},
        {1, "huge", "Failed to parse integer huge from \"fire\" (number is not integer)"},
        {1, "missing", "Failed to parse number, no key missing in \"fire\""},
        {2, "bad", "Failed to parse number bad from \"fire\""},
        {2, "missing", "Failed to parse number, no key missing in \"fire\""},
        {0, "empty", "Failed to parse boolean empty from \"fire\""},
    };
    // A missing key has its own "no key" message, and the integer lookup words it as a number
    // lookup.
    for (const auto& f : failures)
    {
        try
        {
            if (f.query == 0)
                parser.getBoolean(f.key);
            else if (f.query == 1)
                parser.getInteger(f.key);
            else
                parser.getNumber(f.key);
            ADD_FAILURE() << "no failure for " << f.key;
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ(f.message, messageOf(e));
        }
    }

    // Each true word pairs with a false word, and the case of the letters does not matter.
    const char* trueWords[] = {"enabled", "TRUE", "1", "Yes"};
    const char* falseWords[] = {"Disabled", "false", "0", "NO"};
    for (int i = 0; i < 4; ++i)
    {
        io::PropertyParser words;
        words.parse(std::string("t=" + std::string(trueWords[i]) + "\nf=" + falseWords[i]).c_str(), "w");
        EXPECT_TRUE(words.getBoolean("t")) << trueWords[i];
        EXPECT_FALSE(words.getBoolean("f")) << falseWords[i];
    }

    // With no entries, every typed lookup throws.
    io::PropertyParser empty;
    empty.parse("", "nothing");
    EXPECT_THROW(empty.getNumber("gravity"), io::IOException);
    EXPECT_THROW(empty.getBoolean("gravity"), io::IOException);
    EXPECT_THROW(empty.getInteger("gravity"), io::IOException);
}

} // namespace
