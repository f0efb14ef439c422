// The platform side of the device identity.
#ifndef PF_DEVICEIDIMPL_H
#define PF_DEVICEIDIMPL_H

#include <lang/Object.h>
#include <lang/String.h>

namespace pf
{

class DeviceIDImpl : public lang::Object
{
public:
    // 32 lower-case hexadecimal digits, the same on every machine: this
    // platform gives the game no way to tell devices apart.
    lang::String getID() const;
};

} // namespace pf

#endif
