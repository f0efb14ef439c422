// The generated audio fixtures: made once per version of the generator script
// in a folder under the temp dir (a lock keeps parallel test processes from
// making them twice) and shared by every test process.
#include "AudioFixtures.h"

#include <io/IOException.h>
#include <lang/Exception.h>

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

const char* const SCRIPT = BRIX_TESTS_DIR "/audio/make_fixtures.py";

std::string generate()
{
    std::ifstream in(SCRIPT, std::ios::binary);
    std::ostringstream script;
    script << in.rdbuf();
    if (script.str().empty())
        return "";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brix-audio-fixtures-" + std::to_string(getuid()) + "-" +
                                                  std::to_string(std::hash<std::string>()(script.str())));
    const std::filesystem::path done = folder / ".complete";
    const int lock = open((folder.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    if (!std::filesystem::exists(done))
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        const std::string command = std::string("python3 '") + SCRIPT + "' '" + folder.string() + "'";
        if (std::system(command.c_str()) == 0)
            std::ofstream(done) << "ok\n";
    }
    if (lock >= 0)
        close(lock);
    return std::filesystem::exists(done) ? folder.string() : "";
}

class AudioFixtureEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        s_folder = generate();
        ASSERT_FALSE(s_folder.empty()) << "the fixture generator " << SCRIPT << " failed";
    }

    static std::string s_folder;
};

std::string AudioFixtureEnvironment::s_folder;

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new AudioFixtureEnvironment);

} // namespace

std::string audioFixture(const std::string& name)
{
    return AudioFixtureEnvironment::s_folder + "/" + name;
}

unsigned char rampByte(long long k)
{
    return static_cast<unsigned char>((k * 7 + 3) % 256);
}

std::vector<unsigned char> rampBytes(long long first, int count)
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(rampByte(first + i));
    return bytes;
}

std::string failureOf(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const io::IOException& e)
    {
        return std::string("io: ") + e.getMessage().toString().c_str();
    }
    catch (const lang::Exception& e)
    {
        return std::string("lang: ") + e.getMessage().toString().c_str();
    }
    return "";
}
