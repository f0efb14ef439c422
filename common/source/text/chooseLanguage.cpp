// The language choice (chooseLanguage.h).
#include "chooseLanguage.h"

lang::String chooseLanguage(const lang::Array<lang::String>& preferred, const lang::Array<lang::String>& available)
{
    // Preferred order wins: with preferred {de_DE, fr_FR} and both available, de_DE is returned.
    for (const lang::String& language : preferred)
    {
        if (available.indexOf(language) >= 0)
            return language;
    }
    return "en_EN";
}
