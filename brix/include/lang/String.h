// The engine's byte string: normally UTF-8, always zero-terminated, with a
// 16-byte inline buffer so that short names and keys never touch the heap.
#ifndef LANG_STRING_H
#define LANG_STRING_H

#include <cstdint>

namespace lang
{

class Converter;
template <class T>
class Array;

class String
{
public:
    // Capacity of the inline form; any larger capacity means a heap buffer.
    static const int INLINE_CAPACITY = 15;

    String();
    // A null pointer gives an empty string.
    String(const char* text);
    String(const String& other);
    // count bytes of other from pos (count -1: up to the end).
    String(const String& other, int pos, int count);
    // count bytes in the converter's encoding, stored as UTF-8; undecodable
    // bytes are dropped.
    String(const void* bytes, int count, const Converter& encoding);
    ~String();

    String& operator=(const String& other);
    String& operator=(const char* text);

    // Zero-terminated UTF-16 (little-endian units) to UTF-8; undecodable units are dropped.
    static String fromUTF16(const uint16_t* text);

    // Becomes count bytes of src from pos; count is cut to what src has and a
    // negative count means up to the end. src may be this string.
    void assign(const String& src, int pos, int count);
    // Becomes the count bytes at chars, which may point into this string.
    void assignChars(const char* chars, int count);

    // Makes room for count bytes (plus the terminator), keeping the content.
    // Throws lang::OutOfMemoryException, leaving the string unchanged, when the
    // buffer cannot be allocated; every growing operation goes through here.
    void ensureCapacity(int count);
    // Cuts to count bytes, or pads with zero bytes up to count.
    void resize(int count);

    void appendString(const String& other);
    // A null pointer appends nothing.
    void append(const char* text);
    String& operator+=(const String& other)
    {
        appendString(other);
        return *this;
    }
    String& operator+=(const char* text)
    {
        append(text);
        return *this;
    }

    int length() const { return m_length; }
    int capacity() const { return m_capacity; }
    bool isEmpty() const { return m_length == 0; }
    const char* c_str() const { return m_capacity > INLINE_CAPACITY ? m_store.heap : m_store.chars; }
    char operator[](int index) const { return c_str()[index]; }

    String substring(int begin) const;
    String substring(int begin, int end) const;

    // First position at or after start where needle occurs; -1 when absent
    // or when this string or the needle is empty.
    int indexOf(const String& needle, int start = 0) const;
    // Last position at or before start where needle occurs; -1 when absent.
    int lastIndexOf(const String& needle, int start) const;
    int lastIndexOf(const String& needle) const { return lastIndexOf(needle, m_length); }

    // ASCII case mapping; bytes 0x80 and above are copied unchanged.
    String toLowerCase() const;
    String toUpperCase() const;
    String replaceBackslashes() const;

    // The pieces between occurrences of separator, empty pieces included; an
    // empty separator gives the whole string. Callers include <lang/Array.h>.
    Array<String> split(const String& separator) const;

    // Encodes the content into the converter's encoding, storing at most size
    // bytes in buffer (no terminator); returns the full encoded length, so a
    // first call with size 0 measures.
    int getBytes(char* buffer, int size, const Converter& encoding) const;

    // Byte-wise on unsigned values, the shorter string first when one is a prefix.
    int compareTo(const String& other) const;
    bool equals(const char* text) const;

private:
    union Storage
    {
        char chars[INLINE_CAPACITY + 1];
        char* heap;
    };

    Storage m_store;
    int m_length;
    int m_capacity;

    char* data() { return m_capacity > INLINE_CAPACITY ? m_store.heap : m_store.chars; }
    void setLength(int length);
    void appendChars(const char* chars, int count);
};

static_assert(sizeof(String) == 24, "String keeps its 16-byte buffer, length and capacity in 24 bytes");

String operator+(const String& left, const String& right);
String operator+(const String& left, const char* right);

inline bool operator==(const String& a, const String& b)
{
    return a.length() == b.length() && a.compareTo(b) == 0;
}
inline bool operator!=(const String& a, const String& b)
{
    return !(a == b);
}
inline bool operator==(const String& a, const char* b)
{
    return a.equals(b);
}
inline bool operator!=(const String& a, const char* b)
{
    return !a.equals(b);
}
inline bool operator==(const char* a, const String& b)
{
    return b.equals(a);
}
inline bool operator!=(const char* a, const String& b)
{
    return !b.equals(a);
}
inline bool operator<(const String& a, const String& b)
{
    return a.compareTo(b) < 0;
}
inline bool operator>(const String& a, const String& b)
{
    return a.compareTo(b) > 0;
}
inline bool operator<=(const String& a, const String& b)
{
    return a.compareTo(b) <= 0;
}
inline bool operator>=(const String& a, const String& b)
{
    return a.compareTo(b) >= 0;
}

} // namespace lang

#endif
