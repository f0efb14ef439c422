// JPEG reading through libjpeg: pixels equal those of the system's djpeg for
// the same file, truncated files decode with a warning, and every failure of
// the library or the stream is one io::IOException.
#include "FixtureFiles.h"

#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

using gr::SurfaceFormat;
using img::ImageReader;

namespace
{

// One readable JPEG fixture with the dimensions the reader must report.
struct JpegCase
{
    const char* file;
    int width;
    int height;
};

// The truncated file is listed as readable because it decodes with a warning instead of failing.
const JpegCase READABLE[] = {
    {"jpeg_baseline.jpg", 33, 17},
    {"jpeg_progressive.jpg", 40, 24},
    {"jpeg_420.jpg", 31, 29},
    {"jpeg_truncated.jpg", 64, 64},
};

TEST(JpegReader, PixelsEqualTheReferenceDecoderInBothPaths)
{
    for (const JpegCase& c : READABLE)
    {
        SCOPED_TRACE(c.file);
        {
            io::FileInputStream in(fixture(c.file).c_str());
            lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_JPG);
            EXPECT_EQ(c.width, reader->width());
            EXPECT_EQ(c.height, reader->height());
            // Every readable JPEG here reports B8G8R8 at 24 bits, with a pitch of 3 × width (e.g.
            // 99 for the 33-pixel-wide baseline file) and rows top-down.
            EXPECT_EQ(SurfaceFormat::B8G8R8, reader->sourceFormat().type());
            EXPECT_EQ(24, reader->bitsPerPixel());
            EXPECT_EQ(3 * c.width, reader->pitch());
            EXPECT_FALSE(reader->bottomUp());
            // Decoded straight into the destination.
            EXPECT_EQ(expectedPixels(c.file, "B8G8R8"), readLevel(*reader, SurfaceFormat::B8G8R8));
        }
        // Decoded row by row and converted.
        EXPECT_EQ(expectedPixels(c.file, "A8R8G8B8"),
                  readFixture(c.file, ImageReader::KIND_JPG, SurfaceFormat::A8R8G8B8));
    }
}

TEST(JpegReader, TruncatedFileWarnsAndDecodes)
{
    // DebugCapture collects debug output while it is in scope. That is how the library's warning
    // text is checked, while the pixels still match the reference.
    DebugCapture debug;
    EXPECT_EQ(expectedPixels("jpeg_truncated.jpg", "B8G8R8"),
              readFixture("jpeg_truncated.jpg", ImageReader::KIND_JPG, SurfaceFormat::B8G8R8));
    EXPECT_NE(std::string::npos, debug.text().find("Premature end of JPEG file\n"));
}

TEST(JpegReader, EmptyFileFailsAsTheLibrarysFatalError)
{
    DebugCapture debug;
    // The exception carries only the generic reading-failed message; the library's own reason
    // appears in the debug output checked below.
    EXPECT_EQ(withName("JPEG {0} reading failed", fixture("jpeg_empty.jpg")),
              fixtureFailure("jpeg_empty.jpg", ImageReader::KIND_JPG));
    EXPECT_NE(std::string::npos, debug.text().find("Empty input file\n"));
}

TEST(JpegReader, FailuresOfHeaderAndData)
{
    const struct
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"jpeg_grey.jpg", "Grayscale JPG ({0}) is not supported"},
        {"jpeg_cmyk.jpg", "Grayscale JPG ({0}) is not supported"},
        {"jpeg_garbage.jpg", "JPEG {0} reading failed"},
        {"jpeg_header_only.jpg", "JPEG {0} reading failed"},
        {"png_rgb.png", "JPEG {0} reading failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(withName(c.message, fixture(c.file)), fixtureFailure(c.file, ImageReader::KIND_JPG));
    }
}

TEST(JpegReader, StreamFailureInHeaderOrPixelsBecomesTheReadingFailure)
{
    const std::vector<uint8_t> bytes = fileBytes(fixture("jpeg_progressive.jpg"));
    const std::string message = "JPEG failing stream reading failed";
    // The stream's IOException does not come out as is: it becomes the generic JPEG message, with
    // the stream's toString ("failing stream") as the name.
    EXPECT_EQ(message, ioFailure(
                           [&]
                           {
                               // With a limit of 100 the header cannot be read, so the failure
                               // comes from the constructor inside the lambda.
                               FailingStream in(bytes, 100);
                               ImageReader reader(in, ImageReader::KIND_JPG);
                           }));

    const std::vector<uint8_t> baseline = fileBytes(fixture("jpeg_truncated.jpg"));
    // The header fits in the first buffer; the pixels need the next one.
    FailingStream in(baseline, 4096);
    lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_JPG);
    EXPECT_EQ(message, ioFailure([&] { readLevel(*reader, SurfaceFormat::B8G8R8); }));
    // The decompressor is gone: another read fails the same way.
    EXPECT_EQ(message, ioFailure([&] { readLevel(*reader, SurfaceFormat::B8G8R8); }));
}

TEST(JpegReader, DecompressorEndsWithThePixels)
{
    io::FileInputStream in(fixture("jpeg_baseline.jpg").c_str());
    ImageReader reader(in, ImageReader::KIND_JPG);
    // One full level uses up the decompressor, so the second readLevel fails with the generic
    // message.
    readLevel(reader, SurfaceFormat::B8G8R8);
    EXPECT_EQ(withName("JPEG {0} reading failed", fixture("jpeg_baseline.jpg")),
              ioFailure([&] { readLevel(reader, SurfaceFormat::B8G8R8); }));
}

TEST(JpegReader, ReaderReleasedBeforeThePixelsReleasesTheDecompressor)
{
    io::FileInputStream in(fixture("jpeg_progressive.jpg").c_str());
    lang::Ptr<ImageReader> reader = new ImageReader(in, ImageReader::KIND_JPG);
    // Dropping the only Ptr destroys a reader that read its header but no pixels.
    reader = nullptr; // the sanitizer build reports what is left behind
}

} // namespace
