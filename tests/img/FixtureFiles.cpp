// The generated fixtures: the build runs the generator script into a folder of
// the build tree whenever the script changes, and every test process reads them.
#include "FixtureFiles.h"

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// FOLDER is the fixture directory named by the BRIX_IMG_FIXTURES macro. Every path helper below
// builds its result as FOLDER + "/" + name.
const char* const FOLDER = BRIX_IMG_FIXTURES;

std::string readText(const std::string& path)
{
    // Binary mode keeps the bytes as they are. If the file cannot be opened, nothing is streamed
    // and the result is an empty string rather than an exception.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FixtureEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Only the ".complete" marker is checked, not the individual fixtures. A folder with some
        // files but no marker still fails here, before any test runs.
        ASSERT_TRUE(std::filesystem::exists(std::string(FOLDER) + "/.complete"))
            << "no fixtures in " << FOLDER << ": the build makes them with tests/img/make_fixtures.py";
    }
};

// Registering during static initialization makes the marker check run in every test process that
// links this file, with no code in main(). Google Test takes ownership of the environment object.
testing::Environment* const environment = testing::AddGlobalTestEnvironment(new FixtureEnvironment);

} // namespace

// Only concatenates the path; whether the file exists is not checked here.
std::string fixture(const std::string& name)
{
    return std::string(FOLDER) + "/" + name;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    const std::string text = readText(path);
    // Each char of the text becomes one uint8_t, so the vector holds the file's exact bytes.
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> expectedPixels(const std::string& name, const std::string& suffix)
{
    // The expectation sits next to the fixture with the format appended, e.g. "png_rgb.png" and
    // "A8R8G8B8" give FOLDER/png_rgb.png.A8R8G8B8. The EXPECT is non-fatal: a missing file is
    // recorded, an empty vector comes back, and the caller's comparison fails as well.
    const std::string path = fixture(name) + "." + suffix;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return fileBytes(path);
}

std::vector<uint8_t> readLevel(img::ImageReader& reader, gr::SurfaceFormat format)
{
    // The pitch is one row's size in the requested format, so the rows lie back to back with no
    // padding, matching the expectation files.
    const int pitch = gr::surfaceSize(format, reader.width(), 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(gr::surfaceSize(format, reader.width(), reader.height())));
    reader.readLevel(pixels.data(), pitch, format);
    return pixels;
}

std::vector<uint8_t> readFixture(const std::string& name, int kind, gr::SurfaceFormat format)
{
    // The stream outlives the reader's use here because readLevel runs before the function
    // returns. Constructing the reader already reads the header, so header failures throw from the
    // next line.
    io::FileInputStream in(fixture(name).c_str());
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, kind);
    return readLevel(*reader, format);
}

std::string ioFailure(const std::function<void()>& body)
{
    // Only io::IOException is caught; any other exception leaves the function and Google Test
    // reports it as a failure. An empty result therefore means the body completed.
    try
    {
        body();
    }
    catch (const io::IOException& e)
    {
        return e.getMessage().toString().c_str();
    }
    return "";
}

std::string fixtureFailure(const std::string& name, int kind, gr::SurfaceFormat format)
{
    return ioFailure(
        [&]
        {
            io::FileInputStream in(fixture(name).c_str());
            lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, kind);
            // Each readLevel call consumes one level, so the loop runs exactly levelCount times.
            // For a one-level file, a second call would fail with "No image level left".
            for (int level = 0; level < reader->levelCount(); ++level)
                readLevel(*reader, format);
        });
}

std::string withName(const std::string& pattern, const std::string& name)
{
    std::string text = pattern;
    // The search restarts just past the inserted name, so a name that itself contains "{0}" is not
    // replaced again. Example: "a {0} b {0}" with "x" gives "a x b x".
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + name.size()))
        text.replace(at, 3, name);
    return text;
}

int FailingStream::read(char* buffer, int n)
{
    // The limit is checked against the requested count, not against what is left. Example: with
    // limit 100 at position 96, a request for 8 throws "Failed to read 8 bytes from failing
    // stream", even if fewer than 8 bytes remain.
    if (m_position + static_cast<size_t>(n) > m_limit)
        throw io::IOException(lang::Format("Failed to read {1} bytes from {0}", toString(), n));
    // The count is clamped to the remaining bytes. With a limit beyond the data, reads near the
    // end return short counts and, at the end, 0 rather than throwing.
    const int count = static_cast<int>(std::min(static_cast<size_t>(n), m_bytes.size() - m_position));
    std::copy(m_bytes.begin() + static_cast<long>(m_position), m_bytes.begin() + static_cast<long>(m_position) + count,
              buffer);
    m_position += static_cast<size_t>(count);
    return count;
}
