// The platform side of the device description: the system's name and
// version and the device model, as the game's scripts expect them.
#ifndef PF_DEVICEINFOIMPL_H
#define PF_DEVICEINFOIMPL_H

#include <lang/Object.h>
#include <lang/String.h>

namespace pf
{

class DeviceInfoImpl : public lang::Object
{
public:
    // "Windows": the scripts tell the desktop build by this name.
    lang::String getOSName() const;
    // "major.minor.build" of the running system.
    lang::String getOSVersion() const;
    // "Unknown".
    lang::String getModel() const;

    // "{0}.{1}.{2}" with the three numbers.
    static lang::String formatVersion(int major, int minor, int build);
};

} // namespace pf

#endif
