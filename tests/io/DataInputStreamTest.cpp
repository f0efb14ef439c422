// Big-endian reads: number and string byte vectors, the failure texts, and
// the position count of the filter.
#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// One decoding case: the input bytes, the read to apply, the expected value held as a double so
// every numeric read fits one table, and the byte count that position() must then report.
struct Vector
{
    std::string bytes;
    std::function<double(io::DataInputStream&)> read;
    double expected;
    int consumed;
};

TEST(DataInputStream, NumberVectors)
{
    // Values are read most significant byte first: 00 00 01 00 is 256, and FF FE as a short is -2.
    // readByte gives -128 for 0x80 while readUnsignedByte gives 128, and readBoolean gives 1 for
    // any non-zero byte, here 2. Inputs containing a zero byte pass an explicit length, because a
    // plain literal would stop there.
    const Vector cases[] = {
        {"\xFF\xFE", [](io::DataInputStream& in) { return in.readShort(); }, -2, 2},
        {"\x7F\xFF", [](io::DataInputStream& in) { return in.readShort(); }, 32767, 2},
        {std::string("\x00\x00\x01\x00", 4), [](io::DataInputStream& in) { return in.readInt(); }, 256, 4},
        {"\xFF\xFF\xFF\xFE", [](io::DataInputStream& in) { return in.readInt(); }, -2, 4},
        {std::string("\x80\x00\x00\x00", 4), [](io::DataInputStream& in) { return in.readInt(); }, -2147483648.0, 4},
        {std::string("\x12\x34\x56\x78", 4), [](io::DataInputStream& in) { return in.readInt(); }, 0x12345678, 4},
        {std::string("\x3F\x80\x00\x00", 4), [](io::DataInputStream& in) { return in.readFloat(); }, 1.0, 4},
        {std::string("\xC0\x49\x0F\xDB", 4), [](io::DataInputStream& in) { return in.readFloat(); },
         static_cast<double>(-3.14159274f), 4},
        {std::string("\x3F\xF0\x00\x00\x00\x00\x00\x00", 8), [](io::DataInputStream& in) { return in.readDouble(); },
         1.0, 8},
        {std::string("\x40\x09\x21\xFB\x54\x44\x2D\x18", 8), [](io::DataInputStream& in) { return in.readDouble(); },
         3.141592653589793, 8},
        {"\x80", [](io::DataInputStream& in) { return in.readByte(); }, -128, 1},
        {"\x80", [](io::DataInputStream& in) { return in.readUnsignedByte(); }, 128, 1},
        {"\x02", [](io::DataInputStream& in) { return in.readBoolean(); }, 1, 1},
        {std::string("\x00", 1), [](io::DataInputStream& in) { return in.readBoolean(); }, 0, 1},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Vector& c = cases[i];
        io::ByteArrayInputStream bytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
        io::DataInputStream in(bytes);
        // The float case expects the float literal widened to double, so an exact comparison holds
        // without a tolerance.
        EXPECT_EQ(c.expected, c.read(in)) << "case " << i;
        EXPECT_EQ(c.consumed, in.position()) << "case " << i;
    }

    // NaN bit patterns come through unchanged.
    io::ByteArrayInputStream nan("\x7F\xC0\x00\x01", 4);
    // NaN never equals itself, so this case uses isnan instead of the table's comparison.
    EXPECT_TRUE(std::isnan(io::DataInputStream(nan).readFloat()));
}

// Each string is a two-byte big-endian length followed by that many bytes. Valid two-byte and
// four-byte UTF-8 is kept as is, a lone 0xFF is dropped so "A\xFF" "B" gives "AB", and position()
// also counts the length field.
TEST(DataInputStream, Strings)
{
    const struct
    {
        std::string bytes;
        std::string text;
    } cases[] = {
        {std::string("\x00\x03"
                     "abc",
                     5),
         "abc"},
        {std::string("\x00\x00", 2), ""},
        {std::string("\x00\x03"
                     "A\xFF"
                     "B",
                     5),
         "AB"},
        {std::string("\x00\x02\xC3\xA9", 4), "\xC3\xA9"},
        {std::string("\x00\x04\xF0\x9F\x98\x80", 6), "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
    {
        io::ByteArrayInputStream bytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
        io::DataInputStream in(bytes);
        EXPECT_EQ(c.text, in.readUTF().c_str());
        EXPECT_EQ(static_cast<int>(c.bytes.size()), in.position());
    }

    // Consecutive strings reuse the scratch buffer; a shorter one after a
    // longer one keeps no stale bytes.
    std::string two("\x00\x05hello\x00\x02hi", 11);
    io::ByteArrayInputStream bytes(two.data(), static_cast<int>(two.size()));
    io::DataInputStream in(bytes);
    EXPECT_STREQ("hello", in.readUTF().c_str());
    // Only the length is checked here; a length of 2 shows the second read kept none of "hello"'s
    // trailing bytes.
    EXPECT_EQ(2, in.readUTF().length());

    io::ByteArrayInputStream raw("abcdef", 6);
    io::DataInputStream rawIn(raw);
    // readString reads exactly n raw bytes with no length field. Counts of zero or less read
    // nothing, so the position stays at 3.
    lang::String three = rawIn.readString(3);
    EXPECT_STREQ("abc", three.c_str());
    EXPECT_EQ(0, rawIn.readString(0).length());
    EXPECT_EQ(0, rawIn.readString(-4).length());
    EXPECT_EQ(3, rawIn.position());
}

// The buffer form writes the bytes followed by a terminating zero and returns the buffer it was
// given, so a 3-byte string needs 4 bytes of room.
TEST(DataInputStream, StringIntoBuffer)
{
    std::string data("\x00\x03"
                     "abc",
                     5);
    {
        io::ByteArrayInputStream bytes(data.data(), 5);
        io::DataInputStream in(bytes);
        char buffer[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(buffer, in.readUTF(buffer, 4));
        EXPECT_EQ(std::string("abc\0", 4), std::string(buffer, 4));
    }
    {
        io::ByteArrayInputStream bytes(data.data(), 5);
        io::DataInputStream in(bytes);
        char buffer[3];
        try
        {
            // With only 3 bytes of room the terminator does not fit, and the message names the
            // buffer size and the source.
            in.readUTF(buffer, 3);
            FAIL() << "a 3-byte string fitted a 3-byte buffer";
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ("Too small buffer (3) for UTF-8 data in ByteArrayInputStream.", messageOf(e));
        }
    }
}

// Each case reads from a byte array filled from a file, so every message names the file path.
// position() afterwards counts the bytes consumed before the failure: a readInt over 2 bytes
// leaves 2, and a readDouble over 7 bytes leaves 7.
TEST(DataInputStream, FailuresNameTheSource)
{
    TempDir dir;
    const struct
    {
        std::string bytes;
        std::function<void(io::DataInputStream&)> read;
        const char* message; // {0}: the source's name
        int consumed;
    } cases[] = {
        {std::string("\x80\x00", 2), [](io::DataInputStream& in) { in.readUTF(); }, "Invalid UTF-8 data in {0}.", 2},
        {"\xFF\xFF",
         [](io::DataInputStream& in)
         {
             char b[8];
             in.readUTF(b, 8);
         },
         "Invalid UTF-8 data in {0}.", 2},
        {"ab", [](io::DataInputStream& in) { in.readInt(); }, "Unexpected end of file in {0}.", 2},
        {"", [](io::DataInputStream& in) { in.readByte(); }, "Unexpected end of file in {0}.", 0},
        {"abcdefg", [](io::DataInputStream& in) { in.readDouble(); }, "Unexpected end of file in {0}.", 7},
        {std::string("\x00\x05"
                     "abc",
                     5),
         [](io::DataInputStream& in) { in.readUTF(); }, "Unexpected end of file in {0}.", 5},
        {"x", [](io::DataInputStream& in) { in.readShort(); }, "Unexpected end of file in {0}.", 1},
        // A count from a damaged file: no allocation for what is not there.
        {"abcde", [](io::DataInputStream& in) { in.readString(2000000000); }, "Unexpected end of file in {0}.", 5},
        {"abc",
         [](io::DataInputStream& in)
         {
             char b[4];
             // A negative count fails as an end of file rather than reading nothing.
             in.readFully(b, -1);
         },
         "Unexpected end of file in {0}.", 0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const auto& c = cases[i];
        dir.write("data.bin", c.bytes);
        // The file is rewritten for each case, and the byte array takes both its bytes and its
        // name from the temporary FileInputStream.
        io::ByteArrayInputStream bytes(io::FileInputStream(dir.file("data.bin").c_str()));
        io::DataInputStream in(bytes);
        std::string expected = c.message;
        // {0} is replaced with the path so that the whole message can be compared.
        expected.replace(expected.find("{0}"), 3, dir.file("data.bin"));
        try
        {
            c.read(in);
            ADD_FAILURE() << "case " << i << " did not fail";
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ(expected, messageOf(e)) << "case " << i;
        }
        EXPECT_EQ(c.consumed, in.position()) << "case " << i;
    }
}

TEST(DataInputStream, FilterCountsSkipsAndSeeks)
{
    io::ByteArrayInputStream bytes("0123456789", 10);
    io::DataInputStream in(bytes);
    EXPECT_EQ(3, in.skip(3));
    EXPECT_EQ(3, in.position());
    EXPECT_TRUE(in.seek(5, io::InputStream::SEEK_FROM_START));
    EXPECT_EQ(5, in.position());
    EXPECT_TRUE(in.seek(-2, io::InputStream::SEEK_FROM_CURRENT));
    EXPECT_EQ(3, in.position());
    // At a count of 3 the source is also at offset 3, leaving 7 of its 10 bytes.
    EXPECT_EQ(7, in.available());
    // From the end: the source moves, the count stays.
    EXPECT_TRUE(in.seek(-1, io::InputStream::SEEK_FROM_END));
    EXPECT_EQ(3, in.position());
    // The end seek put the source at offset 9, so readByte gives '9', while the count only grows
    // from 3 to 4.
    EXPECT_EQ('9', static_cast<char>(in.readByte()));
    EXPECT_EQ(4, in.position());
    // A seek outside the data fails and the count stays.
    EXPECT_FALSE(in.seek(50, io::InputStream::SEEK_FROM_START));
    EXPECT_EQ(4, in.position());
    // The source is at its end after reading '9', so the skip returns 0 and the count stays at 4.
    EXPECT_EQ(0, in.skip(5));
    EXPECT_EQ(4, in.position());
    EXPECT_EQ("ByteArrayInputStream", std::string(in.toString().c_str()));

    // The same calls through the data-input interface.
    io::ByteArrayInputStream more("abc", 3);
    io::DataInputStream stream(more);
    // Reads and skips through the DataInput reference still add to the stream's count: 2 bytes
    // read plus 1 skipped of 3 gives 3.
    io::DataInput& data = stream;
    char buffer[2];
    EXPECT_EQ(2, data.read(buffer, 2));
    EXPECT_EQ(1, data.skip(4));
    EXPECT_EQ(3, stream.position());
}

} // namespace
