// NTX reading: both versions, the direct and palette paths, compressed bodies
// made by the test generator's encoder, and malformed files.
#include "FixtureFiles.h"

#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

using gr::SurfaceFormat;
using img::ImageReader;

namespace
{

TEST(NtxReader, BothVersionsReadAlikeThroughTheDirectAndTheRowPath)
{
    // The compressed file and the version-260 file are compared with the version-259 expectations.
    // Version and compression must therefore not change a single byte of the decoded pixels.
    for (const char* file : {"ntx259_argb.ntx", "ntx260_argb.ntx", "ntx_argb_z.ntx"})
    {
        SCOPED_TRACE(file);
        io::FileInputStream in(fixture(file).c_str());
        lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_NTX);
        EXPECT_EQ(4, reader->width());
        EXPECT_EQ(2, reader->height());
        // Direct files report no palette format; the pitch of 16 is 4 pixels × 4 bytes.
        EXPECT_EQ(SurfaceFormat::A8R8G8B8, reader->sourceFormat().type());
        EXPECT_EQ(SurfaceFormat::UNKNOWN, reader->paletteFormat().type());
        EXPECT_EQ(16, reader->pitch());
        EXPECT_EQ(expectedPixels("ntx259_argb.ntx", "A8R8G8B8"), readLevel(*reader, SurfaceFormat::A8R8G8B8));
        // Reading in X8R8G8B8 goes through the conversion path, not the direct copy.
        EXPECT_EQ(expectedPixels("ntx259_argb.ntx", "X8R8G8B8"),
                  readFixture(file, ImageReader::KIND_NTX, SurfaceFormat::X8R8G8B8));
    }
    // 14 header bytes and 4 x 2 x 4 pixel bytes, nothing else.
    EXPECT_EQ(46u, fileBytes(fixture("ntx259_argb.ntx")).size());
}

TEST(NtxReader, PaletteFilesExpandToThePaletteFormatOrConvert)
{
    for (const char* file : {"ntx_palette.ntx", "ntx_palette_z.ntx"})
    {
        SCOPED_TRACE(file);
        io::FileInputStream in(fixture(file).c_str());
        lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_NTX);
        EXPECT_EQ(5, reader->width());
        EXPECT_EQ(3, reader->height());
        // Palette files report P8 with one byte per index, so the pitch equals the width of 5.
        EXPECT_EQ(SurfaceFormat::P8, reader->sourceFormat().type());
        EXPECT_EQ(SurfaceFormat::R5G6B5, reader->paletteFormat().type());
        EXPECT_EQ(5, reader->pitch());
        // Asking for the palette's own format expands each index to its R5G6B5 entry; A8R8G8B8
        // additionally converts those entries.
        EXPECT_EQ(expectedPixels(file, "R5G6B5"), readLevel(*reader, SurfaceFormat::R5G6B5));
        EXPECT_EQ(expectedPixels(file, "A8R8G8B8"), readFixture(file, ImageReader::KIND_NTX, SurfaceFormat::A8R8G8B8));
    }
}

TEST(NtxReader, CompressedBodiesRoundTrip)
{
    // Both bodies are compressed; decoding must reproduce the expected pixels exactly.
    for (const char* file : {"ntx_solid_z.ntx", "ntx_big_z.ntx"})
    {
        SCOPED_TRACE(file);
        EXPECT_EQ(expectedPixels(file, "A8R8G8B8"), readFixture(file, ImageReader::KIND_NTX, SurfaceFormat::A8R8G8B8));
    }
}

TEST(NtxReader, MalformedFilesFail)
{
    // The version bounds are 259 and 260, so 258 and 261 are the nearest values refused. Format
    // codes without whole bytes per pixel and palettes with too many or too-wide entries are
    // refused too.
    const struct
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"ntx258_argb.ntx", "NTX file {0} has incorrect version (258, expected to be from 259 to 260"},
        {"ntx261_argb.ntx", "NTX file {0} has incorrect version (261, expected to be from 259 to 260"},
        {"ntx_truncated.ntx", "Failed to read 32 bytes from {0}"},
        // After unpacking, reads come from the unpacked body.
        {"ntx_short_z.ntx", "Failed to read 32 bytes from ByteArrayInputStream"},
        {"ntx_extra_words_z.ntx", "NTX file {0} has corrupted compressed data"},
        {"ntx_bitcount_z.ntx", "NTX file {0} has corrupted compressed data"},
        {"ntx_missing_child_z.ntx", "NTX file {0} has corrupted compressed data"},
        {"ntx_pool_z.ntx", "NTX file {0} has corrupted compressed data"},
        {"ntx_words_z.ntx", "NTX file {0} has corrupted compressed data"},
        {"ntx_bad_format.ntx", "NTX file {0} has an unsupported format (99)"},
        {"ntx_dxt1.ntx", "NTX file {0} has an unsupported format (26)"}, // no whole bytes per pixel
        {"ntx_p4.ntx", "NTX file {0} has an unsupported format (10)"},
        {"ntx_big_palette.ntx", "NTX file {0} has an invalid palette (300 entries of R5G6B5)"},
        {"ntx_wide_palette.ntx", "NTX file {0} has an invalid palette (16 entries of A16B16G16R16F)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Every {0} becomes the full fixture path. The compressed short-body case has no {0}, so
        // its message keeps the memory stream's name.
        EXPECT_EQ(withName(c.message, fixture(c.file)), fixtureFailure(c.file, ImageReader::KIND_NTX));
    }
}

} // namespace
