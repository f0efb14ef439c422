// The backslash escapes of the text file.
#include <langconv/TextEscape.h>

namespace langconv
{

namespace
{

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any other character counts as the digit 0.
    return 0;
}

} // namespace

std::string EscapeText(const std::string& text, char escape)
{
    static const char HEX_DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20 and the escape character itself become the escape plus two upper-case
        // hex digits: a tab (0x09) becomes the escape followed by "09".
        if (byte < 0x20 || c == escape)
        {
            out += escape;
            out += HEX_DIGITS[byte >> 4];
            out += HEX_DIGITS[byte & 0x0f];
        }
        else
        {
            out += c;
        }
    }
    return out;
}

std::string UnescapeText(const std::string& text, char escape)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i)
    {
        if (text[i] != escape)
        {
            out += text[i];
            continue;
        }
        int value = 0;
        // Up to two characters after the escape are read as hex; at the end of the text fewer are
        // read, so a lone trailing escape gives the byte 0.
        for (int digit = 0; digit < 2 && i + 1 < size; ++digit)
            value = value * 16 + hexValue(text[++i]);
        // The escape followed by "0A" gives a line feed, which undoes EscapeText.
        out += static_cast<char>(value);
    }
    return out;
}

} // namespace langconv
