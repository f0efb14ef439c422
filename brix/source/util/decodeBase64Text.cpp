// Decoded Base64 as text: the bytes end where a zero byte would end a C string.
#include <util/decodeBase64.h>
#include <util/decodeBase64Text.h>

namespace util
{

lang::String decodeBase64Text(const lang::String& text)
{
    lang::Array<char> bytes;
    if (!decodeBase64(text.length(), text.c_str(), bytes))
        return "";
    int length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    lang::String result;
    result.assignChars(bytes.data(), length);
    return result;
}

} // namespace util
