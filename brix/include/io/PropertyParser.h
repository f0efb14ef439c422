// Parser of key=value property sets (particle descriptions are written in
// them) with typed lookups by key.
#ifndef IO_PROPERTYPARSER_H
#define IO_PROPERTYPARSER_H

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/String.h>

namespace io
{

// Text format: lines separated by line feeds; "--" starts a comment that runs
// to the end of its line; every other non-blank line is key, "=", value. The
// key runs to the first blank or "=" and is lower-cased (ASCII); the value
// runs to the end of the line or to a ";" and loses its trailing blanks. The
// ";" is left for the next key, and after the "=" line breaks are skipped as
// blanks: stored files were written against these rules.
//
// When a key occurs more than once, lookups see the value of its first line.
class PropertyParser : public lang::Object
{
public:
    struct Entry
    {
        lang::String key;
        lang::String value;
    };

    PropertyParser();

    // Parses the whole text; name stands in messages. A key without "="
    // throws io::IOException "Missing \"{0}=<value>\" on line {1} of property
    // set \"{2}\":\n{3}"; the entries read before it stay and can be looked up.
    void parse(const lang::String& text, const lang::String& name);

    // True and the value, zero-terminated, in value when an entry has exactly
    // this key (keys are compared unchanged: pass lower case).
    bool get(const char* key, lang::Array<char>& value) const;

    // "enabled", "true", "1", "yes" or "disabled", "false", "0", "no", in any case.
    bool getBoolean(const char* key);
    // A whole number within the int range; a value without digits gives 0.
    int getInteger(const char* key);
    // A value without digits gives 0.
    float getNumber(const char* key);

    // Sorted by key; of equal keys the earlier line comes first.
    const lang::Array<Entry>& entries() const { return m_entries; }
    // The text after comment removal.
    const lang::String& text() const { return m_text; }

private:
    lang::String m_text;
    int m_length;
    lang::String m_name;
    lang::Array<char> m_work;
    lang::Array<Entry> m_entries;

    int addLine(int position, int& line);
    void sortEntries();
    double getScanned(const char* key, const char* kind);
};

} // namespace io

#endif
