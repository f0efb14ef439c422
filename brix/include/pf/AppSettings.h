// Application settings kept by the platform; this platform keeps none, so the service only exists.
#ifndef PF_APPSETTINGS_H
#define PF_APPSETTINGS_H

#include <pf/AppSettingsImpl.h>

#include <lang/Ptr.h>

namespace pf
{

class AppSettings : public lang::Object
{
public:
    AppSettings();

    AppSettingsImpl* impl() const { return m_impl.get(); }

private:
    lang::Ptr<AppSettingsImpl> m_impl;
};

} // namespace pf

#endif
