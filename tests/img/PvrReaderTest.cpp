// PVR reading: pixel types, mip chains down to 1 x 1, several surfaces,
// compressed levels copied unchanged, and the header faults.
#include "FixtureFiles.h"

#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <cstdio>

using gr::SurfaceFormat;
using img::ImageReader;

namespace
{

// Builds the suffix that picks one level's expected pixels out of a fixture's stored results; for
// example ("L8", 2) gives "L8.2".
std::string levelSuffix(const char* format, int level)
{
    return std::string(format) + "." + std::to_string(level);
}

// The same file is read once for each target format, and the reported source format is A8R8G8B8
// both times. Each level halves both sides but never goes below one pixel, so the 8 x 4 chain ends
// with 2 x 1 and then 1 x 1 rather than 1 x 0.
TEST(PvrReader, MipChainKeepsAtLeastOnePixelAndConverts)
{
    const int sizes[][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (SurfaceFormat::Type format : {SurfaceFormat::A8R8G8B8, SurfaceFormat::X8R8G8B8})
    {
        SCOPED_TRACE(SurfaceFormat(format).toString());
        // A fresh stream and reader are made for each target format, because reading the levels
        // moves the reader through its chain and it cannot start over.
        io::FileInputStream in(fixture("pvr_argb_mips.pvr").c_str());
        ImageReader reader(in, ImageReader::KIND_PVR);
        EXPECT_EQ(4, reader.levelCount());
        EXPECT_EQ(SurfaceFormat::A8R8G8B8, reader.sourceFormat().type());
        EXPECT_EQ(32, reader.bitsPerPixel());
        for (int level = 0; level < 4; ++level)
        {
            // width() and height() are checked before readLevel, since the test expects readLevel
            // to move the reader on to the next level's size.
            EXPECT_EQ(sizes[level][0], reader.width()) << level;
            EXPECT_EQ(sizes[level][1], reader.height()) << level;
            EXPECT_EQ(expectedPixels("pvr_argb_mips.pvr", levelSuffix(SurfaceFormat(format).toString(), level)),
                      readLevel(reader, format))
                << level;
        }
    }
}

// levelCount() counts the levels of one surface, while levels() holds a record for every level of
// every surface. Two surfaces of two levels each give four records, with sides 4, 2, 4, 2, read
// back in that order.
TEST(PvrReader, SurfacesFollowEachOtherWithTheirWholeChain)
{
    io::FileInputStream in(fixture("pvr_l8_two_surfaces.pvr").c_str());
    ImageReader reader(in, ImageReader::KIND_PVR);
    EXPECT_EQ(2, reader.levelCount());
    ASSERT_EQ(4, reader.levels().size());
    const int sides[] = {4, 2, 4, 2};
    for (int record = 0; record < 4; ++record)
    {
        EXPECT_EQ(sides[record], reader.levels()[record].width);
        // Each readLevel call takes the next record, so record i's expected pixels come from
        // suffix L8.i, including the second surface's levels.
        EXPECT_EQ(expectedPixels("pvr_l8_two_surfaces.pvr", levelSuffix("L8", record)),
                  readLevel(reader, SurfaceFormat::L8));
    }
}

TEST(PvrReader, CompressedLevelsAreCopiedUnchangedWhateverTheAskedFormat)
{
    io::FileInputStream in(fixture("pvr_pvrtc4.pvr").c_str());
    ImageReader reader(in, ImageReader::KIND_PVR);
    EXPECT_EQ(SurfaceFormat::RGBA_PVRTC_GL_4BPP, reader.sourceFormat().type());
    for (int level = 0; level < 2; ++level)
    {
        const std::vector<uint8_t> raw = expectedPixels("pvr_pvrtc4.pvr", levelSuffix("raw", level));
        // The buffer is filled with 0xCD and sized for 4 bytes per pixel. The compressed level is
        // smaller, so every byte past raw.size() must still be 0xCD, which shows that only the
        // stored bytes were copied and that nothing was converted to the asked A8R8G8B8.
        std::vector<uint8_t> out(static_cast<size_t>(reader.width() * reader.height() * 4), 0xCD);
        reader.copyLevel(out.data(), reader.width() * 4, reader.width(), reader.height(), SurfaceFormat::A8R8G8B8);
        EXPECT_EQ(raw, std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(raw.size())));
        for (size_t i = raw.size(); i < out.size(); ++i)
            ASSERT_EQ(0xCD, out[i]) << i;
    }

    io::FileInputStream etc(fixture("pvr_etc1.pvr").c_str());
    ImageReader etcReader(etc, ImageReader::KIND_PVR);
    // ETC1 is asked for in its own format, so the stored blocks must come back as they are.
    EXPECT_EQ(expectedPixels("pvr_etc1.pvr", "raw.0"), readLevel(etcReader, SurfaceFormat::ETC1_RGB_4BPP));
}

// Each pixel type is read from two fixtures, one without alpha and one with it. In this table only
// the two PVRTC types change format with alpha; every other type gives one format either way.
TEST(PvrReader, PixelTypesGiveTheirFormats)
{
    const struct
    {
        int type;
        SurfaceFormat::Type plain;
        SurfaceFormat::Type alpha;
    } types[] = {
        {0x10, SurfaceFormat::R4G4B4A4, SurfaceFormat::R4G4B4A4},
        {0x11, SurfaceFormat::R5G5B5A1, SurfaceFormat::R5G5B5A1},
        {0x12, SurfaceFormat::A8B8G8R8, SurfaceFormat::A8B8G8R8},
        {0x13, SurfaceFormat::R5G6B5, SurfaceFormat::R5G6B5},
        {0x15, SurfaceFormat::B8G8R8, SurfaceFormat::B8G8R8},
        {0x16, SurfaceFormat::L8, SurfaceFormat::L8},
        {0x17, SurfaceFormat::A8L8, SurfaceFormat::A8L8},
        {0x18, SurfaceFormat::RGB_PVRTC_GL_2BPP, SurfaceFormat::RGBA_PVRTC_GL_2BPP},
        {0x19, SurfaceFormat::RGB_PVRTC_GL_4BPP, SurfaceFormat::RGBA_PVRTC_GL_4BPP},
        {0x1A, SurfaceFormat::A8R8G8B8, SurfaceFormat::A8R8G8B8},
        {0x36, SurfaceFormat::ETC1_RGB_4BPP, SurfaceFormat::ETC1_RGB_4BPP},
    };
    for (const auto& t : types)
    {
        for (bool alpha : {false, true})
        {
            char name[64];
            // The fixture name takes the type as two lower-case hex digits, plus "_alpha" for the
            // alpha variant; for example type 0x1A with alpha gives "pvr_type_1a_alpha.pvr".
            std::snprintf(name, sizeof name, "pvr_type_%02x%s.pvr", t.type, alpha ? "_alpha" : "");
            SCOPED_TRACE(name);
            io::FileInputStream in(fixture(name).c_str());
            ImageReader reader(in, ImageReader::KIND_PVR);
            EXPECT_EQ(alpha ? t.alpha : t.plain, reader.sourceFormat().type());
            // The first level's stored bytes must equal what surfaceSize gives for the reported
            // format at 8 x 8. This also checks the size of the compressed formats.
            EXPECT_EQ(static_cast<size_t>(gr::surfaceSize(reader.sourceFormat(), 8, 8)),
                      reader.levels()[0].pixels.size());
        }
    }
}

TEST(PvrReader, LongerHeaderIsSkipped)
{
    // A header longer than the reader's fixed header must still give the same pixels, so the
    // reader has to step past the extra header bytes before the data.
    EXPECT_EQ(expectedPixels("pvr_long_header.pvr", "A8R8G8B8.0"),
              readFixture("pvr_long_header.pvr", ImageReader::KIND_PVR, SurfaceFormat::A8R8G8B8));
}

// Several different header faults share one message, so the whole text is compared. A fault caught
// by another check with its own message would fail the test.
TEST(PvrReader, HeaderFaultsAndShortFilesFailWithTheirMessages)
{
    const struct
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"pvr_unsupported.pvr", "Unsupported surface format 20 while reading PVR texture: {0}"},
        {"pvr_truncated.pvr", "Failed to read 4 bytes from {0}"},
        {"pvr_too_many_mipmaps.pvr", "Invalid PVR header in {0}"},
        {"pvr_no_surfaces.pvr", "Invalid PVR header in {0}"},
        {"pvr_zero_width.pvr", "Invalid PVR header in {0}"},
        {"pvr_short_header.pvr", "Invalid PVR header in {0}"},
        {"pvr_huge.pvr", "Image {0} is too large (60000x60000)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // withName puts the fixture path in place of {0}, and fixtureFailure returns the message
        // of the error that the reader raises.
        EXPECT_EQ(withName(c.message, fixture(c.file)), fixtureFailure(c.file, ImageReader::KIND_PVR));
    }
}

} // namespace
