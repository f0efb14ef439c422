// The language the basic texts are shown in: the first of the player's
// preferred languages that the texts hold, else "en_EN" (whether the texts
// hold it or not; loading it then fails as a missing language does).
#ifndef COMMON_TEXT_CHOOSELANGUAGE_H
#define COMMON_TEXT_CHOOSELANGUAGE_H

#include <lang/Array.h>
#include <lang/String.h>

// preferred in the player's order; available as the text group set lists them.
lang::String chooseLanguage(const lang::Array<lang::String>& preferred, const lang::Array<lang::String>& available);

#endif
