// Per-character decoding and encoding of the engine's byte encodings.
#include <lang/UTFConverter.h>

#include <cstdint>

namespace lang
{

namespace
{

// Builds one 16-bit unit from two bytes: the bytes 0x12 0x34 give 0x1234 when big-endian and
// 0x3412 when little-endian.
uint32_t read16(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? (uint32_t(p[0]) << 8) | p[1] : (uint32_t(p[1]) << 8) | p[0];
}

// The reverse of read16. Only the low 16 bits of unit are written, high byte first when
// big-endian.
void write16(uint8_t* p, uint32_t unit, bool bigEndian)
{
    uint8_t hi = static_cast<uint8_t>(unit >> 8);
    uint8_t lo = static_cast<uint8_t>(unit);
    p[0] = bigEndian ? hi : lo;
    p[1] = bigEndian ? lo : hi;
}

uint32_t read32(const uint8_t* p, bool bigEndian)
{
    if (bigEndian)
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Byte i of value, counting from the least significant, goes to offset i, or to offset 3 - i when
// big-endian.
void write32(uint8_t* p, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
    {
        uint8_t b = static_cast<uint8_t>(value >> (8 * i));
        p[bigEndian ? 3 - i : i] = b;
    }
}

// On success, used is the sequence length and cp is the character. On failure cp is left as it
// was, and used is 0 only when no byte is available, so a caller can step past one bad byte and
// read on.
bool decodeUTF8(const uint8_t* p, long available, int& used, uint32_t& cp)
{
    if (available < 1)
    {
        used = 0;
        return false;
    }
    used = 1; // every malformed sequence gives up its lead byte only
    uint32_t lead = p[0];
    if (lead < 0x80)
    {
        cp = lead;
        return true;
    }
    int length;
    uint32_t minimum;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        minimum = 0x10000;
    }
    else
    {
        return false; // a continuation byte, or a lead of five or more bytes
    }
    // A sequence cut short by the end of the data counts as malformed and still reports used = 1.
    if (available < length)
        return false;
    // The lead byte keeps 5, 4 or 3 payload bits for lengths 2, 3 and 4. For C3 A9: 0xC3 & 0x1F =
    // 3, then (3 << 6) | 0x29 gives U+00E9.
    uint32_t value = lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (p[i] & 0x3Fu);
    }
    // An overlong form would give a second spelling of the same character.
    if (value < minimum)
        return false;
    cp = value;
    used = length;
    return true;
}

// The length depends on the value alone, and written is set only on success. For U+00E9: p[1] =
// 0x80 | 0x29 = 0xA9, cp then becomes 3, and p[0] = 0xC0 | 3 = 0xC3.
bool encodeUTF8(uint8_t* p, long room, int& written, uint32_t cp)
{
    int length;
    if (cp < 0x80)
        length = 1;
    else if (cp < 0x800)
        length = 2;
    else if (cp <= 0xFFFF)
        length = 3;
    else if (cp < 0x200000)
        length = 4;
    else
        return false;
    if (room < length)
        return false;
    if (length == 1)
    {
        p[0] = static_cast<uint8_t>(cp);
    }
    else
    {
        static const uint8_t LEAD_MARKS[5] = {0, 0, 0xC0, 0xE0, 0xF0};
        // Continuation bytes are filled from the end with six bits each, which leaves the top bits
        // for the lead byte.
        for (int i = length - 1; i > 0; --i)
        {
            p[i] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            cp >>= 6;
        }
        p[0] = static_cast<uint8_t>(LEAD_MARKS[length] | cp);
    }
    written = length;
    return true;
}

bool decodeUTF16(const uint8_t* p, long available, bool bigEndian, int& used, uint32_t& cp)
{
    if (available < 2)
    {
        used = 0;
        return false;
    }
    uint32_t unit = read16(p, bigEndian);
    used = 2;
    if (unit < 0xD800 || unit > 0xDBFF)
    {
        cp = unit; // a lone low surrogate stands for itself
        return true;
    }
    // A high surrogate in the last two bytes fails with used = 2.
    if (available < 4)
        return false;
    uint32_t low = read16(p + 2, bigEndian);
    if (low < 0xDC00 || low > 0xDFFF)
        return false; // the high surrogate alone is dropped; the next unit is read on its own
    // For D83D DE00: (0x3D << 10) + 0x200 + 0x10000 = U+1F600.
    cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    used = 4;
    return true;
}

bool encodeUTF16(uint8_t* p, long room, bool bigEndian, int& written, uint32_t cp)
{
    if (cp < 0x10000)
    {
        if (room < 2)
            return false;
        write16(p, cp, bigEndian);
        written = 2;
        return true;
    }
    // Beyond U+10FFFF a pair would spell a different character.
    if (cp > 0x10FFFF || room < 4)
        return false;
    // For U+1F600: 0xF600 >> 10 = 0x3D gives D83D, and the low ten bits 0x200 give DE00. Masking
    // cp directly works because 0x10000 has none of the low ten bits set.
    write16(p, 0xD800 + ((cp - 0x10000) >> 10), bigEndian);
    write16(p + 2, 0xDC00 + (cp & 0x3FF), bigEndian);
    written = 4;
    return true;
}

} // namespace

bool UTFConverter::decode(const void* begin, const void* end, int& used, int& codePoint) const
{
    const uint8_t* p = static_cast<const uint8_t*>(begin);
    // A byte count taken from the two pointers. An end before begin gives a negative count, which
    // every branch treats as no data.
    long available = static_cast<long>(static_cast<const uint8_t*>(end) - p);
    uint32_t cp = 0;
    bool ok;
    switch (m_kind)
    {
    case KIND_SINGLE_BYTE:
        if (available < 1)
        {
            used = 0;
            return false;
        }
        used = 1;
        codePoint = p[0];
        return true;
    case KIND_UTF8:
        ok = decodeUTF8(p, available, used, cp);
        break;
    case KIND_UTF16BE:
    case KIND_UTF16LE:
        ok = decodeUTF16(p, available, m_kind == KIND_UTF16BE, used, cp);
        break;
    case KIND_UTF32BE:
    case KIND_UTF32LE:
        if (available < 4)
        {
            used = 0;
            return false;
        }
        used = 4;
        // All four bytes are taken as they are, with no range check.
        codePoint = static_cast<int>(read32(p, m_kind == KIND_UTF32BE));
        return true;
    default:
        return false;
    }
    // As in the single-byte and UTF-32 branches, codePoint is written only on success.
    if (ok)
        codePoint = static_cast<int>(cp);
    return ok;
}

bool UTFConverter::encode(void* begin, void* end, int& written, int codePoint) const
{
    uint8_t* p = static_cast<uint8_t*>(begin);
    long room = static_cast<long>(static_cast<uint8_t*>(end) - p);
    uint32_t cp = static_cast<uint32_t>(codePoint);
    // Set to zero first, so that every failure reports zero bytes written.
    written = 0;
    switch (m_kind)
    {
    case KIND_SINGLE_BYTE:
        // Values of 128 and above fail here.
        if (cp >= 128 || room < 1)
            return false;
        p[0] = static_cast<uint8_t>(cp);
        written = 1;
        return true;
    case KIND_UTF8:
        return encodeUTF8(p, room, written, cp);
    case KIND_UTF16BE:
    case KIND_UTF16LE:
        return encodeUTF16(p, room, m_kind == KIND_UTF16BE, written, cp);
    case KIND_UTF32BE:
    case KIND_UTF32LE:
        if (room < 4)
            return false;
        write32(p, cp, m_kind == KIND_UTF32BE);
        written = 4;
        return true;
    default:
        return false;
    }
}

} // namespace lang
