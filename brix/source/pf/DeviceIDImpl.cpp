// The device identity: one fixed identifier on this platform.
#include <pf/DeviceIDImpl.h>

namespace pf
{

lang::String DeviceIDImpl::getID() const
{
    return "4f1c9e27b83a4d6095e2c7a1f03b58d6";
}

} // namespace pf
