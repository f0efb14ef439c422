// Application settings kept by the platform; this platform keeps none, so the service only exists.
#include <pf/AppSettings.h>

namespace pf
{

AppSettings::AppSettings() : m_impl(new AppSettingsImpl)
{
}

} // namespace pf
