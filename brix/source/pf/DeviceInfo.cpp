// What the game may learn about the device it runs on.
#include <pf/DeviceInfo.h>

namespace pf
{

DeviceInfo::DeviceInfo() : m_impl(new DeviceInfoImpl)
{
}

} // namespace pf
