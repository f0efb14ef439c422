// Quillstorm_RWStringArrayType: a list of stored strings (language ids, text
// ids, or the texts of one language).
#ifndef LANGCONV_QUILLSTORM_RWSTRINGARRAYTYPE_H
#define LANGCONV_QUILLSTORM_RWSTRINGARRAYTYPE_H

#include <langconv/Quillstorm_RWStringType.h>

#include <vector>

namespace langconv
{

using Quillstorm_RWStringArrayType = std::vector<Quillstorm_RWStringType>;

} // namespace langconv

#endif
