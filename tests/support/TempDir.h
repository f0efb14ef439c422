// Test helper shared by the test folders: a fresh folder under the system temp
// dir for the files a test makes, removed with everything in it.
#ifndef TESTS_SUPPORT_TEMPDIR_H
#define TESTS_SUPPORT_TEMPDIR_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brix-test-XXXXXX").string();
        char* made = mkdtemp(&pattern[0]);
        if (made)
            m_path = made;
    }

    ~TempDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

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
