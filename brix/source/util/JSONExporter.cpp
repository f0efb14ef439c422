// Lua tables to JSON text: the level bookkeeping, escaping and number text.
#include <lua/JSONExporter.h>

#include <lang/Exception.h>
#include <util/numberToString.h>

#include <cmath>
#include <cstdio>

namespace lua
{

namespace
{

[[noreturn]] void throwMixedTable()
{
    throw lang::Exception(lang::Format("Cannot export a table with both sequence and keyed entries as JSON"));
}

[[noreturn]] void throwNegativeKey()
{
    throw lang::Exception(lang::Format("Cannot export a negative number key as JSON"));
}

} // namespace

// m_first stays true until the current table gets an entry; m_counter is -1 while the table is
// keyed or undecided and 0 or more once it is a sequence, and m_levels keeps that pair for each
// enclosing table.
JSONExporter::JSONExporter() : m_first(true), m_counter(-1)
{
    m_levels.setCapacity(4);
}

void JSONExporter::writeKey(const char* key)
{
    // A negative number key arrives here without a name.
    if (key == nullptr)
        throwNegativeKey();
    // The first keyed entry decides that the table is a JSON object, and a table already holding
    // elements cannot take a key.
    if (m_first)
        write("{");
    else if (m_counter != -1)
        throwMixedTable();
    else
        write(",");
    writeQuoted(key);
    write(":");
}

void JSONExporter::beginElement()
{
    // The first element makes the table an array; a table that already holds keyed entries cannot
    // take one.
    if (m_first)
    {
        m_counter = 0;
        write("[");
    }
    else if (m_counter == -1)
    {
        throwMixedTable();
    }
    else
    {
        ++m_counter;
        write(",");
    }
}

void JSONExporter::writeNumber(double value)
{
    // JSON has no text for NaN or the infinities.
    if (!std::isfinite(value))
        write("null");
    else
        write(util::numberToString(value).c_str());
}

void JSONExporter::writeQuoted(const char* text)
{
    // Escaped in blocks so that long strings are not appended byte by byte.
    char block[256];
    int used = 0;
    block[used++] = '"';
    // Bytes of 0x80 and above are copied as they are, so UTF-8 text passes through unchanged.
    for (const unsigned char* b = reinterpret_cast<const unsigned char*>(text); *b != 0; ++b)
    {
        // Flushing above 248 leaves room for the longest escape, six bytes, plus the closing quote
        // and terminator: at 248 a control byte takes used to 254, the quote to 255, and the
        // terminator fills the last byte.
        if (used > static_cast<int>(sizeof(block)) - 8)
        {
            block[used] = 0;
            write(block);
            used = 0;
        }
        const unsigned char c = *b;
        const char* escape = nullptr;
        switch (c)
        {
        case '\b':
            escape = "\\b";
            break;
        case '\t':
            escape = "\\t";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\f':
            escape = "\\f";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '"':
            escape = "\\\"";
            break;
        case '/':
            escape = "\\/";
            break;
        case '\\':
            escape = "\\\\";
            break;
        default:
            break;
        }
        if (escape != nullptr)
        {
            block[used++] = escape[0];
            block[used++] = escape[1];
        }
        else if (c < 0x20)
        {
            used += snprintf(block + used, sizeof(block) - static_cast<size_t>(used), "\\u%04x", c);
        }
        else
        {
            block[used++] = static_cast<char>(c);
        }
    }
    block[used++] = '"';
    block[used] = 0;
    write(block);
}

// Nil values write nothing and leave m_first alone, so they produce no separator and no entry.
void JSONExporter::visitNil(int)
{
}

void JSONExporter::visitBoolean(int, bool value)
{
    beginElement();
    write(value ? "true" : "false");
    m_first = false;
}

void JSONExporter::visitNumber(int, double value)
{
    beginElement();
    writeNumber(value);
    m_first = false;
}

void JSONExporter::visitString(int, const char* value)
{
    beginElement();
    writeQuoted(value != nullptr ? value : "");
    m_first = false;
}

void JSONExporter::visitNil(const char*)
{
}

void JSONExporter::visitBoolean(const char* key, bool value)
{
    writeKey(key);
    write(value ? "true" : "false");
    m_first = false;
}

void JSONExporter::visitNumber(const char* key, double value)
{
    writeKey(key);
    writeNumber(value);
    m_first = false;
}

void JSONExporter::visitString(const char* key, const char* value)
{
    writeKey(key);
    writeQuoted(value != nullptr ? value : "");
    m_first = false;
}

void JSONExporter::beginTable(const char* key)
{
    // A nested table without a name sits under a number key: an element.
    if (key != nullptr)
    {
        writeKey(key);
        m_levels.add(Level(false, -1));
    }
    else
    {
        if (m_first)
            write("[");
        else if (m_counter == -1)
            throwMixedTable();
        else
            write(",");
        // The enclosing table is restored as a non-empty sequence; the writers here only test
        // m_counter against -1, so 0 serves for any count.
        m_levels.add(Level(false, 0));
    }
    // The new table starts undecided; its first entry chooses between brackets and braces.
    m_first = true;
    m_counter = -1;
}

void JSONExporter::endTable()
{
    // A table that got no entry has written no opening bracket, so it is written whole as {}.
    if (m_counter != -1)
        write("]");
    else if (m_first)
        write("{}");
    else
        write("}");

    // The outermost table has no saved level and keeps its state for endVisit.
    if (!m_levels.isEmpty())
    {
        const Level saved = m_levels[m_levels.size() - 1];
        m_levels.remove(m_levels.size() - 1);
        m_first = saved.first;
        m_counter = saved.counter;
    }
}

void JSONExporter::beginVisit()
{
}

void JSONExporter::endVisit()
{
    // The root table is opened by its first entry and closed here; when nothing was written it had
    // no entries, giving {}.
    if (m_text.isEmpty())
        m_text = "{}";
    else if (m_counter != -1)
        write("]");
    else
        write("}");
}

} // namespace lua
