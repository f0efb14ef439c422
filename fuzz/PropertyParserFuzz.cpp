// Fuzz target: any text as a property set, then lookups of the keys it holds
// and of a few fixed ones, through every typed query.
#include "silenceDebugOutput.h"

#include <io/IOException.h>
#include <io/PropertyParser.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

void queryAll(io::PropertyParser& parser, const char* key)
{
    lang::Array<char> value;
    parser.get(key, value);
    try
    {
        parser.getBoolean(key);
    }
    catch (const io::IOException&)
    {
    }
    try
    {
        parser.getInteger(key);
    }
    catch (const io::IOException&)
    {
    }
    try
    {
        parser.getNumber(key);
    }
    catch (const io::IOException&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every exception logs its creation; the fuzzer does not need to see it.
    fuzz::silenceDebugOutput();

    lang::String text;
    text.assignChars(reinterpret_cast<const char*>(data), static_cast<int>(size));
    io::PropertyParser parser;
    try
    {
        parser.parse(text, "fuzz");
    }
    catch (const io::IOException&)
    {
    }

    const lang::Array<io::PropertyParser::Entry>& entries = parser.entries();
    for (int i = 0; i < entries.size() && i < 16; ++i)
    {
        // Sorted, and every key without a zero byte is found again.
        const lang::String& key = entries[i].key;
        if (i > 0 && entries[i - 1].key.compareTo(key) > 0)
            __builtin_trap();
        lang::Array<char> value;
        if (static_cast<int>(strlen(key.c_str())) == key.length() && !parser.get(key.c_str(), value))
            __builtin_trap();
        queryAll(parser, entries[i].key.c_str());
    }
    queryAll(parser, "gravity");
    queryAll(parser, "");
    return 0;
}
