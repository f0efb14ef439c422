// Writing a language as id=text lines and applying such lines back.
#include <langconv/LanguageText.h>

#include <langconv/RWStrings.h>
#include <langconv/TextEscape.h>

#include <string_view>
#include <unordered_map>

namespace langconv
{

// Written in place of any string that is not sound, and of a text or language name the file lacks.
const char* const UnsoundStringText = "# E R R O R #";

namespace
{

void append(TArrayOfByte& out, std::string_view bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void appendPlain(TArrayOfByte& out, const Quillstorm_RWStringType& value)
{
    // Ids and language names are written without escapes, so any control byte in them goes into
    // the line as it is.
    append(out, value.isSound() ? std::string_view(value.bytes) : std::string_view(UnsoundStringText));
}

void appendEscaped(TArrayOfByte& out, const Quillstorm_RWStringType* value)
{
    // A missing text (null) and an unsound one both become the error text, which marks the line
    // for the translator.
    if (value && value->isSound())
        append(out, EscapeText(value->bytes));
    else
        append(out, UnsoundStringText);
}

// Writes one "id=text\r\n" line per entry of ids, so the line count follows the id list and not
// the block.
void appendLanguage(TArrayOfByte& out, const Quillstorm_DAT_Type& dat, std::size_t language)
{
    const Quillstorm_RWStringArrayType& texts = dat.blocks[language].texts;
    for (std::size_t j = 0; j < dat.ids.size(); ++j)
    {
        appendPlain(out, dat.ids[j]);
        out.push_back('=');
        // A block shorter than the id list has nothing sound to show.
        appendEscaped(out, j < texts.size() ? &texts[j] : nullptr);
        append(out, "\r\n");
    }
}

} // namespace

bool BuildLanguageText(const Quillstorm_DAT_Type& dat, int languageIndex, bool withSignature, TArrayOfByte& text)
{
    text.clear();
    // Anything other than AllLanguages or an index of an existing block fails with text left
    // empty.
    if (languageIndex != AllLanguages &&
        (languageIndex < 0 || static_cast<std::size_t>(languageIndex) >= dat.blocks.size()))
        return false;

    if (withSignature)
        append(text, "\xEF\xBB\xBF");
    if (languageIndex != AllLanguages)
    {
        appendLanguage(text, dat, static_cast<std::size_t>(languageIndex));
        return true;
    }
    // With AllLanguages each block gets a "[name]" header line; a block past the end of the
    // language list gets the error text as its name.
    for (std::size_t language = 0; language < dat.blocks.size(); ++language)
    {
        text.push_back('[');
        if (language < dat.languages.size())
            appendPlain(text, dat.languages[language]);
        else
            append(text, UnsoundStringText);
        append(text, "]\r\n");
        appendLanguage(text, dat, language);
    }
    return true;
}

void ApplyLanguageText(const Quillstorm_RWStringArrayType& ids, Quillstorm_TXGP_blockType& block,
                       const TArrayOfByte& text, ImportReport& report)
{
    // Index of the first id of each spelling, as a linear search would find it;
    // a file of tens of thousands of ids would otherwise take a search per line.
    std::unordered_map<std::string_view, int> index;
    index.reserve(ids.size());
    for (std::size_t j = 0; j < ids.size(); ++j)
        index.emplace(std::string_view(ids[j].bytes), static_cast<int>(j));

    std::string_view rest(reinterpret_cast<const char*>(text.data()), text.size());
    // A leading UTF-8 byte order mark is dropped, so exported files read back unchanged.
    if (rest.size() > 2 && rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);

    std::size_t lineNumber = 0;
    while (!rest.empty())
    {
        ++lineNumber;
        // "\r\n", a lone "\r" and a lone "\n" each end one line: "a=1\r\nb=2" gives two lines, and
        // empty lines still count in lineNumber.
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (end == std::string_view::npos)
            rest = {};
        else
            rest.remove_prefix(end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1));

        const std::size_t equals = line.find('=');
        // A line with no "=" or with an empty id is skipped with an empty id; blank lines and
        // "[name]" headers are passed over without a report.
        if (equals == std::string_view::npos || equals == 0)
        {
            if (!line.empty() && !(line.front() == '[' && line.back() == ']'))
                report.skipped.push_back(SkippedLine{lineNumber, std::string()});
            continue;
        }
        // The id is matched byte for byte, so a space before "=" makes it another id.
        const auto found = index.find(line.substr(0, equals));
        if (found == index.end())
        {
            report.skipped.push_back(SkippedLine{lineNumber, std::string(line.substr(0, equals))});
            continue;
        }
        // Only the first "=" splits the line; any later "=" belongs to the text.
        const std::string value = UnescapeText(std::string(line.substr(equals + 1)));
        // A text over MaxTextBytes is reported and the block keeps its old text for that id.
        if (value.size() > MaxTextBytes)
            report.refusedIds.emplace_back(found->first);
        else
            SetRWString(block.texts, found->second, value);
    }
}

} // namespace langconv
