// Fuzz target: any bytes (not zero-terminated, so a read past the length is
// caught) through the base64 decoder, with the decoded bytes encoded again and
// compared with the symbols that were read.
#include <util/decodeBase64.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isSymbol(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard encoding without padding; the last symbol holds fewer bits.
std::string encode(const lang::Array<char>& bytes)
{
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : bytes)
    {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        count += 8;
        while (count >= 6)
        {
            count -= 6;
            out += ALPHABET[(bits >> count) & 63];
        }
    }
    if (count > 0)
        out += ALPHABET[(bits << (6 - count)) & 63];
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    lang::Array<char> out;
    if (!util::decodeBase64(length, text, out))
    {
        if (!out.isEmpty())
            __builtin_trap();
        return 0;
    }

    // The symbols read: up to the first zero byte, blanks and "=" left out.
    std::string symbols;
    for (int i = 0; i < length && text[i] != 0; ++i)
    {
        if (isSymbol(text[i]))
            symbols += text[i];
    }
    // Every complete byte of the symbols comes out, and nothing more.
    if (static_cast<size_t>(out.size()) != symbols.size() * 6 / 8)
        __builtin_trap();
    // Those bytes encode back to the symbols, bar the bits of a last
    // incomplete byte.
    const size_t exact = static_cast<size_t>(out.size()) * 8 / 6;
    if (encode(out).compare(0, exact, symbols, 0, exact) != 0)
        __builtin_trap();
    return 0;
}
