// The user's preferred languages.
#ifndef PF_LOCALE_H
#define PF_LOCALE_H

#include <pf/LocaleImpl.h>

#include <lang/Ptr.h>

namespace pf
{

class Locale : public lang::Object
{
public:
    Locale();

    // Asks the platform side on every call and returns its list as given, most preferred language
    // first.
    lang::Array<lang::String> getLanguages() const { return m_impl->getLanguages(); }

private:
    lang::Ptr<LocaleImpl> m_impl;
};

} // namespace pf

#endif
