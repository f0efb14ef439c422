// Test helpers of the io tests: a fresh temp folder per test and exception texts.
#ifndef TESTS_IO_TESTSUPPORT_H
#define TESTS_IO_TESTSUPPORT_H

#include <lang/Throwable.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brix-io-XXXXXX").string();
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

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream out(file(name), std::ios::binary);
        out << content;
    }

    std::string readBack(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

inline std::string messageOf(const lang::Throwable& e)
{
    return e.getMessage().toString().c_str();
}

#endif
