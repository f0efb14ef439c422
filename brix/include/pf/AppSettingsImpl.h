// The platform side of the application settings: nothing to hold on this platform.
#ifndef PF_APPSETTINGSIMPL_H
#define PF_APPSETTINGSIMPL_H

#include <lang/Object.h>

namespace pf
{

class AppSettingsImpl : public lang::Object
{
};

} // namespace pf

#endif
