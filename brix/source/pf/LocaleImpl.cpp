// The user's language list: a fixed answer on this platform.
#include <pf/LocaleImpl.h>

namespace pf
{

lang::Array<lang::String> LocaleImpl::getLanguages() const
{
    lang::Array<lang::String> languages;
    languages.add("en_EN");
    return languages;
}

} // namespace pf
