// The Lua-text writer of LuaTable::serialize, for the settings and level
// files: a block buffer in front of the stream, string and number spelling
// that reads back exactly, and the table layout.
#include "LuaTextWriter.h"

#include <io/OutputStream.h>
#include <lua/LuaState.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lua
{

namespace
{

// Collects the text in a block and hands it to the stream a block at a time.
class TextWriter
{
public:
    explicit TextWriter(io::OutputStream* out) : m_out(out), m_count(0) {}

    void put(char c)
    {
        if (m_count == BLOCK_SIZE)
            flush();
        m_block[m_count++] = c;
    }

    void put(const char* text, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            put(text[i]);
    }

    void put(const char* text) { put(text, strlen(text)); }

    void blanks(int count)
    {
        for (int i = 0; i < count; ++i)
            put(' ');
    }

    // Every byte comes back as it was when Lua reads the text.
    void quoted(const char* text, size_t length)
    {
        put('"');
        for (size_t i = 0; i < length; ++i)
        {
            unsigned char c = static_cast<unsigned char>(text[i]);
            switch (c)
            {
            case '"':
                put("\\\"");
                break;
            case '\\':
                put("\\\\");
                break;
            case '\n':
                put("\\n");
                break;
            case '\r':
                put("\\r");
                break;
            case '\t':
                put("\\t");
                break;
            default:
                if (c < 0x20 || c == 0x7f)
                {
                    // Always three digits, so that a following digit is not taken in.
                    char escape[8];
                    snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(c));
                    put(escape);
                }
                else
                {
                    put(static_cast<char>(c));
                }
                break;
            }
        }
        put('"');
    }

    // The shortest text, from six significant digits up, that Lua reads back
    // as the same float. Lua merges equal number constants of a chunk, and 0
    // equals -0, so a written -0 would turn later zeros negative (and 1/0 into
    // -1/0): negative zero is written as 0. Infinities are numerals that
    // overflow; NaN is an expression.
    void number(lua_Number value)
    {
        if (value != value)
        {
            put("0/0");
            return;
        }
        if (std::isinf(value))
        {
            put(value > 0 ? "1e999" : "-1e999");
            return;
        }
        if (value == 0)
        {
            put('0');
            return;
        }
        // Whole numbers below a million (scores, counts, indices): the digits
        // that six significant digits would print, without a format round.
        // Larger ones take the loop, which keeps "2e+06" where six digits hold.
        if (value == std::floor(value) && std::fabs(value) < 1000000.0f)
        {
            char digits[16];
            long whole = static_cast<long>(value);
            unsigned long magnitude = static_cast<unsigned long>(whole < 0 ? -whole : whole);
            int count = 0;
            do
            {
                digits[count++] = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude > 0);
            if (whole < 0)
                put('-');
            while (count > 0)
                put(digits[--count]);
            return;
        }
        char text[32];
        for (int digits = 6; digits <= 9; ++digits)
        {
            snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
            if (static_cast<lua_Number>(strtod(text, nullptr)) == value)
                break;
        }
        put(text);
    }

    void flush()
    {
        if (m_count > 0)
            m_out->write(m_block, m_count);
        m_count = 0;
    }

private:
    static const int BLOCK_SIZE = 1024;

    io::OutputStream* m_out;
    int m_count;
    char m_block[BLOCK_SIZE];
};

bool isLuaName(const char* text, size_t length)
{
    static const char* const RESERVED[] = {"and", "break",    "do",     "else", "elseif", "end",   "false",
                                           "for", "function", "if",     "in",   "local",  "nil",   "not",
                                           "or",  "repeat",   "return", "then", "true",   "until", "while"};
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    if (length > 8)
        return true;
    for (const char* word : RESERVED)
    {
        if (word[0] == text[0] && strlen(word) == length && memcmp(word, text, length) == 0)
            return false;
    }
    return true;
}

void writeTable(lua_State* lua, TextWriter& out, int indent, bool bracketKeys, std::vector<const void*>& path);

// The value on top of the stack.
void writeValue(lua_State* lua, TextWriter& out, int indent, std::vector<const void*>& path)
{
    switch (lua_type(lua, -1))
    {
    case LUA_TBOOLEAN:
        out.put(lua_toboolean(lua, -1) ? "true" : "false");
        break;
    case LUA_TNUMBER:
        out.number(lua_tonumber(lua, -1));
        break;
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* text = lua_tolstring(lua, -1, &length);
        out.quoted(text, length);
        break;
    }
    case LUA_TTABLE:
        out.put("{\n");
        writeTable(lua, out, indent + 4, true, path);
        out.put('\n');
        out.blanks(indent);
        out.put('}');
        break;
    default:
        out.put("nil");
        break;
    }
}

// The entries of the table on top of the stack. String-keyed entries are
// lines "key = value"; number keys 1, 2, 3... in traversal order, before the
// first keyed entry, are a comma-separated run of bare values; any other
// number key is bracketed.
void writeTable(lua_State* lua, TextWriter& out, int indent, bool bracketKeys, std::vector<const void*>& path)
{
    LuaState::ensureStack(lua, 3);
    int table = lua_gettop(lua);
    path.push_back(lua_topointer(lua, table));
    bool keyed = false;
    bool runOpen = false;
    lua_Number nextIndex = 1;
    lua_pushnil(lua);
    while (lua_next(lua, table))
    {
        int keyType = lua_type(lua, -2);
        // An entry whose value is a table being written would close a cycle.
        bool cycle = lua_type(lua, -1) == LUA_TTABLE && onPath(path, lua_topointer(lua, -1));
        if (!cycle && keyType == LUA_TSTRING)
        {
            size_t length = 0;
            const char* key = lua_tolstring(lua, -2, &length);
            bool writable = !isStringKey(lua, -2, "_G") && (bracketKeys || isLuaName(key, length));
            if (writable)
            {
                if (runOpen)
                    out.put(",\n");
                runOpen = false;
                out.blanks(indent);
                if (bracketKeys)
                {
                    out.put('[');
                    out.quoted(key, length);
                    out.put(']');
                }
                else
                {
                    out.put(key, length);
                }
                out.put(" = ");
                writeValue(lua, out, indent, path);
                if (bracketKeys)
                    out.put(',');
                out.put('\n');
                keyed = true;
            }
        }
        else if (!cycle && keyType == LUA_TNUMBER && bracketKeys)
        {
            lua_Number key = lua_tonumber(lua, -2);
            if (!keyed && key == nextIndex)
            {
                if (runOpen)
                    out.put(',');
                else
                    out.blanks(indent);
                writeValue(lua, out, indent, path);
                runOpen = true;
                nextIndex += 1;
            }
            else
            {
                if (runOpen)
                    out.put(",\n");
                runOpen = false;
                out.blanks(indent);
                out.put('[');
                out.number(key);
                out.put("] = ");
                writeValue(lua, out, indent, path);
                out.put(",\n");
                keyed = true;
            }
        }
        lua_pop(lua, 1);
    }
    path.pop_back();
}

} // namespace

void writeLuaText(lua_State* lua, io::OutputStream* out, int indent, bool bracketKeys)
{
    TextWriter writer(out);
    std::vector<const void*> path;
    writeTable(lua, writer, indent, bracketKeys, path);
    writer.flush();
}

} // namespace lua
