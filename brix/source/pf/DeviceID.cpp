// The identifier of the device the game runs on.
#include <pf/DeviceID.h>

namespace pf
{

DeviceID::DeviceID() : m_impl(new DeviceIDImpl)
{
}

} // namespace pf
