// The difference of two JSON documents given as text, as the scripts ask for it.
#ifndef UTIL_DIFFJSONTEXT_H
#define UTIL_DIFFJSONTEXT_H

#include <lang/String.h>

namespace util
{

// Parses both texts, sorts their members (util::sortJSONMembers) and gives the
// difference of the two top-level member lists (util::diffJSONMembers) as an
// object printed without blanks or line breaks: "{}" when nothing changed, and
// also when either text is no JSON (an empty one included). Throws
// lang::OutOfMemoryException when a node or the printed text cannot be made.
lang::String diffJSONText(const lang::String& oldText, const lang::String& newText);

} // namespace util

#endif
