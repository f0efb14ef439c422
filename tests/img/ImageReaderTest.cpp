// What all kinds share: the choice of reader by file-type code, calls that do
// not fit the kind, and reuse of a reader for another file.
#include "FixtureFiles.h"

#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

using gr::SurfaceFormat;
using img::ImageReader;

namespace
{

// Each of these codes, including the negative one, gets the same message. The message embeds the
// full fixture path, so the failure is reported against the stream's file.
TEST(ImageReader, KindsWithoutAReaderAreUnsupported)
{
    for (int kind : {0, 4, 5, 7, 9, 13, -1})
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(withName("Unsupported image file format while reading {0}", fixture("png_rgb.png")),
                  fixtureFailure("png_rgb.png", kind));
    }
}

TEST(ImageReader, RowReadersDoNotDeliverLevels)
{
    io::FileInputStream in(fixture("bmp40_24.bmp").c_str());
    // Opened as BMP, which delivers rows; asking for a whole level with copyLevel is refused with
    // the unsupported-format message.
    ImageReader reader(in, ImageReader::KIND_BMP);
    std::vector<uint8_t> out(64);
    EXPECT_EQ(withName("Unsupported image file format while reading {0}", fixture("bmp40_24.bmp")),
              ioFailure([&] { reader.copyLevel(out.data(), 12, 3, 4, SurfaceFormat::A8R8G8B8); }));
}

TEST(ImageReader, ReadHeaderStartsOverOnAnotherFile)
{
    io::FileInputStream png(fixture("png_palette8_trns.png").c_str());
    ImageReader reader(png, ImageReader::KIND_PNG);
    io::FileInputStream tga(fixture("tga24_topdown.tga").c_str());
    // Re-reading the header with another kind and stream resets the reader. The PNG's palette
    // format and levels do not survive, and the pixels then come from the TGA.
    reader.readHeader(ImageReader::KIND_TGA, tga);
    EXPECT_EQ(SurfaceFormat::R8G8B8, reader.sourceFormat().type());
    EXPECT_EQ(SurfaceFormat::UNKNOWN, reader.paletteFormat().type());
    EXPECT_EQ(0, reader.levels().size());
    EXPECT_EQ(expectedPixels("tga24_topdown.tga", "A8R8G8B8"), readLevel(reader, SurfaceFormat::A8R8G8B8));
}

TEST(ImageReader, EveryKindReadsFromMemoryStreams)
{
    const struct
    {
        const char* file;
        int kind;
    } cases[] = {
        {"bmp40_8.bmp", ImageReader::KIND_BMP},       {"tga_rle24.tga", ImageReader::KIND_TGA},
        {"jpeg_baseline.jpg", ImageReader::KIND_JPG}, {"png_rgba.png", ImageReader::KIND_PNG},
        {"ntx_palette_z.ntx", ImageReader::KIND_NTX}, {"pvr_long_header.pvr", ImageReader::KIND_PVR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The bytes vector and the memory stream live in the same loop scope, so the buffer
        // outlives the reader built on it.
        const std::vector<uint8_t> bytes = fileBytes(fixture(c.file));
        io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        ImageReader reader(in, c.kind);
        // PVR expectations are stored per level, so level 0's file carries an extra ".0".
        const std::string suffix = c.kind == ImageReader::KIND_PVR ? "A8R8G8B8.0" : "A8R8G8B8";
        EXPECT_EQ(expectedPixels(c.file, suffix), readLevel(reader, SurfaceFormat::A8R8G8B8));
    }
}

} // namespace
