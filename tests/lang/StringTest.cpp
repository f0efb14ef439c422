// lang::String: inline and heap storage, growth rule, self-referencing
// operations, searching, case mapping, comparison and the string hash.
#include "AllocationFailure.h"

#include <gtest/gtest.h>

#include <lang/Array.h>
#include <lang/Hash.h>
#include <lang/OutOfMemoryException.h>
#include <lang/String.h>
#include <lang/UTFConverter.h>

#include <cstring>
#include <string>
#include <vector>

using lang::String;

namespace
{

// Copies length() bytes so embedded zeros count.
std::string bytes(const String& s)
{
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

} // namespace

// A default string and one built from a null pointer both use the 15-byte inline buffer and still
// give a terminated c_str. Assigning or appending a null pointer leaves the string empty.
TEST(String, EmptyAndNullTextAreInlineAndTerminated)
{
    const String a;
    const String b(static_cast<const char*>(nullptr));
    for (const String* s : {&a, &b})
    {
        EXPECT_EQ(0, s->length());
        EXPECT_EQ(15, s->capacity());
        ASSERT_NE(nullptr, s->c_str());
        EXPECT_EQ('\0', s->c_str()[0]);
    }
    String c("x");
    c = static_cast<const char*>(nullptr);
    EXPECT_EQ(0, c.length());
    c.append(nullptr);
    EXPECT_EQ(0, c.length());
}

// Up to 15 bytes fit in a buffer inside the object. The 16th forces a heap buffer of 22, that is
// 15 + 15 / 2.
TEST(String, FifteenBytesStayInlineSixteenGoToTheHeap)
{
    String s("123456789012345");
    EXPECT_EQ(15, s.capacity());
    // The inline buffer lives inside the object itself.
    const char* object = reinterpret_cast<const char*>(&s);
    EXPECT_TRUE(s.c_str() >= object && s.c_str() < object + sizeof(String));
    s.append("6");
    EXPECT_EQ(22, s.capacity());
    EXPECT_FALSE(s.c_str() >= object && s.c_str() < object + sizeof(String));
    EXPECT_EQ("1234567890123456", bytes(s));
}

// The new capacity is the larger of the request and the capacity plus half of it, and nothing
// changes when the request already fits. From 22, asking 23 gives 22 + 11 = 33; from 33, asking 34
// gives 33 + 16 = 49; from 22, asking 100 gives 100.
TEST(String, GrowthCapacities)
{
    struct Case
    {
        int start; // capacity reached first
        int request;
        int expected;
    };
    const Case cases[] = {
        {15, 16, 22},                 // inline to heap: 15 + 7
        {22, 23, 33},                 // heap: half again
        {22, 100, 100},               // the request wins when larger
        {33, 34, 49},   {15, 15, 15}, // already fits: no change
        {22, 10, 22},                 // capacity never shrinks
    };
    for (const Case& c : cases)
    {
        String s;
        // Calling ensureCapacity on an empty 15-byte string reaches the start value directly: 22
        // is 15 + 7, and 33 is larger than 22, so the request wins.
        if (c.start > 15)
            s.ensureCapacity(c.start);
        ASSERT_EQ(c.start, s.capacity());
        s.append("abc");
        s.ensureCapacity(c.request);
        EXPECT_EQ(c.expected, s.capacity()) << "from " << c.start << " asking " << c.request;
        EXPECT_EQ("abc", bytes(s)) << "content kept";
        EXPECT_EQ('\0', s.c_str()[s.length()]);
    }
}

TEST(String, RepeatedAppendsFollowTheGrowthRule)
{
    String s;
    std::string expected;
    int lastCapacity = s.capacity();
    for (int i = 0; i < 200; ++i)
    {
        s.append("x");
        expected += 'x';
        if (s.capacity() != lastCapacity)
        {
            // Growth happens only when the new length i + 1 exceeds the capacity, and the new
            // value is the larger of capacity plus half and i + 1. So 15 becomes 22 on the 16th
            // append, 33 on the 23rd and 49 on the 34th.
            EXPECT_EQ(lastCapacity + lastCapacity / 2 > i + 1 ? lastCapacity + lastCapacity / 2 : i + 1, s.capacity());
            lastCapacity = s.capacity();
        }
    }
    EXPECT_EQ(expected, bytes(s));
}

// While the AllocationFailure guard lives, the allocation the append needs fails. append must then
// throw OutOfMemoryException and leave the text and the inline capacity of 15 as they were. The
// same append succeeds once the guard is gone.
TEST(String, FailedGrowthThrowsOutOfMemoryAndKeepsTheString)
{
    String s("inline text");
    {
        AllocationFailure failure(1);
        EXPECT_THROW(s.append(" that no longer fits inline"), lang::OutOfMemoryException);
        EXPECT_TRUE(failure.happened());
    }
    EXPECT_EQ("inline text", bytes(s));
    EXPECT_EQ(15, s.capacity());
    s.append(" that no longer fits inline");
    EXPECT_EQ("inline text that no longer fits inline", bytes(s));
}

// Growing pads with zero bytes and still terminates after the new length. Shrinking only moves the
// length, so a heap string keeps its capacity.
TEST(String, ResizePadsWithZerosAndCuts)
{
    String s("ab");
    s.resize(5);
    ASSERT_EQ(5, s.length());
    EXPECT_EQ(std::string("ab\0\0\0", 5), bytes(s));
    EXPECT_EQ('\0', s.c_str()[5]);
    s.resize(1);
    EXPECT_EQ("a", bytes(s));
    String big("a string that lives on the heap");
    int capacity = big.capacity();
    big.resize(2);
    EXPECT_EQ("a ", bytes(big));
    EXPECT_EQ(capacity, big.capacity());
}

// The source is the string's own buffer, so its characters must be read before the buffer changes.
// A count of -1 means the rest of the text, and a count past the end is cut to it. assignChars is
// given a pointer into its own characters in the same way.
TEST(String, AssignFromItself)
{
    struct Case
    {
        const char* text;
        int pos;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", 2, -1, "cdef"},
        {"abcdef", 1, 3, "bcd"},
        {"abcdef", 0, 100, "abcdef"},
        {"abcdef", 6, -1, ""},
        {"a heap string of thirty bytes!", 2, 4, "heap"},
        {"a heap string of thirty bytes!", 17, -1, "thirty bytes!"},
    };
    for (const Case& c : cases)
    {
        String s(c.text);
        s.assign(s, c.pos, c.count);
        EXPECT_EQ(c.expected, bytes(s)) << c.text << " " << c.pos << " " << c.count;
        String t(c.text);
        t.assignChars(t.c_str() + c.pos, c.count < 0 ? t.length() - c.pos : c.count);
        EXPECT_EQ(c.expected, bytes(t)) << "assignChars " << c.text;
    }
    String s("abcdef");
    s = s;
    EXPECT_EQ("abcdef", bytes(s));
}

// A start below 0 is taken as 0, and a start past the end gives an empty string. substring takes a
// begin and an exclusive end, so (1, 4) gives "ell", an end before the begin gives "", and (-1,
// 99) gives the whole text.
TEST(String, AssignAndSubstringClampOutOfRangeArguments)
{
    const String s("hello");
    EXPECT_EQ("llo", bytes(String(s, 2, 50)));
    EXPECT_EQ("", bytes(String(s, 9, 2)));
    EXPECT_EQ("he", bytes(String(s, -3, 2)));
    EXPECT_EQ("ell", bytes(s.substring(1, 4)));
    EXPECT_EQ("llo", bytes(s.substring(2)));
    EXPECT_EQ("", bytes(s.substring(4, 2)));
    EXPECT_EQ("hello", bytes(s.substring(-1, 99)));
}

// Appending a string to itself, or a pointer to its own characters, must work even when the append
// grows the buffer the source lies in. "0123456789" doubles from inline to heap, and += twice
// gives four copies.
TEST(String, AppendToItself)
{
    const char* texts[] = {"", "ab", "0123456789", "0123456789abcdefghij"};
    for (const char* text : texts)
    {
        String s(text);
        s.appendString(s);
        EXPECT_EQ(std::string(text) + text, bytes(s));
        String t(text);
        t.append(t.c_str());
        EXPECT_EQ(std::string(text) + text, bytes(t)) << "append of own characters";
        String u(text);
        u += u;
        u += u;
        EXPECT_EQ(std::string(text) + text + text + text, bytes(u));
    }
    // A tail of its own characters, appended while the buffer has to grow.
    String s("0123456789abcde");
    // The 15-byte string fills the inline buffer, so appending its last five characters
    // reallocates while the source still points into the old buffer.
    s.append(s.c_str() + 10);
    EXPECT_EQ("0123456789abcdeabcde", bytes(s));
}

TEST(String, Concatenation)
{
    const String a("left ");
    EXPECT_EQ("left right", bytes(a + String("right")));
    EXPECT_EQ("left right", bytes(a + "right"));
    // A null right-hand side adds nothing.
    EXPECT_EQ("left ", bytes(a + static_cast<const char*>(nullptr)));
    EXPECT_EQ("left left ", bytes(a + a));
}

// indexOf searches forward from a start clamped at 0 and returns -1 for an empty needle.
// lastIndexOf finds the last match starting at or before the given position, clamped to the last
// possible start. Overlapping matches count, so in "aaa" the needle "aa" is found at 1.
TEST(String, IndexOfAndLastIndexOf)
{
    const String s("abcb");
    EXPECT_EQ(1, s.indexOf("b", 0));
    EXPECT_EQ(3, s.indexOf("b", 2));
    EXPECT_EQ(-1, s.indexOf("b", 4));
    EXPECT_EQ(-1, s.indexOf("", 0));
    EXPECT_EQ(-1, String().indexOf("a", 0));
    EXPECT_EQ(2, s.indexOf("cb", -5));
    EXPECT_EQ(-1, s.indexOf("abcbx", 0));
    EXPECT_EQ(3, s.lastIndexOf("b", 10));
    EXPECT_EQ(1, s.lastIndexOf("b", 2));
    EXPECT_EQ(-1, s.lastIndexOf("b", 0));
    EXPECT_EQ(2, s.lastIndexOf("cb", 3));
    EXPECT_EQ(-1, s.lastIndexOf("abcbx", 10));
    EXPECT_EQ(-1, s.lastIndexOf("a", -1));
    EXPECT_EQ(0, String("aaa").indexOf("aa", 0));
    EXPECT_EQ(1, String("aaa").lastIndexOf("aa", 3));
}

// Only ASCII letters change case; the bytes of multi-byte characters are left as they are.
TEST(String, CaseMappingTouchesOnlyAscii)
{
    const String s("Stra\xC3\x9F"
                   "e 1-Z");
    EXPECT_EQ("STRA\xC3\x9F"
              "E 1-Z",
              bytes(s.toUpperCase()));
    EXPECT_EQ("stra\xC3\x9F"
              "e 1-z",
              bytes(s.toLowerCase()));
    EXPECT_EQ("a/b/c/", bytes(String("a\\b/c\\").replaceBackslashes()));
}

// Bytes compare as unsigned, and when one string is a prefix of the other, the shorter is smaller.
// The sign of compareTo is reduced to -1, 0 or 1 by (r > 0) - (r < 0).
TEST(String, ComparisonIsByUnsignedBytesThenLength)
{
    struct Case
    {
        String a;
        String b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "a", -1},
        {"\xE9", "z", 1}, // 0xE9 is above 'z' as an unsigned byte
        {String("a\0b", 0, 0), "", 0},
    };
    for (const Case& c : cases)
    {
        int r = c.a.compareTo(c.b);
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << bytes(c.a) << " vs " << bytes(c.b);
        EXPECT_EQ(c.sign == 0, c.a == c.b);
        EXPECT_EQ(c.sign < 0, c.a < c.b);
    }
    // Two zero bytes differ from the empty string because equality also compares lengths.
    String zeros;
    zeros.resize(2);
    EXPECT_NE(zeros, String()) << "equal only when the lengths are equal";
    EXPECT_TRUE(String("key") == "key");
    EXPECT_TRUE("key" != String("keys"));
}

// split keeps empty pieces between adjacent separators and at either end, so k separators give k +
// 1 pieces. An empty separator returns the whole text as one piece.
TEST(String, SplitKeepsEmptyPieces)
{
    struct Case
    {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},
        {"one--two--three", "--", {"one", "two", "three"}},
        {"--", "--", {"", ""}},
        {"no separator here", ";", {"no separator here"}},
    };
    for (const Case& c : cases)
    {
        const lang::Array<String> pieces = String(c.text).split(c.separator);
        std::vector<std::string> got;
        for (int i = 0; i < pieces.size(); ++i)
            got.push_back(bytes(pieces[i]));
        EXPECT_EQ(c.pieces, got) << c.text << " at " << c.separator;
    }
}

// fromUTF16 reads zero-terminated 16-bit units and must agree with decoding the same units as
// UTF-16LE bytes, so both paths follow the same surrogate rules in every case.
TEST(String, FromUTF16)
{
    struct Case
    {
        std::u16string units;
        const char* utf8;
    };
    const Case cases[] = {
        {u"AB", "AB"},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xDC00)), "\xED\xB0\x80"}, // a lone low surrogate is kept
        {std::u16string(u"x") + char16_t(0xD83D), "x"},        // a cut pair is dropped
        // A high surrogate pairs only with a following low one; alone it is
        // dropped and the unit after it kept.
        {std::u16string(1, char16_t(0xD83D)) + u"A", "A"},
        {std::u16string(1, char16_t(0xD83D)) + u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
    {
        std::u16string z = c.units;
        String s = String::fromUTF16(reinterpret_cast<const uint16_t*>(z.c_str()));
        EXPECT_EQ(c.utf8, bytes(s));
        // The same as decoding the units' little-endian bytes.
        std::vector<uint8_t> le;
        for (char16_t unit : z)
        {
            le.push_back(static_cast<uint8_t>(unit & 0xFF));
            le.push_back(static_cast<uint8_t>(unit >> 8));
        }
        String decoded(le.data(), static_cast<int>(le.size()), lang::UTFConverter(lang::UTFConverter::KIND_UTF16LE));
        EXPECT_EQ(c.utf8, bytes(decoded));
    }
    EXPECT_EQ(0, String::fromUTF16(nullptr).length());
}

// The hash starts at 0 and, for each byte, takes hash * 31 plus the byte read as signed, wrapping
// in 32 bits. "ab" gives 97 * 31 + 98 = 3105, and a byte of 0x80 adds -128.
TEST(Hash, SignedBytes)
{
    struct Case
    {
        String text;
        int hash;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97 * 31 + 98},
        {"\xE9", -23},
        {"\x80", -128},
        {"\xFF\xFF", -1 * 31 - 1},
        {"a\xE9", 97 * 31 - 23},
        // Wraps around in 32 bits.
        {"hello world, hello world", static_cast<int>(0x2AE7688Cu)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, lang::Hash::hash(c.text)) << bytes(c.text);
}
