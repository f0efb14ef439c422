// Converter for single-byte text, UTF-8, and UTF-16 and UTF-32 in both byte orders.
#ifndef LANG_UTFCONVERTER_H
#define LANG_UTFCONVERTER_H

#include <lang/Converter.h>

namespace lang
{

class UTFConverter : public Converter
{
public:
    // The kind numbers are stored by callers; 3, 6 and any other value make
    // every conversion fail.
    enum Kind
    {
        KIND_SINGLE_BYTE = 1,
        KIND_UTF8 = 2,
        KIND_UTF16BE = 4,
        KIND_UTF16LE = 5,
        KIND_UTF32BE = 7,
        KIND_UTF32LE = 8
    };

    explicit UTFConverter(int kind) : m_kind(kind) {}

    int kind() const { return m_kind; }

    // Malformed UTF-8 (a stray continuation byte, a lead byte without its
    // continuation bytes, an overlong form) and a UTF-16 high surrogate without
    // a low one after it are undecodable.
    bool decode(const void* begin, const void* end, int& used, int& codePoint) const override;
    bool encode(void* begin, void* end, int& written, int codePoint) const override;

private:
    int m_kind;
};

} // namespace lang

#endif
