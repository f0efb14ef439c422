// Test helper shared by the test folders: a fresh folder under the system temp
// dir for the files a test makes, removed with everything in it.
#ifndef TESTS_SUPPORT_TEMPDIR_H
#define TESTS_SUPPORT_TEMPDIR_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class TempDir
{
public:
#ifdef _WIN32
    // Windows has no mkdtemp: a random name, taken once the folder could be
    // made, written with forward slashes as the engine writes its paths.
    TempDir()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt)
        {
            char name[32];
            std::snprintf(name, sizeof name, "brix-test-%08x", static_cast<unsigned>(random()));
            std::error_code error;
            if (std::filesystem::create_directory(base / name, error))
                m_path = (base / name).generic_string();
        }
    }
#else
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brix-test-XXXXXX").string();
        char* made = mkdtemp(&pattern[0]);
        if (made)
            m_path = made;
    }
#endif

    ~TempDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const
    {
        return m_path;
    }
    std::string file(const std::string& name) const
    {
        return m_path + "/" + name;
    }

    // Writes content to name in the folder (replacing it) and returns its path.
    std::string write(const std::string& name, const std::string& content) const
    {
        std::string path = file(name);
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path;
    }

    std::string readBack(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

#endif
