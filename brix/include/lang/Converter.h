// One character at a time between code points and a byte encoding.
#ifndef LANG_CONVERTER_H
#define LANG_CONVERTER_H

#include <lang/Object.h>

namespace lang
{

class Converter : public Object
{
public:
    // Decodes one character from the bytes in [begin, end). On success stores
    // the code point and the bytes used. On failure returns false; used then
    // tells how many bytes to skip (callers skip at least one).
    virtual bool decode(const void* begin, const void* end, int& used, int& codePoint) const = 0;

    // Encodes codePoint into [begin, end). written is the byte count, 0 on
    // failure (no room, or the encoding cannot represent the code point).
    virtual bool encode(void* begin, void* end, int& written, int codePoint) const = 0;
};

} // namespace lang

#endif
