// Where the running program's executable lies (from /proc/self/exe).
#include <platform/ExecutablePath.h>

#include <unistd.h>

#include <vector>

namespace platform
{

std::string executablePath()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
        {
            return std::string();
        }
        // readlink cuts the name silently when the buffer is full.
        if (static_cast<std::size_t>(n) < buffer.size())
        {
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        }
        if (buffer.size() >= 1u << 20)
        {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
