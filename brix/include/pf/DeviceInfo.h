// What the game may learn about the device it runs on.
#ifndef PF_DEVICEINFO_H
#define PF_DEVICEINFO_H

#include <pf/DeviceInfoImpl.h>

#include <lang/Ptr.h>

namespace pf
{

class DeviceInfo : public lang::Object
{
public:
    DeviceInfo();

    lang::String getOSName() const { return m_impl->getOSName(); }
    lang::String getOSVersion() const { return m_impl->getOSVersion(); }
    lang::String getModel() const { return m_impl->getModel(); }

private:
    lang::Ptr<DeviceInfoImpl> m_impl;
};

} // namespace pf

#endif
