// Device description answers for this platform.
#include <pf/DeviceInfoImpl.h>

#include <lang/Format.h>
#include <platform/SystemVersion.h>

namespace pf
{

// A fixed answer on this platform, as is the model below.
lang::String DeviceInfoImpl::getOSName() const
{
    return "Windows";
}

lang::String DeviceInfoImpl::getOSVersion() const
{
    platform::SystemVersion version = platform::SystemVersion::query();
    return formatVersion(version.major, version.minor, version.build);
}

lang::String DeviceInfoImpl::getModel() const
{
    return "Unknown";
}

// Joins the three parts with dots: major 1, minor 2, build 3 gives "1.2.3".
lang::String DeviceInfoImpl::formatVersion(int major, int minor, int build)
{
    return lang::Format("{0}.{1}.{2}", major, minor, build).toString();
}

} // namespace pf
