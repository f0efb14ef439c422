// The scratch folder of the langconv tests.
#include "LanguageFileFixture.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace langconv_test
{

ScratchDir::ScratchDir()
{
    // Each attempt draws a random number for the folder name. `create_directory` returns false
    // when the path already exists, so a clash just tries another name, up to 100 times, before it
    // throws.
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        auto candidate = std::filesystem::temp_directory_path() / ("langconv-test-" + std::to_string(seed()));
        if (std::filesystem::create_directory(candidate))
        {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch folder");
}

ScratchDir::~ScratchDir()
{
    std::error_code error;
    // The `error_code` overload keeps the destructor from throwing; a folder that cannot be
    // removed is left behind silently.
    std::filesystem::remove_all(m_path, error);
}

void ScratchDir::write(const std::string& name, const langconv::TArrayOfByte& bytes) const
{
    // `trunc` replaces any earlier content. A stream that failed to open also fails the write, so
    // the single check after it covers both cases.
    std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + name);
}

langconv::TArrayOfByte ScratchDir::read(const std::string& name) const
{
    std::ifstream in(m_path / name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name);
    // `istreambuf_iterator` reads every byte unformatted, so whitespace and zero bytes come back
    // unchanged.
    return langconv::TArrayOfByte(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ScratchDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // `directory_iterator` gives no fixed order, so the names are sorted for the exact list
    // comparisons in the tests.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace langconv_test
