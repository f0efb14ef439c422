// In-memory streams: bounded reads, skips and seeks, whole-stream reads and
// the collected output.
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A source with a chosen announced length that delivers its bytes in reads
// of at most 'step' bytes, recording every read's result.
class ScriptedStream : public io::InputStream
{
public:
    // announced is what available() returns, with -1 used for an unknown length. step caps the
    // size of each read.
    ScriptedStream(std::string content, int announced, int step) :
        m_content(std::move(content)), m_announced(announced), m_step(step)
    {
    }

    int read(char* buffer, int n) override
    {
        // A read returns the smallest of the request, what is left and the step. At the end it
        // returns 0, and that read is still recorded.
        int left = static_cast<int>(m_content.size()) - m_position;
        int count = std::min(std::min(n, left), m_step);
        std::copy(m_content.data() + m_position, m_content.data() + m_position + count, buffer);
        m_position += count;
        reads.push_back(count);
        return count;
    }
    // Seeking always fails, so a stream built from this source can only be filled by reads.
    bool seek(int, int) override { return false; }
    int available() override { return m_announced; }
    lang::String toString() const override { return "scripted"; }

    std::vector<int> reads;

private:
    std::string m_content;
    int m_announced;
    int m_step;
    int m_position = 0;
};

// Each row starts a new stream over "abcde" and runs its steps in order. For a seek, expected is 1
// for true and 0 for false. The cases show that whence 0, 1 and 2 count from the start, the
// current position and the end.
TEST(ByteArrayInputStream, ReadSkipAndSeekStayInsideTheData)
{
    // Each step on a fresh stream over "abcde": an operation and what it gives.
    enum Op
    {
        READ,
        SKIP,
        SEEK
    };
    const struct
    {
        std::vector<std::tuple<Op, int, int, int>> steps; // op, argument, whence, expected result
        int available;                                    // afterwards
        const char* lastRead;
    } cases[] = {
        {{{READ, 10, 0, 5}, {READ, 10, 0, 0}}, 0, ""},
        {{{SEEK, 2, 0, 1}}, 3, ""},
        {{{SEEK, -1, 2, 1}, {READ, 4, 0, 1}}, 0, "e"},
        {{{SEEK, 1, 0, 1}, {SEEK, 2, 1, 1}, {READ, 9, 0, 2}}, 0, "de"},
        {{{SKIP, 3, 0, 3}, {SKIP, 9, 0, 2}, {SKIP, 1, 0, 0}}, 0, ""},
        {{{SKIP, -4, 0, 0}, {READ, -1, 0, 0}}, 5, ""},
        {{{SEEK, 100, 0, 0}, {READ, 4, 0, 0}, {SKIP, 4, 0, 0}}, 0, ""},
        {{{SEEK, 2, 0, 1}, {SEEK, -10, 1, 0}}, 5, ""},
        {{{SEEK, 1, 2, 0}}, 0, ""},
        {{{SEEK, 2147483647, 0, 0}, {SEEK, 2147483647, 1, 0}, {READ, 1, 0, 0}}, 0, ""},
        {{{SEEK, 3, 0, 1}, {SEEK, 0, 5, 0}}, 2, ""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const auto& c = cases[i];
        io::ByteArrayInputStream in("abcde", 5);
        std::string lastRead;
        for (const auto& [op, argument, whence, expected] : c.steps)
        {
            if (op == READ)
            {
                char buffer[16] = {};
                int got = in.read(buffer, argument);
                EXPECT_EQ(expected, got) << "case " << i;
                // A failed or negative read counts as nothing read.
                lastRead.assign(buffer, got > 0 ? got : 0);
            }
            else if (op == SKIP)
            {
                EXPECT_EQ(expected, in.skip(argument)) << "case " << i;
            }
            else
            {
                EXPECT_EQ(expected != 0, in.seek(argument, whence)) << "case " << i;
            }
        }
        EXPECT_EQ(c.available, in.available()) << "case " << i;
        EXPECT_EQ(c.lastRead, lastRead) << "case " << i;
    }
}

// A null pointer with a positive length gives that many zero bytes, and a negative length gives an
// empty stream. setData replaces the content and starts at its beginning, even after the partial
// read before it.
TEST(ByteArrayInputStream, ContentNameAndSetData)
{
    io::ByteArrayInputStream zeros(nullptr, 4);
    ASSERT_EQ(4, zeros.size());
    EXPECT_EQ(std::string(4, '\0'), std::string(zeros.data(), 4));
    EXPECT_EQ("ByteArrayInputStream", std::string(zeros.toString().c_str()));

    io::ByteArrayInputStream none(nullptr, -3);
    EXPECT_EQ(0, none.available());

    io::ByteArrayInputStream in("abc", 3);
    char buffer[4] = {};
    in.read(buffer, 2);
    in.setData("wxyz", 4);
    EXPECT_EQ(4, in.available());
    EXPECT_EQ(4, in.read(buffer, 4));
    EXPECT_EQ("wxyz", std::string(buffer, 4));
}

// Built from another stream, the byte array holds that stream's whole content and takes its name
// from the source's toString. A temporary source works as well.
TEST(ByteArrayInputStream, WholeFileTakesTheFileName)
{
    TempDir dir;
    dir.write("data.bin", std::string("x\0y", 3));
    io::FileInputStream file(dir.file("data.bin").c_str());
    io::ByteArrayInputStream in(file);
    EXPECT_EQ(dir.file("data.bin"), in.toString().c_str());
    ASSERT_EQ(3, in.size());
    EXPECT_EQ(std::string("x\0y", 3), std::string(in.data(), 3));

    io::ByteArrayInputStream fromTemporary(io::FileInputStream(dir.file("data.bin").c_str()));
    EXPECT_EQ(3, fromTemporary.size());
}

// When available() is -1, the data is read in 1024-byte requests until one comes back short. 2500
// bytes take 1024, 1024 and 452. 2048 bytes need a third read that returns 0 to find the end.
TEST(ByteArrayInputStream, UnknownLengthIsReadIn1024ByteSteps)
{
    const struct
    {
        int length;
        std::vector<int> reads;
    } cases[] = {
        {2500, {1024, 1024, 452}},
        {2048, {1024, 1024, 0}},
        {0, {0}},
    };
    for (const auto& c : cases)
    {
        std::string content;
        for (int i = 0; i < c.length; ++i)
            content += static_cast<char>('a' + i % 26);
        // The step of 4096 is larger than any request, so each read returns what was asked for or
        // what was left.
        ScriptedStream source(content, -1, 4096);
        io::ByteArrayInputStream in(source);
        EXPECT_EQ(c.reads, source.reads) << c.length;
        ASSERT_EQ(c.length, in.size());
        EXPECT_EQ(content, std::string(in.data(), static_cast<size_t>(in.size())));
        EXPECT_EQ("scripted", std::string(in.toString().c_str()));
    }
}

TEST(ByteArrayInputStream, AnnouncedLengthMustArrive)
{
    // Delivered in parts: collected.
    ScriptedStream parts("0123456789", 10, 3);
    io::ByteArrayInputStream in(parts);
    // With a length announced, reads continue until that length has arrived: 10 bytes at no more
    // than 3 per read come as 3, 3, 3 and 1.
    EXPECT_EQ((std::vector<int>{3, 3, 3, 1}), parts.reads);
    EXPECT_EQ("0123456789", std::string(in.data(), 10));

    // Fewer bytes than announced: an error, never zero padding.
    ScriptedStream truncated("012345", 10, 100);
    try
    {
        // The source runs dry after 6 of the 10 announced bytes. Construction throws, naming the
        // announced count and the source.
        io::ByteArrayInputStream cut(truncated);
        FAIL() << "a truncated source was accepted";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to read 10 bytes from scripted", messageOf(e));
    }
}

// Writes are appended in order, and zero-length and negative-length writes add nothing, so 3 + 4
// bytes give 7. The name expected is the one that toString returns here.
TEST(ByteArrayOutputStream, CollectsInWriteOrder)
{
    io::ByteArrayOutputStream out;
    out.write("abc", 3);
    out.write("defg", 4);
    out.write(nullptr, 0);
    out.write("zz", -2);
    ASSERT_EQ(7, out.toByteArray().size());
    EXPECT_EQ("abcdefg", std::string(out.toByteArray().data(), 7));
    EXPECT_EQ("ByteArrayInputStream", std::string(out.toString().c_str()));
}

} // namespace
