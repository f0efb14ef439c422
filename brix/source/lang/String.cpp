// The engine's byte string: inline storage for up to 15 bytes, a heap buffer
// grown by at least half its capacity beyond that.
#include <lang/Array.h>
#include <lang/OutOfMemoryException.h>
#include <lang/String.h>
#include <lang/UTFConverter.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

namespace lang
{

namespace
{

// Null counts as empty. Lengths are capped at INT_MAX - 1 so that length plus terminator fits an
// int.
int textLength(const char* text)
{
    if (!text)
        return 0;
    size_t n = strlen(text);
    return n > static_cast<size_t>(INT_MAX - 1) ? INT_MAX - 1 : static_cast<int>(n);
}

// Clamps [pos, pos + count) to a string of the given length; a negative count
// means up to the end.
void clampRange(int length, int& pos, int& count)
{
    if (pos < 0)
        pos = 0;
    if (pos > length)
        pos = length;
    // Length 5, pos 3 and count 10 give count 2. A pos of 7 becomes 5, with count 0.
    if (count < 0 || count > length - pos)
        count = length - pos;
}

// Only A to Z change. Bytes above 127, UTF-8 sequences included, stay as they are.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

String::String() : m_length(0), m_capacity(INLINE_CAPACITY)
{
    m_store.chars[0] = 0;
}

String::String(const char* text) : m_length(0), m_capacity(INLINE_CAPACITY)
{
    m_store.chars[0] = 0;
    appendChars(text, textLength(text));
}

String::String(const String& other) : m_length(0), m_capacity(INLINE_CAPACITY)
{
    m_store.chars[0] = 0;
    appendChars(other.c_str(), other.m_length);
}

String::String(const String& other, int pos, int count) : m_length(0), m_capacity(INLINE_CAPACITY)
{
    m_store.chars[0] = 0;
    assign(other, pos, count);
}

String::String(const void* bytes, int count, const Converter& encoding) : m_length(0), m_capacity(INLINE_CAPACITY)
{
    m_store.chars[0] = 0;
    if (!bytes || count <= 0)
        return;
    const char* begin = static_cast<const char*>(bytes);
    const char* end = begin + count;
    UTFConverter utf8(UTFConverter::KIND_UTF8);
    // The first pass measures and the second writes, so the text is allocated once.
    char* out = nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        long long total = 0;
        for (const char* p = begin; p < end;)
        {
            int used = 1;
            int cp = 0;
            bool ok = encoding.decode(p, end, used, cp);
            // An undecodable unit is skipped whole (at least one byte), so that
            // a multi-byte encoding stays in step.
            long long step = used > 1 ? used : 1;
            // The step is cut at end, so a decoder claiming more bytes than remain cannot carry p
            // past the input.
            p += step < end - p ? step : end - p;
            char scratch[4];
            int n = 0;
            // Units that fail to decode, and code points the UTF-8 encoder refuses, are dropped
            // from the text.
            if (!ok || !utf8.encode(scratch, scratch + sizeof(scratch), n, cp))
                continue;
            if (out)
                memcpy(out + total, scratch, static_cast<size_t>(n));
            total += n;
        }
        if (pass == 0)
        {
            if (total == 0)
                return;
            if (total > INT_MAX - 1)
                throwOutOfMemory();
            // resize allocates the measured size and zero-fills it. out is taken afterwards
            // because growth can move the buffer.
            resize(static_cast<int>(total));
            out = data();
        }
    }
}

String::~String()
{
    if (m_capacity > INLINE_CAPACITY)
        delete[] m_store.heap;
}

String& String::operator=(const String& other)
{
    if (this != &other)
        assign(other, 0, -1);
    return *this;
}

String& String::operator=(const char* text)
{
    assignChars(text, textLength(text));
    return *this;
}

String String::fromUTF16(const uint16_t* text)
{
    if (!text)
        return String();
    size_t n = 0;
    while (text[n])
        ++n;
    // The byte count n * 2 must fit an int.
    if (n > static_cast<size_t>(INT_MAX / 2))
        throwOutOfMemory();
    // The units are in the machine's order; the converter reads bytes.
    const uint16_t probe = 1;
    // The first byte of the value 1 is 1 only on a little-endian machine.
    bool littleEndian = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    UTFConverter utf16(littleEndian ? UTFConverter::KIND_UTF16LE : UTFConverter::KIND_UTF16BE);
    return String(text, static_cast<int>(n * 2), utf16);
}

// Callers keep the length within capacity. The terminator is rewritten each time.
void String::setLength(int length)
{
    m_length = length;
    data()[length] = 0;
}

void String::assign(const String& src, int pos, int count)
{
    clampRange(src.m_length, pos, count);
    // For "hello" with pos 1 and count 3, memmove shifts "ell" to the front, and setLength(3) cuts
    // it there. memmove is used because the ranges overlap. No growth is needed, since the
    // substring is never longer than the string.
    if (&src == this)
    {
        // The substring is computed in place: cut after it, then move it to the front.
        char* chars = data();
        memmove(chars, chars + pos, static_cast<size_t>(count));
        setLength(count);
        return;
    }
    ensureCapacity(count);
    memcpy(data(), src.c_str() + pos, static_cast<size_t>(count));
    setLength(count);
}

void String::assignChars(const char* chars, int count)
{
    if (count < 0)
        count = 0;
    const char* own = c_str();
    // A pointer into this string, its terminator included, goes through assign. That way no
    // reallocation frees it before the copy, and count is clamped to what remains.
    if (chars >= own && chars <= own + m_length)
    {
        assign(*this, static_cast<int>(chars - own), count);
        return;
    }
    ensureCapacity(count);
    if (count > 0)
        memcpy(data(), chars, static_cast<size_t>(count));
    setLength(count);
}

void String::ensureCapacity(int count)
{
    if (m_capacity >= count)
        return;
    // At least half again the old capacity keeps repeated appends linear;
    // the sum is taken in 64 bits and held below INT_MAX so that it cannot wrap.
    long long grown = static_cast<long long>(m_capacity) + m_capacity / 2;
    // Capacity 15 with count 16 gives 22, and count 100 gives 100. The old bytes are copied
    // through c_str() before m_store.heap is replaced.
    long long newCapacity = grown > count ? grown : count;
    if (newCapacity > INT_MAX - 1)
        newCapacity = INT_MAX - 1;
    // A failure is reported like every container's: the string stays as it was.
    char* buffer = new (std::nothrow) char[static_cast<size_t>(newCapacity) + 1];
    if (!buffer)
        throwOutOfMemory();
    memcpy(buffer, c_str(), static_cast<size_t>(m_length));
    if (m_capacity > INLINE_CAPACITY)
        delete[] m_store.heap;
    m_store.heap = buffer;
    m_capacity = static_cast<int>(newCapacity);
    buffer[m_length] = 0;
}

void String::resize(int count)
{
    if (count < 0)
        count = 0;
    // Shrinking only moves the terminator and keeps the capacity. Growing zero-fills the new
    // bytes.
    if (count < m_length)
    {
        setLength(count);
    }
    else if (count > m_length)
    {
        ensureCapacity(count);
        memset(data() + m_length, 0, static_cast<size_t>(count - m_length));
        setLength(count);
    }
}

void String::appendChars(const char* chars, int count)
{
    if (count <= 0)
        return;
    // The source may lie inside this string's own buffer, which growth frees.
    const char* own = c_str();
    bool inside = chars >= own && chars <= own + m_length;
    // The offset is taken before growth so the source can be found again in the new buffer.
    // Appending "ab" to itself copies from offset 0 and yields "abab".
    std::ptrdiff_t offset = chars - own;
    // The count is cut so that the length never passes INT_MAX - 1.
    if (count > INT_MAX - 1 - m_length)
        count = INT_MAX - 1 - m_length;
    ensureCapacity(m_length + count);
    if (inside)
        chars = c_str() + offset;
    memmove(data() + m_length, chars, static_cast<size_t>(count));
    setLength(m_length + count);
}

void String::appendString(const String& other)
{
    appendChars(other.c_str(), other.m_length);
}

void String::append(const char* text)
{
    appendChars(text, textLength(text));
}

String String::substring(int begin) const
{
    // A count of -1 means up to the end.
    return String(*this, begin, -1);
}

String String::substring(int begin, int end) const
{
    if (begin < 0)
        begin = 0;
    if (begin > m_length)
        begin = m_length;
    if (end > m_length)
        end = m_length;
    // An end before begin gives an empty string, so "hello".substring(3, 1) is "".
    if (end < begin)
        end = begin;
    return String(*this, begin, end - begin);
}

int String::indexOf(const String& needle, int start) const
{
    int n = needle.m_length;
    // An empty needle or an empty string gives -1. A start past m_length - n skips the loop and
    // gives -1 too.
    if (m_length == 0 || n == 0)
        return -1;
    if (start < 0)
        start = 0;
    const char* hay = c_str();
    const char* pin = needle.c_str();
    for (int i = start; i <= m_length - n; ++i)
    {
        if (hay[i] == pin[0] && memcmp(hay + i, pin, static_cast<size_t>(n)) == 0)
            return i;
    }
    return -1;
}

int String::lastIndexOf(const String& needle, int start) const
{
    int n = needle.m_length;
    // A needle longer than the string makes start negative and gives -1. An empty needle matches
    // at start clamped to m_length, unless start is negative.
    if (start > m_length - n)
        start = m_length - n;
    const char* hay = c_str();
    const char* pin = needle.c_str();
    for (int i = start; i >= 0; --i)
    {
        if (memcmp(hay + i, pin, static_cast<size_t>(n)) == 0)
            return i;
    }
    return -1;
}

String String::toLowerCase() const
{
    String result(*this);
    char* chars = result.data();
    for (int i = 0; i < result.m_length; ++i)
        chars[i] = asciiLower(chars[i]);
    return result;
}

String String::toUpperCase() const
{
    String result(*this);
    char* chars = result.data();
    for (int i = 0; i < result.m_length; ++i)
        chars[i] = asciiUpper(chars[i]);
    return result;
}

String String::replaceBackslashes() const
{
    String result(*this);
    char* chars = result.data();
    for (int i = 0; i < result.m_length; ++i)
    {
        if (chars[i] == '\\')
            chars[i] = '/';
    }
    return result;
}

Array<String> String::split(const String& separator) const
{
    Array<String> pieces;
    int start = 0;
    // Adjacent separators give empty pieces, and the result always has at least one piece. "a,,b"
    // split on "," gives "a", "" and "b". An empty separator is never found by indexOf, so the
    // whole string stays one piece.
    for (int p = indexOf(separator, 0); p >= 0; p = indexOf(separator, start))
    {
        pieces.add(substring(start, p));
        start = p + separator.m_length;
    }
    pieces.add(substring(start, m_length));
    return pieces;
}

// Decodes this string as UTF-8 and re-encodes each code point with encoding. Bytes that fail to
// decode are skipped one at a time. The full count is returned even past size, but only the first
// size bytes are stored and no terminator is added, so a size of 0 just measures.
int String::getBytes(char* buffer, int size, const Converter& encoding) const
{
    UTFConverter utf8(UTFConverter::KIND_UTF8);
    const char* p = c_str();
    const char* end = p + m_length;
    long long total = 0;
    while (p < end)
    {
        int used = 1;
        int cp = 0;
        bool ok = utf8.decode(p, end, used, cp);
        p += ok && used > 1 ? used : 1;
        char scratch[8];
        int n = 0;
        if (!ok || !encoding.encode(scratch, scratch + sizeof(scratch), n, cp))
            continue;
        for (int i = 0; i < n; ++i, ++total)
        {
            if (total < size)
                buffer[total] = scratch[i];
        }
    }
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

int String::compareTo(const String& other) const
{
    int n = m_length < other.m_length ? m_length : other.m_length;
    // memcmp compares bytes as unsigned. On an equal prefix the shorter string sorts first, so
    // "ab" precedes "abc".
    int c = memcmp(c_str(), other.c_str(), static_cast<size_t>(n));
    if (c != 0)
        return c < 0 ? -1 : 1;
    if (m_length == other.m_length)
        return 0;
    return m_length < other.m_length ? -1 : 1;
}

bool String::equals(const char* text) const
{
    int n = textLength(text);
    // Null text equals the empty string.
    return n == m_length && memcmp(c_str(), text ? text : "", static_cast<size_t>(n)) == 0;
}

String operator+(const String& left, const String& right)
{
    String result;
    // Reserving the sum first means one allocation serves both appends.
    result.ensureCapacity(left.length() + right.length());
    result.appendString(left);
    result.appendString(right);
    return result;
}

String operator+(const String& left, const char* right)
{
    String result(left);
    result.append(right);
    return result;
}

} // namespace lang
