// TGA reading: colour maps, true colour, grey scale with and without alpha,
// the four origins, run-length packets that cross row ends, and the header
// faults.
#include "FixtureFiles.h"

#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

using gr::SurfaceFormat;
using img::ImageReader;

namespace
{

// Describes one readable fixture and what the reader must report for it: its size, its source
// format, whether rows are stored bottom row first, and whether pixels come in run-length packets.
struct TgaCase
{
    const char* file;
    int width;
    int height;
    SurfaceFormat::Type source;
    bool bottomUp;
    bool rle;
};

// Mapped files, the grey file and the run-length mapped file all report P8 as their source format,
// whatever the size of their map entries.
const TgaCase READABLE[] = {
    {"tga_mapped8.tga", 4, 3, SurfaceFormat::P8, true, false},        // with an id field
    {"tga_mapped8_map16.tga", 4, 3, SurfaceFormat::P8, false, false}, // 5-5-5 map entries
    {"tga24_topdown.tga", 4, 3, SurfaceFormat::R8G8B8, false, false},
    {"tga24_bottomup.tga", 4, 3, SurfaceFormat::R8G8B8, true, false},
    {"tga32.tga", 4, 3, SurfaceFormat::A8R8G8B8, false, false},
    {"tga16.tga", 4, 3, SurfaceFormat::R5G5B5, false, false},
    {"tga_grey.tga", 4, 3, SurfaceFormat::P8, false, false},     // no map: grey levels
    {"tga_rle24.tga", 6, 2, SurfaceFormat::R8G8B8, false, true}, // packets cross the row end
    {"tga_rle_mapped.tga", 4, 3, SurfaceFormat::P8, true, true},
};

TEST(TgaReader, ReadsMappedTrueColourGreyAndRunLengthImages)
{
    // Every fixture is converted to A8R8G8B8 and compared with its expected pixels. One output
    // therefore checks the map lookup, the unpacking of bits, the row order and the packet
    // decoding together.
    for (const TgaCase& c : READABLE)
    {
        SCOPED_TRACE(c.file);
        io::FileInputStream in(fixture(c.file).c_str());
        lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_TGA);
        EXPECT_EQ(c.width, reader->width());
        EXPECT_EQ(c.height, reader->height());
        EXPECT_EQ(c.source, reader->sourceFormat().type());
        EXPECT_EQ(c.bottomUp, reader->bottomUp());
        EXPECT_EQ(c.rle, reader->rle());
        // The pitch is the unpacked row size in bytes, width times bits per pixel over 8. Four
        // 24-bit pixels give 12, four 8-bit indices give 4, and the 6-wide run-length file gives
        // 18.
        EXPECT_EQ(c.width * SurfaceFormat(c.source).bitsPerPixel() / 8, reader->pitch());
        EXPECT_EQ(expectedPixels(c.file, "A8R8G8B8"), readLevel(*reader, SurfaceFormat::A8R8G8B8));
    }
}

// Each origin of the descriptor (bit 4 right to left, bit 5 top to bottom),
// raw and in packets, and 16-bit grey with alpha from another encoder: every
// file holds the same picture, so a mirrored or flipped read shows.
struct OriginCase
{
    const char* file;
    SurfaceFormat::Type source;
    bool bottomUp;
    // rightToLeft is what the reader reports for descriptor bit 4, and bottomUp is true when bit 5
    // is clear.
    bool rightToLeft;
};

// Each of the four origins appears raw and in packets, for both 24 and 32 bits, followed by four
// grey-with-alpha files.
const OriginCase ORIGINS[] = {
    {"tga24_bl.tga", SurfaceFormat::R8G8B8, true, false},
    {"tga24_br.tga", SurfaceFormat::R8G8B8, true, true},
    {"tga24_tl.tga", SurfaceFormat::R8G8B8, false, false},
    {"tga24_tr.tga", SurfaceFormat::R8G8B8, false, true},
    {"tga24_bl_rle.tga", SurfaceFormat::R8G8B8, true, false},
    {"tga24_br_rle.tga", SurfaceFormat::R8G8B8, true, true},
    {"tga24_tl_rle.tga", SurfaceFormat::R8G8B8, false, false},
    {"tga24_tr_rle.tga", SurfaceFormat::R8G8B8, false, true},
    {"tga32_bl.tga", SurfaceFormat::A8R8G8B8, true, false},
    {"tga32_br.tga", SurfaceFormat::A8R8G8B8, true, true},
    {"tga32_tl.tga", SurfaceFormat::A8R8G8B8, false, false},
    {"tga32_tr.tga", SurfaceFormat::A8R8G8B8, false, true},
    {"tga32_bl_rle.tga", SurfaceFormat::A8R8G8B8, true, false},
    {"tga32_br_rle.tga", SurfaceFormat::A8R8G8B8, true, true},
    {"tga32_tl_rle.tga", SurfaceFormat::A8R8G8B8, false, false},
    {"tga32_tr_rle.tga", SurfaceFormat::A8R8G8B8, false, true},
    {"tga_grey_alpha_bottomup.tga", SurfaceFormat::A8L8, true, false},
    {"tga_grey_alpha_topdown.tga", SurfaceFormat::A8L8, false, false},
    {"tga_grey_alpha_bottomup_rle.tga", SurfaceFormat::A8L8, true, false},
    {"tga_grey_alpha_topdown_rle.tga", SurfaceFormat::A8L8, false, false},
};

TEST(TgaReader, EveryOriginAndGreyWithAlphaGiveThePictureTheFileDescribes)
{
    // The reader only reports bottomUp and rightToLeft. The converted output is compared with the
    // file's expected pixels, so a reader that reports the origin but does not apply it fails
    // here.
    for (const OriginCase& c : ORIGINS)
    {
        SCOPED_TRACE(c.file);
        io::FileInputStream in(fixture(c.file).c_str());
        lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_TGA);
        EXPECT_EQ(c.source, reader->sourceFormat().type());
        EXPECT_EQ(c.bottomUp, reader->bottomUp());
        EXPECT_EQ(c.rightToLeft, reader->rightToLeft());
        EXPECT_EQ(expectedPixels(c.file, "A8R8G8B8"), readLevel(*reader, SurfaceFormat::A8R8G8B8));
    }
}

// Asking for A8L8 from an A8L8 file needs no conversion. A raw bottom-up file and a packed
// top-down file cover both row orders and both encodings on that path.
TEST(TgaReader, GreyWithAlphaReadsUnconvertedInItsOwnFormat)
{
    for (const char* file : {"tga_grey_alpha_bottomup.tga", "tga_grey_alpha_topdown_rle.tga"})
    {
        SCOPED_TRACE(file);
        EXPECT_EQ(expectedPixels(file, "A8L8"), readFixture(file, ImageReader::KIND_TGA, SurfaceFormat::A8L8));
    }
}

// A fixture that must fail, and the message it must give with {0} standing for the fixture path.
struct Failure
{
    const char* file;
    const char* message;
};

// Faults in the map type, the pixel depth, the interleave flag and the map entry size all share
// the bits-per-pixel message. The truncated raw file fails on a larger read than the packed one,
// whose packets are read one 3-byte pixel at a time.
const Failure FAILURES[] = {
    {"tga_maptype2.tga", "Invalid bits per pixel in {0}"}, // not the colour-map message
    {"tga_bits12.tga", "Invalid bits per pixel in {0}"},
    {"tga_bits40.tga", "Invalid bits per pixel in {0}"},
    {"tga_interleaved.tga", "Invalid bits per pixel in {0}"},
    {"tga_map_bits40.tga", "Invalid bits per pixel in {0}"},
    {"tga_rle_0bits.tga", "RLE Targa ({0}) not supported with 4-bit images"},
    {"tga_map300.tga", "Invalid color map length in {0}"},
    {"tga_map_first1.tga", "Invalid color map length in {0}"},
    {"tga_map_type1_empty.tga", "Invalid color map type in {0}"},
    {"tga_huge.tga", "Image {0} is too large (65535x65535)"},
    {"tga_truncated.tga", "Failed to read 12 bytes from {0}"},
    {"tga_truncated_rle.tga", "Failed to read 3 bytes from {0}"}, // raw packets are read pixel by pixel
};

TEST(TgaReader, HeaderFaultsAndShortFilesFailWithTheirMessages)
{
    // The whole message text is compared, so a file rejected by a different check than intended
    // fails the case.
    for (const Failure& c : FAILURES)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(withName(c.message, fixture(c.file)), fixtureFailure(c.file, ImageReader::KIND_TGA));
    }
}

} // namespace
