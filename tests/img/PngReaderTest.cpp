// PNG reading through libpng: every colour type, expansion below 8 bits,
// transparency chunks, 16-bit samples, interlacing, and failures of the file,
// the library and the stream.
#include "FixtureFiles.h"

#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

using gr::SurfaceFormat;
using img::ImageReader;

namespace
{

// One readable PNG fixture with its dimensions and the format the reader reports after any
// expansion or reduction.
struct PngCase
{
    const char* file;
    int width;
    int height;
    SurfaceFormat::Type source;
};

// Palettes below 8 bits are expanded to B8G8R8, or A8B8G8R8 when they have transparency. 16-bit
// samples are reduced to 8 bits. Grey images below 8 bits stay L8, or A8L8 with transparency.
const PngCase READABLE[] = {
    {"png_rgba.png", 7, 5, SurfaceFormat::A8B8G8R8},
    {"png_rgb.png", 7, 5, SurfaceFormat::B8G8R8},
    {"png_rgb_trns.png", 7, 5, SurfaceFormat::B8G8R8}, // the chunk is ignored at 8 bits
    {"png_grey.png", 7, 5, SurfaceFormat::L8},
    {"png_grey_alpha.png", 7, 5, SurfaceFormat::A8L8},
    {"png_palette8.png", 7, 5, SurfaceFormat::P8},
    {"png_palette8_trns.png", 7, 5, SurfaceFormat::P8},
    {"png_palette4.png", 7, 5, SurfaceFormat::B8G8R8},        // expanded
    {"png_palette4_trns.png", 7, 5, SurfaceFormat::A8B8G8R8}, // expanded with alpha
    {"png_grey1.png", 7, 5, SurfaceFormat::L8},
    {"png_grey2_trns.png", 7, 5, SurfaceFormat::A8L8},
    {"png_rgba16.png", 7, 5, SurfaceFormat::A8B8G8R8}, // reduced to 8 bits
    {"png_grey16.png", 7, 5, SurfaceFormat::L8},
    {"png_rgb_interlaced.png", 11, 9, SurfaceFormat::B8G8R8},
};

TEST(PngReader, ReadsEveryColourTypeAndDepth)
{
    for (const PngCase& c : READABLE)
    {
        SCOPED_TRACE(c.file);
        io::FileInputStream in(fixture(c.file).c_str());
        lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_PNG);
        // Built from the expected type only to ask whether it is a palette type and how many bits
        // it has.
        const SurfaceFormat source(c.source);
        EXPECT_EQ(c.width, reader->width());
        EXPECT_EQ(c.height, reader->height());
        EXPECT_EQ(c.source, reader->sourceFormat().type());
        // The palette format is A8R8G8B8 exactly when the source is a palette type; otherwise it
        // is UNKNOWN.
        EXPECT_EQ(source.isPalette() ? SurfaceFormat::A8R8G8B8 : SurfaceFormat::UNKNOWN,
                  reader->paletteFormat().type());
        EXPECT_EQ(source.bitsPerPixel(), reader->bitsPerPixel());
        // Example: png_rgb is 7 pixels of 24 bits, giving a pitch of 7 × 24 / 8 = 21; the RGBA
        // file at 32 bits gives 28.
        EXPECT_EQ(c.width * source.bitsPerPixel() / 8, reader->pitch());
        EXPECT_EQ(1, reader->levelCount());
        EXPECT_FALSE(reader->bottomUp());
        EXPECT_EQ(expectedPixels(c.file, "A8R8G8B8"), readLevel(*reader, SurfaceFormat::A8R8G8B8));
    }
}

TEST(PngReader, SourceFormatLevelsAreCopied)
{
    // Reading in the source format itself must copy the decoded bytes unchanged.
    EXPECT_EQ(expectedPixels("png_rgba.png", "A8B8G8R8"),
              readFixture("png_rgba.png", ImageReader::KIND_PNG, SurfaceFormat::A8B8G8R8));
    EXPECT_EQ(expectedPixels("png_rgb.png", "B8G8R8"),
              readFixture("png_rgb.png", ImageReader::KIND_PNG, SurfaceFormat::B8G8R8));
    EXPECT_EQ(expectedPixels("png_grey.png", "L8"),
              readFixture("png_grey.png", ImageReader::KIND_PNG, SurfaceFormat::L8));
}

TEST(PngReader, TransparencyFillsTheAlphaOfTheFirstPaletteEntries)
{
    io::FileInputStream in(fixture("png_palette8_trns.png").c_str());
    ImageReader reader(in, ImageReader::KIND_PNG);
    // The transparency chunk supplies three alphas. Palette entries are 4 bytes with alpha at
    // offset 3, so entry 1's alpha is at index 7 and must be 0x80; entries 3 to 255 keep 0xFF.
    const uint8_t alphas[] = {0x10, 0x80, 0x00};
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(i < 3 ? alphas[i] : 0xFF, reader.palette()[4 * i + 3]) << i;
}

TEST(PngReader, FailuresOfFileLibraryAndStream)
{
    const struct
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"png_not_png.png", "png_check_sig failed while loading \"{0}\". File is not png?"},
        {"png_empty.png", "png_check_sig failed while loading \"{0}\". File is not png?"},
        {"png_bad_crc.png", "PNG {0} reading failed: IHDR: CRC error"},
        {"png_huge.png", "PNG {0} reading failed: Not enough image data"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Both missing-signature cases give the same message, whether the file is empty or simply
        // not PNG.
        EXPECT_EQ(withName(c.message, fixture(c.file)), fixtureFailure(c.file, ImageReader::KIND_PNG));
    }

    // A short read inside the library's read callback.
    const std::string truncated = fixtureFailure("png_truncated.png", ImageReader::KIND_PNG);
    // The message must start with "Failed to read "; the byte count is left open, only the file
    // name is pinned.
    EXPECT_EQ(0u, truncated.find("Failed to read ")) << truncated;
    EXPECT_NE(std::string::npos, truncated.find(" bytes from " + fixture("png_truncated.png"))) << truncated;

    // A stream that throws inside the callback: its own message comes out.
    const std::vector<uint8_t> bytes = fileBytes(fixture("png_rgb_interlaced.png"));
    const std::string failure = ioFailure(
        [&]
        {
            // The limit falls 30 bytes before the end of the file, and the lambda only constructs
            // the reader. So the throw comes from construction, which reads this interlaced file's
            // data up to that point.
            FailingStream in(bytes, bytes.size() - 30);
            ImageReader reader(in, ImageReader::KIND_PNG);
        });
    EXPECT_EQ(0u, failure.find("Failed to read ")) << failure;
    // The stream's own message comes out here, unlike JPEG, where a stream failure becomes the
    // generic reading-failed message.
    EXPECT_NE(std::string::npos, failure.find("bytes from failing stream")) << failure;
}

TEST(PngReader, OnlyTheOneLevelIsDelivered)
{
    io::FileInputStream in(fixture("png_rgb.png").c_str());
    ImageReader reader(in, ImageReader::KIND_PNG);
    readLevel(reader, SurfaceFormat::A8R8G8B8);
    // PNG has one level, so a second readLevel after the first reports that no level is left.
    EXPECT_EQ(withName("No image level left to read from {0}", fixture("png_rgb.png")),
              ioFailure([&] { readLevel(reader, SurfaceFormat::A8R8G8B8); }));
    std::vector<uint8_t> row(64);
    // Row-wise readPixels is refused for PNG with the unsupported-format message.
    EXPECT_EQ(withName("Unsupported image file format while reading {0}", fixture("png_rgb.png")),
              ioFailure([&] { reader.readPixels(7, row.data(), 28, 1, SurfaceFormat::A8R8G8B8); }));
}

} // namespace
