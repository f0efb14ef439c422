// The JSON hash: h = h * 31 + b over unsigned bytes, summed over every value.
#include <util/JSONHash.h>

#include <util/numberToString.h>

#include <cstdint>
#include <cstring>

namespace util
{

namespace
{

// Multiply-by-31 over unsigned bytes, wrapping modulo 2^32: "ab" gives 97, then 97 * 31 + 98 =
// 3105.
uint32_t hashBytes(uint32_t h, const char* text)
{
    for (const unsigned char* b = reinterpret_cast<const unsigned char*>(text); *b != 0; ++b)
        h = h * 31u + *b;
    return h;
}

} // namespace

JSONHash::JSONHash() : hash(0)
{
}

// In an object the slot text is the parent path followed directly by the name, with no separator;
// in an array the name is ignored and the text of the next index is used instead.
lang::String JSONHash::slotPath(const char* name) const
{
    if (m_keyPath.isEmpty())
        return lang::String(name);
    const KeyPathEntry& top = m_keyPath[m_keyPath.size() - 1];
    if (top.index == -1)
        return top.path + name;
    return top.path + numberToString(top.index);
}

void JSONHash::addValue(const char* name, const char* valueText)
{
    // Each value hashes its slot text and value text as one run, and the runs are summed, so the
    // order of keyed entries does not change the result.
    uint32_t h = hashBytes(hashBytes(0, slotPath(name).c_str()), valueText);
    // Adding as unsigned keeps the wrap-around defined.
    hash = static_cast<int>(static_cast<uint32_t>(hash) + h);
    advance();
}

void JSONHash::advance()
{
    if (!m_keyPath.isEmpty())
    {
        KeyPathEntry& top = m_keyPath[m_keyPath.size() - 1];
        if (top.index != -1)
            ++top.index;
    }
}

void JSONHash::push(const lang::String& path, int index)
{
    m_keyPath.add(KeyPathEntry(path, index));
}

void JSONHash::pop()
{
    if (!m_keyPath.isEmpty())
        m_keyPath.remove(m_keyPath.size() - 1);
}

// Nulls add nothing to the hash but still take an array slot, so later elements keep their index.
void JSONHash::visitNull(const char*)
{
    advance();
}

void JSONHash::visitBoolean(const char* name, bool value)
{
    addValue(name, value ? "true" : "false");
}

void JSONHash::visitNumber(const char* name, double value)
{
    addValue(name, numberToString(value).c_str());
}

void JSONHash::visitString(const char* name, const char* value)
{
    addValue(name, value != nullptr ? value : "");
}

void JSONHash::beginObject(const char* name)
{
    lang::String path = slotPath(name);
    hash = static_cast<int>(static_cast<uint32_t>(hash) + hashBytes(0, path.c_str()));
    advance();
    push(path, -1);
}

void JSONHash::endObject()
{
    pop();
}

void JSONHash::beginArray(const char* name)
{
    lang::String path = slotPath(name);
    hash = static_cast<int>(static_cast<uint32_t>(hash) + hashBytes(0, path.c_str()));
    // Unlike objects and values, an array does not move its enclosing array
    // on: stored hashes depend on arrays in one array sharing their slot text.
    push(path, 0);
}

void JSONHash::endArray()
{
    pop();
}

void JSONHash::beginDocument()
{
    // Names at the top level get an empty prefix, the same text as with no entry at all.
    push(lang::String(), -1);
}

void JSONHash::endDocument()
{
    pop();
}

} // namespace util
