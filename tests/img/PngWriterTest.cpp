// PNG writing: pictures read back through the engine's own PNG reader at odd
// sizes and row pitches, top row first, with and without alpha; a failed
// write leaves neither a partial file nor its temporary file, and an
// existing picture unchanged.
#include "FixtureFiles.h"

#include "support/TempDir.h"

#include <img/ImageReader.h>
#include <img/PNGWriter.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using gr::SurfaceFormat;
using img::PNGWriter;

namespace
{

// A byte for every pixel and channel that differs between neighbouring
// rows, columns and channels, so that a flipped, shifted or swapped picture
// cannot read back equal.
uint8_t sample(int x, int y, int c)
{
    return static_cast<uint8_t>(x * 37 + y * 101 + c * 59 + ((x ^ y) & 7) * 13);
}

// width x height pixels of the channels, rows pitch bytes apart (the bytes
// past a row are filler that must not reach the file).
std::vector<uint8_t> picture(int width, int height, int pitch, int channels)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[static_cast<size_t>(y) * pitch + x * channels + c] = sample(x, y, c);
    return pixels;
}

// The same pixels packed, as the reader gives them.
std::vector<uint8_t> packed(int width, int height, int channels)
{
    return picture(width, height, width * channels, channels);
}

std::vector<uint8_t> readBack(const std::string& path, SurfaceFormat::Type expectedFormat, int width, int height)
{
    io::FileInputStream in(path.c_str());
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, img::ImageReader::KIND_PNG);
    EXPECT_EQ(width, reader->width());
    EXPECT_EQ(height, reader->height());
    EXPECT_EQ(expectedFormat, reader->sourceFormat().type());
    return readLevel(*reader, reader->sourceFormat());
}

TEST(PngWriterTest, PicturesReadBackAsWritten)
{
    struct Case
    {
        int width;
        int height;
        int padding; // bytes after each row
        PNGWriter::Channels channels;
    };
    const Case cases[] = {
        {1, 1, 0, PNGWriter::RGB},    {7, 5, 0, PNGWriter::RGB},     {7, 5, 3, PNGWriter::RGBA},
        {13, 1, 1, PNGWriter::RGBA},  {1, 9, 0, PNGWriter::RGB},     {257, 3, 5, PNGWriter::RGB},
        {3, 300, 0, PNGWriter::RGBA}, {800, 600, 0, PNGWriter::RGB},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        const int channels = static_cast<int>(c.channels);
        const int pitch = c.width * channels + c.padding;
        const std::vector<uint8_t> pixels = picture(c.width, c.height, pitch, channels);
        const std::string path = dir.file("shot.png");
        PNGWriter::write(path.c_str(), pixels.data(), c.width, c.height, pitch, c.channels);
        const SurfaceFormat::Type format =
            c.channels == PNGWriter::RGBA ? SurfaceFormat::A8B8G8R8 : SurfaceFormat::B8G8R8;
        EXPECT_EQ(packed(c.width, c.height, channels), readBack(path, format, c.width, c.height))
            << c.width << "x" << c.height << " channels " << channels << " padding " << c.padding;
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

TEST(PngWriterTest, AFailedWriteLeavesNoFileBehind)
{
    TempDir dir;
    const std::vector<uint8_t> pixels = packed(4, 4, 3);
    // A picture already there survives a failed write over it.
    const std::string kept = dir.file("kept.png");
    PNGWriter::write(kept.c_str(), pixels.data(), 4, 4, 12, PNGWriter::RGB);
    const std::vector<uint8_t> keptBytes = fileBytes(kept);
    dir.write("plain", "not a folder");
    std::filesystem::create_directory(dir.file("folder.png"));

    struct Case
    {
        const char* what;
        std::string name;
        int width;
        int height;
        int pitch;
        std::string message; // a part of the message
    };
    const Case cases[] = {
        {"a missing folder", dir.file("missing/shot.png"), 4, 4, 12, "Failed to open"},
        {"a file where a folder should be", dir.file("plain/shot.png"), 4, 4, 12, "Failed to open"},
        {"an empty name", "", 4, 4, 12, "an empty file name"},
        // The temporary file is written, the rename over the folder fails.
        {"a folder of that name", dir.file("folder.png"), 4, 4, 12, "Failed to rename"},
        {"no pixels wide", kept, 0, 4, 12, "Cannot write a 0x4 picture"},
        {"rows shorter than the width", kept, 4, 4, 11, "rows 11 bytes apart"},
        {"too large for one write", kept, 20000, 1, 60000, "Cannot write a 20000x1 picture"},
    };
    for (const Case& c : cases)
    {
        const std::string message = ioFailure(
            [&] { PNGWriter::write(c.name.c_str(), pixels.data(), c.width, c.height, c.pitch, PNGWriter::RGB); });
        EXPECT_NE(std::string::npos, message.find(c.message)) << c.what << ": " << message;
        EXPECT_NE(std::string::npos, message.find(c.name)) << c.what << ": " << message;
        EXPECT_FALSE(std::filesystem::exists(c.name + ".tmp")) << c.what;
    }
    EXPECT_EQ(keptBytes, fileBytes(kept));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    // Nothing but what the test made is left in the folder.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(3, entries);
}

} // namespace
