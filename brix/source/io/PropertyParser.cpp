// Property sets: comment removal, line parsing, sorted entries and typed
// lookups through the engine's number scanner.
#include <io/IOException.h>
#include <io/PropertyParser.h>
#include <lang/Double.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace io
{

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only A to Z change, so bytes outside ASCII pass through as they are.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Skips blanks from position, counting the line feeds passed.
int skipBlanks(const char* s, int length, int position, int& line)
{
    while (position < length && isBlank(s[position]))
    {
        if (s[position] == '\n')
            ++line;
        ++position;
    }
    return position;
}

} // namespace

PropertyParser::PropertyParser() : m_length(0)
{
}

// Works in two passes: comments are dropped into m_work and kept as m_text, then each line becomes
// an entry; the entries are sorted at the end even when a line fails.
void PropertyParser::parse(const lang::String& text, const lang::String& name)
{
    const char* source = text.c_str();
    int sourceLength = text.length();
    m_work.resize(sourceLength);
    int kept = 0;
    for (int i = 0; i < sourceLength;)
    {
        // A "--" starts a comment that runs to the line feed; the line feed itself is kept, so
        // line numbers in errors still match the source text.
        if (source[i] == '-' && i + 1 < sourceLength && source[i + 1] == '-')
        {
            while (i < sourceLength && source[i] != '\n')
                ++i;
        }
        else
        {
            m_work[kept++] = source[i++];
        }
    }
    m_text.assignChars(m_work.data(), kept);
    m_length = kept;
    m_name = name;

    m_entries.clear();
    int position = 0;
    int line = 1;
    try
    {
        for (;;)
        {
            position = skipBlanks(m_text.c_str(), m_length, position, line);
            if (position >= m_length)
                break;
            position = addLine(position, line);
        }
    }
    catch (...)
    {
        // What was read so far stays searchable.
        sortEntries();
        throw;
    }
    sortEntries();
}

// Reads one "key = value" entry from position and returns where the value ended; line counts the
// line feeds passed on the way.
int PropertyParser::addLine(int position, int& line)
{
    const char* s = m_text.c_str();
    position = skipBlanks(s, m_length, position, line);
    // Taken before the blanks after the key are skipped, so an error names the line the key is on.
    int keyLine = line;
    int keyStart = position;
    while (position < m_length && !isBlank(s[position]) && s[position] != '=')
        ++position;
    Entry entry;
    entry.key.assignChars(s + keyStart, position - keyStart);
    // Keys are stored lower-cased, while get compares the key it is given as it stands, so a
    // lookup matches only in lower case.
    entry.key = entry.key.toLowerCase();

    position = skipBlanks(s, m_length, position, line);
    // A key not followed by "=" (after blanks) is an error, and the message quotes the whole text
    // without its comments.
    if (position >= m_length || s[position] != '=')
    {
        throw IOException(lang::Format("Missing \"{0}=<value>\" on line {1} of property set \"{2}\":\n{3}", entry.key,
                                       keyLine, m_name, m_text));
    }
    position = skipBlanks(s, m_length, position + 1, line);

    int valueStart = position;
    // The value runs to the line feed or a ";", and trailing blanks are trimmed: "a = 1 2  " gives
    // "1 2".
    while (position < m_length && s[position] != '\n' && s[position] != ';')
        ++position;
    int valueEnd = position;
    while (valueEnd > valueStart && isBlank(s[valueEnd - 1]))
        --valueEnd;
    entry.value.assignChars(s + valueStart, valueEnd - valueStart);
    m_entries.add(entry);
    return position;
}

void PropertyParser::sortEntries()
{
    // Stable, so that of two lines with the same key the first one is found.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key.compareTo(b.key) < 0; });
}

// Binary search for the first entry not below the key; with the stable sort that is the earliest
// line of a duplicated key. The value is copied zero-terminated into value.
bool PropertyParser::get(const char* key, lang::Array<char>& value) const
{
    lang::String wanted(key);
    int low = 0;
    int high = m_entries.size();
    while (low < high)
    {
        int middle = low + (high - low) / 2;
        if (m_entries[middle].key.compareTo(wanted) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= m_entries.size() || m_entries[low].key != wanted)
        return false;
    const lang::String& found = m_entries[low].value;
    value.resize(found.length() + 1);
    memcpy(value.data(), found.c_str(), static_cast<size_t>(found.length()));
    value[found.length()] = 0;
    return true;
}

// The value is lower-cased in m_work and must equal a whole word: "Yes" gives true, "yes!" throws.
bool PropertyParser::getBoolean(const char* key)
{
    if (!get(key, m_work))
        throw IOException(lang::Format("Failed to parse boolean, no key {0} in \"{1}\"", key, m_name));
    for (char* c = m_work.data(); *c; ++c)
        *c = lowerAscii(*c);
    const char* value = m_work.data();
    static const char* const TRUE_WORDS[] = {"enabled", "true", "1", "yes"};
    static const char* const FALSE_WORDS[] = {"disabled", "false", "0", "no"};
    for (const char* word : TRUE_WORDS)
    {
        if (strcmp(value, word) == 0)
            return true;
    }
    for (const char* word : FALSE_WORDS)
    {
        if (strcmp(value, word) == 0)
            return false;
    }
    throw IOException(lang::Format("Failed to parse boolean {0} from \"{1}\"", key, m_name));
}

// Shared by the number getters; kind only names the expected type in the message, and a missing
// key or a scanner error throws.
double PropertyParser::getScanned(const char* key, const char* kind)
{
    if (!get(key, m_work))
        throw IOException(lang::Format("Failed to parse number, no key {0} in \"{1}\"", key, m_name));
    int error = 0;
    double value = lang::Double::parseChars(m_work.data(), nullptr, &error);
    if (error != 0)
        throw IOException(lang::Format(lang::String("Failed to parse ") + kind + " {0} from \"{1}\"", key, m_name));
    return value;
}

int PropertyParser::getInteger(const char* key)
{
    double value = getScanned(key, "integer");
    // Out of the int range (or not finite) no int equals the value; the
    // range is tested first because such a truncation is undefined.
    bool inRange = value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX);
    // A value in range but with a fraction fails the comparison: 3.5 truncates to 3 and throws,
    // while 3.0 gives 3.
    int truncated = inRange ? static_cast<int>(value) : 0;
    if (!inRange || static_cast<double>(truncated) != value)
    {
        throw IOException(
            lang::Format("Failed to parse integer {0} from \"{1}\" (number is not integer)", key, m_name));
    }
    return truncated;
}

float PropertyParser::getNumber(const char* key)
{
    // The double is narrowed to float, so precision beyond float is lost.
    return static_cast<float>(getScanned(key, "number"));
}

} // namespace io
