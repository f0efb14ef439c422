// Reading and writing the three numbers of a system version, the same on
// every system.
#include <platform/SystemVersion.h>

#include <cctype>
#include <climits>

namespace platform
{

SystemVersion SystemVersion::parse(const std::string& release)
{
    int numbers[3] = {0, 0, 0};
    std::size_t i = 0;
    for (int& number : numbers)
    {
        if (i >= release.size() || !std::isdigit(static_cast<unsigned char>(release[i])))
        {
            break;
        }
        // Wide enough on every system for a limit times ten.
        long long value = 0;
        while (i < release.size() && std::isdigit(static_cast<unsigned char>(release[i])))
        {
            value = value * 10 + (release[i] - '0');
            if (value > INT_MAX)
            {
                value = INT_MAX;
            }
            ++i;
        }
        number = static_cast<int>(value);
        if (i >= release.size() || release[i] != '.')
        {
            break;
        }
        ++i;
    }
    SystemVersion v;
    v.major = numbers[0];
    v.minor = numbers[1];
    v.build = numbers[2];
    return v;
}

std::string SystemVersion::text() const
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

} // namespace platform
