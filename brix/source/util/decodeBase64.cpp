// Base64 decoding, lenient about blanks and padding placement.
#include <util/decodeBase64.h>

namespace util
{

namespace
{

// Maps the standard Base64 alphabet to 0..63, for example 'a' to 26; any other byte gives -1,
// which fails the decode.
int symbolValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isBlank(unsigned char c)
{
    // Only these five characters are skipped; '\v' is not among them, so it fails as an invalid
    // symbol.
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

} // namespace

bool decodeBase64(int length, const char* text, lang::Array<char>& out)
{
    out.clear();
    int count = 0;
    if (text != nullptr)
    {
        // The input ends at length bytes or at the first zero byte, whichever comes first; null
        // text decodes to an empty array and returns true.
        while (count < length && text[count] != 0)
            ++count;
    }

    // Never longer than the input; one more byte for the group being filled.
    out.resize(count + 1);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out.data());
    int symbols = 0;
    int completed = 0;
    for (int pos = 0; pos < count; ++pos)
    {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '=')
        {
            const bool padFollows = pos + 1 < count && text[pos + 1] == '=';
            // '=' is skipped anywhere, except that a group holding just one symbol with no second
            // '=' right after it fails.
            if (!padFollows && symbols % 4 == 1)
            {
                out.clear();
                return false;
            }
            continue;
        }
        if (isBlank(c))
            continue;
        const int value = symbolValue(c);
        if (value < 0)
        {
            out.clear();
            return false;
        }

        // Each symbol adds six bits: for "TWE=", T=19, W=22 and E=4 give bytes 77 and 97, and the
        // final resize drops the started third byte, leaving "Ma".
        switch (symbols % 4)
        {
        case 0:
            bytes[completed] = static_cast<unsigned char>(value << 2);
            break;
        case 1:
            bytes[completed] |= static_cast<unsigned char>(value >> 4);
            bytes[++completed] = static_cast<unsigned char>((value & 0x0F) << 4);
            break;
        case 2:
            bytes[completed] |= static_cast<unsigned char>(value >> 2);
            bytes[++completed] = static_cast<unsigned char>((value & 0x03) << 6);
            break;
        default:
            bytes[completed++] |= static_cast<unsigned char>(value);
            break;
        }
        ++symbols;
    }
    out.resize(completed);
    return true;
}

} // namespace util
