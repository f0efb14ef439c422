// The user's preferred languages.
#include <pf/Locale.h>

namespace pf
{

Locale::Locale() : m_impl(new LocaleImpl)
{
}

} // namespace pf
