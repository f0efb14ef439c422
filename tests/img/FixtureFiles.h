// Test support of the image-reader tests: the fixture folder that the build
// fills from the generator script, reading a fixture through
// img::ImageReader, and a stream that fails part-way.
#ifndef TESTS_IMG_FIXTUREFILES_H
#define TESTS_IMG_FIXTUREFILES_H

#include "support/DebugCapture.h"

#include <gr/SurfaceFormat.h>
#include <io/InputStream.h>
#include <lang/Ptr.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace img
{
class ImageReader;
}

// Full path of a generated fixture.
std::string fixture(const std::string& name);

// The pixels the generator expects for a fixture, from NAME.SUFFIX.
std::vector<uint8_t> expectedPixels(const std::string& name, const std::string& suffix);

// A whole file's bytes.
std::vector<uint8_t> fileBytes(const std::string& path);

// The current level of the reader in the format, rows packed, by the call the
// reading protocol picks for the kind.
std::vector<uint8_t> readLevel(img::ImageReader& reader, gr::SurfaceFormat format);

// Level 0 of a fixture file in the format.
std::vector<uint8_t> readFixture(const std::string& name, int kind, gr::SurfaceFormat format);

// The message of the io::IOException that body throws; "" when it throws
// nothing. Any other exception fails the test.
std::string ioFailure(const std::function<void()>& body);

// The failure of opening a fixture and reading every level in the format.
std::string fixtureFailure(const std::string& name, int kind, gr::SurfaceFormat format = gr::SurfaceFormat::A8R8G8B8);

// pattern with every "{0}" replaced by name.
std::string withName(const std::string& pattern, const std::string& name);

// A stream over bytes that fails once more than limit bytes have been asked
// for, as a broken file or connection does.
class FailingStream : public io::InputStream
{
public:
    FailingStream(std::vector<uint8_t> bytes, size_t limit) : m_bytes(std::move(bytes)), m_limit(limit) {}

    int read(char* buffer, int n) override;
    bool seek(int, int) override { return false; }
    int available() override { return static_cast<int>(m_bytes.size() - m_position); }
    lang::String toString() const override { return "failing stream"; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_limit;
    size_t m_position = 0;
};

#endif
