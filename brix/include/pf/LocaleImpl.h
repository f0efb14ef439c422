// The platform side of the user's language list.
#ifndef PF_LOCALEIMPL_H
#define PF_LOCALEIMPL_H

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/String.h>

namespace pf
{

class LocaleImpl : public lang::Object
{
public:
    // The user's languages, most preferred first: on this platform always
    // the one entry "en_EN", so that the game picks its default language.
    lang::Array<lang::String> getLanguages() const;
};

} // namespace pf

#endif
