// The identifier of the device the game runs on.
#ifndef PF_DEVICEID_H
#define PF_DEVICEID_H

#include <pf/DeviceIDImpl.h>

#include <lang/Ptr.h>

namespace pf
{

class DeviceID : public lang::Object
{
public:
    DeviceID();

    lang::String getID() const { return m_impl->getID(); }

private:
    lang::Ptr<DeviceIDImpl> m_impl;
};

} // namespace pf

#endif
