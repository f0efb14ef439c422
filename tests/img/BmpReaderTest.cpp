// BMP reading: header variants, palettes, row padding, row order and the
// header faults with their messages.
#include "FixtureFiles.h"

#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

using gr::SurfaceFormat;
using img::ImageReader;

namespace
{

// Expected header results for one readable fixture file.
struct BmpCase
{
    const char* file;
    int width;
    int height;
    SurfaceFormat::Type source;
    // Bytes per row padded to a multiple of 4. Three 24-bit pixels take 9 bytes, padded to 12;
    // nine 4-bit pixels take 5 bytes, padded to 8.
    int pitch;
    // True when the file stores its last row first; the topdown fixtures store rows from the top.
    bool bottomUp;
};

const BmpCase READABLE[] = {
    {"bmp40_8.bmp", 5, 3, SurfaceFormat::P8, 8, true}, // colours used 0: 256 entries
    {"bmp64_8.bmp", 5, 3, SurfaceFormat::P8, 8, true},
    {"bmp40_8_20colours.bmp", 5, 3, SurfaceFormat::P8, 8, true},
    {"bmp40_8_short_palette.bmp", 40, 30, SurfaceFormat::P8, 40, true}, // pixels start inside the 256 entries read
    {"bmp40_4.bmp", 9, 2, SurfaceFormat::P4, 8, true},                  // 5 bytes padded to 8
    {"bmp40_16.bmp", 3, 4, SurfaceFormat::R5G5B5, 8, true},
    {"bmp40_24.bmp", 3, 4, SurfaceFormat::R8G8B8, 12, true}, // 9 bytes padded to 12
    {"bmp40_24_gap.bmp", 3, 4, SurfaceFormat::R8G8B8, 12, true},
    {"bmp40_24_topdown.bmp", 3, 4, SurfaceFormat::R8G8B8, 12, false},
    {"bmp108_24.bmp", 3, 4, SurfaceFormat::R8G8B8, 12, true},
    {"bmp124_24_topdown.bmp", 3, 4, SurfaceFormat::R8G8B8, 12, false},
    {"bmp40_32.bmp", 3, 4, SurfaceFormat::X8R8G8B8, 12, true},
    {"bmp124_32.bmp", 3, 4, SurfaceFormat::X8R8G8B8, 12, true},
    {"bmpcore_8.bmp", 5, 3, SurfaceFormat::P8, 8, true}, // 3-byte palette entries
    {"bmpcore_24.bmp", 3, 4, SurfaceFormat::R8G8B8, 12, true},
    // A pixel offset that points into the headers: the rows follow the headers (and the palette).
    {"bmp40_24_offset_in_header.bmp", 3, 4, SurfaceFormat::R8G8B8, 12, true},
    {"bmp40_24_offset0.bmp", 3, 4, SurfaceFormat::R8G8B8, 12, true},
    {"bmp40_8_offset0.bmp", 5, 3, SurfaceFormat::P8, 8, true},
};

// For each readable file, the reader must report the expected header fields and a single level.
// The palette format is X8B8G8R8 for palette sources and UNKNOWN otherwise. Pixels converted to
// A8R8G8B8 must match the expected pixels.
TEST(BmpReader, ReadsHeaderVariantsPalettesAndRowOrder)
{
    for (const BmpCase& c : READABLE)
    {
        SCOPED_TRACE(c.file);
        io::FileInputStream in(fixture(c.file).c_str());
        lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_BMP);
        EXPECT_EQ(c.width, reader->width());
        EXPECT_EQ(c.height, reader->height());
        EXPECT_EQ(c.source, reader->sourceFormat().type());
        EXPECT_EQ(SurfaceFormat(c.source).isPalette() ? SurfaceFormat::X8B8G8R8 : SurfaceFormat::UNKNOWN,
                  reader->paletteFormat().type());
        EXPECT_EQ(c.pitch, reader->pitch());
        EXPECT_EQ(c.bottomUp, reader->bottomUp());
        EXPECT_EQ(1, reader->levelCount());
        EXPECT_EQ(expectedPixels(c.file, "A8R8G8B8"), readLevel(*reader, SurfaceFormat::A8R8G8B8));
    }
}

// Reading in the file's own format, R8G8B8, returns the rows unconverted, matching the expected
// R8G8B8 pixels.
TEST(BmpReader, SameFormatRowsAreCopied)
{
    EXPECT_EQ(expectedPixels("bmp40_24.bmp", "R8G8B8"),
              readFixture("bmp40_24.bmp", ImageReader::KIND_BMP, SurfaceFormat::R8G8B8));
}

TEST(BmpReader, PaletteEntriesAreStoredRedFirst)
{
    io::FileInputStream in(fixture("bmp40_8_20colours.bmp").c_str());
    ImageReader reader(in, ImageReader::KIND_BMP);
    const std::vector<uint8_t> file = fileBytes(fixture("bmp40_8_20colours.bmp"));
    // The palette starts after the 14-byte file header and the 40-byte info header, at byte 54.
    const size_t entries = 14 + 40;
    for (int i = 0; i < 20; ++i)
    {
        // In the file each 4-byte entry is blue, green, red; the reader stores it red first, so
        // file bytes 2, 1, 0 become palette bytes 0, 1, 2.
        EXPECT_EQ(file[entries + 4 * i + 2], reader.palette()[4 * i + 0]);
        EXPECT_EQ(file[entries + 4 * i + 1], reader.palette()[4 * i + 1]);
        EXPECT_EQ(file[entries + 4 * i + 0], reader.palette()[4 * i + 2]);
    }
    // Only 20 colours are used, so every palette byte from entry 20 up to PALETTE_BYTES stays
    // zero.
    for (int i = 20 * 4; i < ImageReader::PALETTE_BYTES; ++i)
        EXPECT_EQ(0, reader.palette()[i]) << i;
}

// A faulty fixture and the message it must fail with.
struct Failure
{
    const char* file;
    const char* message;
};

// Each {0} is replaced with the fixture's path before the messages are compared.
const Failure FAILURES[] = {
    {"bmp_bad_id.bmp", "BMP {0} header corrupted, id invalid"},
    {"bmp_header11.bmp", "BMP {0} header corrupted, header wrong size"},
    {"bmp_header68.bmp", "BMP {0} header corrupted, header wrong size"},
    {"bmp_header52.bmp", "BMP {0} header corrupted, invalid compression (0)"},
    {"bmp_core_4bits.bmp", "BMP {0} header corrupted, invalid bits per pixel (4)"},
    {"bmp_1bit.bmp", "BMP {0} header corrupted, invalid bits per pixel (1)"},
    {"bmp_bits_and_planes.bmp", "BMP {0} header corrupted, invalid bits per pixel (2)"},
    {"bmp_planes2.bmp", "BMP {0} header corrupted, invalid planes (2)"},
    {"bmp_rle8.bmp", "BMP {0} header corrupted, invalid compression (1)"},
    {"bmp_bitfields.bmp", "BMP {0} header corrupted, invalid compression (3)"},
    {"bmp40_8_300colours.bmp", "BMP {0} header corrupted, invalid no of used colors (300)"},
    {"bmp_too_wide.bmp", "BMP {0} header corrupted, invalid size (70000x1)"},
    {"bmp_huge.bmp", "Image {0} is too large (65535x65535)"},
    {"bmp_truncated_header.bmp", "Failed to read 14 bytes from {0}"},
    {"bmp_truncated_rows.bmp", "Failed to read 12 bytes from {0}"},
    {"bmp_truncated_palette.bmp", "Failed to read 4 bytes from {0}"}, // palette entries are read one by one
};

// Every faulty or short file must fail with its own message, with the fixture's path in place of
// {0}.
TEST(BmpReader, HeaderFaultsAndShortFilesFailWithTheirMessages)
{
    for (const Failure& c : FAILURES)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(withName(c.message, fixture(c.file)), fixtureFailure(c.file, ImageReader::KIND_BMP));
    }
}

} // namespace
