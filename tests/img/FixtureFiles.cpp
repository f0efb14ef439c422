// The generated fixtures: made once per version of the generator script in a
// folder under the temp dir (a lock keeps parallel test processes from making
// them twice), then shared by every test process.
#include "FixtureFiles.h"

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace
{

const char* const SCRIPT = BRIX_TESTS_DIR "/img/make_fixtures.py";

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A Python with Pillow: $BRIX_PYTHON, the system's own, or the first on the path.
std::string python()
{
    std::vector<std::string> candidates;
    if (const char* chosen = std::getenv("BRIX_PYTHON"))
        candidates.push_back(chosen);
    candidates.push_back("/usr/bin/python3");
    candidates.push_back("python3");
    for (const std::string& candidate : candidates)
    {
        const std::string probe = "'" + candidate + "' -c 'import PIL' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0)
            return candidate;
    }
    return "";
}

std::string makeFixtures()
{
    const std::string script = readText(SCRIPT);
    if (script.empty())
        return "";
    const std::string folder =
        (std::filesystem::temp_directory_path() /
         ("brix-img-fixtures-" + std::to_string(getuid()) + "-" + std::to_string(std::hash<std::string>()(script))))
            .string();
    const std::string done = folder + "/.complete";

    const int lock = open((folder + ".lock").c_str(), O_CREAT | O_RDWR, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    if (!std::filesystem::exists(done))
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        const std::string interpreter = python();
        const std::string command = "'" + interpreter + "' '" + SCRIPT + "' '" + folder + "'";
        if (!interpreter.empty() && std::system(command.c_str()) == 0)
            std::ofstream(done) << "ok\n";
    }
    if (lock >= 0)
        close(lock);
    return std::filesystem::exists(done) ? folder : "";
}

class FixtureEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        s_folder = makeFixtures();
        ASSERT_FALSE(s_folder.empty()) << "the fixture generator " << SCRIPT << " failed";
    }

    static std::string s_folder;
};

std::string FixtureEnvironment::s_folder;

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new FixtureEnvironment);

} // namespace

std::string fixture(const std::string& name)
{
    return FixtureEnvironment::s_folder + "/" + name;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    const std::string text = readText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> expectedPixels(const std::string& name, const std::string& suffix)
{
    const std::string path = fixture(name) + "." + suffix;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return fileBytes(path);
}

std::vector<uint8_t> readLevel(img::ImageReader& reader, gr::SurfaceFormat format)
{
    const int pitch = gr::surfaceSize(format, reader.width(), 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(gr::surfaceSize(format, reader.width(), reader.height())));
    reader.readLevel(pixels.data(), pitch, format);
    return pixels;
}

std::vector<uint8_t> readFixture(const std::string& name, int kind, gr::SurfaceFormat format)
{
    io::FileInputStream in(fixture(name).c_str());
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, kind);
    return readLevel(*reader, format);
}

std::string ioFailure(const std::function<void()>& body)
{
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
            for (int level = 0; level < reader->levelCount(); ++level)
                readLevel(*reader, format);
        });
}

std::string withName(const std::string& pattern, const std::string& name)
{
    std::string text = pattern;
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + name.size()))
        text.replace(at, 3, name);
    return text;
}

int FailingStream::read(char* buffer, int n)
{
    if (m_position + static_cast<size_t>(n) > m_limit)
        throw io::IOException(lang::Format("Failed to read {1} bytes from {0}", toString(), n));
    const int count = static_cast<int>(std::min(static_cast<size_t>(n), m_bytes.size() - m_position));
    std::copy(m_bytes.begin() + static_cast<long>(m_position), m_bytes.begin() + static_cast<long>(m_position) + count,
              buffer);
    m_position += static_cast<size_t>(count);
    return count;
}
