// Adding a language, and the export and import between the language file and
// the text file.
#include <langconv/Languages.h>

#include <langconv/FileBytes.h>
#include <langconv/LanguageDat.h>
#include <langconv/LanguageText.h>
#include <langconv/RWStrings.h>

#include <limits>
#include <vector>

namespace langconv
{

bool AddLanguage(Quillstorm_DAT_Type& dat, const std::string& langID)
{
    // An empty file or one whose counts disagree with its lists gets no new language.
    if (dat.languageCount == 0 || dat.languageCount != dat.languages.size() || dat.languageCount != dat.blocks.size() ||
        dat.idCount != dat.ids.size())
        return false;
    // The count is a u16 and the id a stored string: neither may overflow.
    if (dat.languageCount == std::numeric_limits<std::uint16_t>::max() || langID.size() > MaxTextBytes)
        return false;

    Quillstorm_RWStringType language;
    language.length = static_cast<std::uint16_t>(langID.size());
    // The length field and the bytes are set together from langID.
    language.bytes = langID;

    Quillstorm_TXGP_blockType block;
    // The new language starts with a copy of the first language's texts, so every id has a text in
    // the same order.
    block.texts = dat.blocks[0].texts;

    dat.languages.push_back(std::move(language));
    dat.blocks.push_back(std::move(block));
    // The count is raised with the lists, which keeps the three equal as checked on entry.
    ++dat.languageCount;
    return true;
}

namespace
{

// Stores the reason only when the caller passed somewhere to put it, and always returns false.
bool refuse(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return false;
}

// Reads and parses the language file, or says why it cannot.
bool readLanguageFile(const std::string& datFile, Quillstorm_DAT_Type& dat, std::string* why)
{
    TArrayOfByte bytes;
    if (!ReadFileToBytes(datFile, bytes))
        return refuse(why, datFile + ": the language file cannot be read");
    std::string layout;
    // The parser's own reason is appended, so the message says which part of the layout is wrong.
    if (!ParseLanguageDat(bytes, dat, &layout))
        return refuse(why, datFile + ": not a language file of the expected layout: " + layout);
    return true;
}

void reportSkipped(std::ostream& console, const std::string& textFile, const std::vector<SkippedLine>& skipped)
{
    if (skipped.empty())
        return;
    // Entries with an id are ids the language file lacks; entries without one are lines not of the
    // form id=text.
    std::size_t unknown = 0;
    for (const SkippedLine& line : skipped)
        unknown += line.unknownId.empty() ? 0 : 1;
    console << " Skipped " << skipped.size() << " line(s) of " << textFile << ": " << unknown
            << " with an id the language file lacks, " << skipped.size() - unknown << " not of the form id=text\n";
    for (const SkippedLine& line : skipped)
    {
        console << "   line " << line.line << ": "
                << (line.unknownId.empty() ? std::string("not id=text") : "unknown id " + line.unknownId) << "\n";
    }
}

} // namespace

bool ExportLanguage(const std::string& datFile, const std::string& textFile, const std::string& langID,
                    std::string* why)
{
    Quillstorm_DAT_Type dat;
    if (!readLanguageFile(datFile, dat, why))
        return false;

    // The first language whose name matches langID exactly; -1 when none does.
    const int language = FindRWString(dat.languages, langID);
    if (language < 0)
        return refuse(why, datFile + " has no language " + langID);

    TArrayOfByte text;
    // The text file is written with a byte order mark.
    if (!BuildLanguageText(dat, language, true, text))
        return refuse(why, datFile + ": the language " + langID + " has no texts");
    // The write goes through a temporary file, so a failed write leaves an existing text file
    // whole.
    if (!WriteBytesToFile(textFile, text))
        return refuse(why, textFile + ": the text file cannot be written");
    return true;
}

bool ImportLanguage(const std::string& datFile, const std::string& textFile, const std::string& langID,
                    std::ostream& report, std::string* why)
{
    Quillstorm_DAT_Type dat;
    if (!readLanguageFile(datFile, dat, why))
        return false;

    int language = FindRWString(dat.languages, langID);
    if (language < 0)
    {
        // The result is not checked here; the lookup that follows decides, since a failed add
        // leaves the language list as it was.
        AddLanguage(dat, langID);
        language = FindRWString(dat.languages, langID);
        if (language < 0)
            return refuse(why, datFile + ": the language " + langID +
                                   " cannot be added (a new language starts as a copy of the first, and the file "
                                   "has none, or no room for another)");
    }

    TArrayOfByte text;
    if (!ReadFileToBytes(textFile, text))
        return refuse(why, textFile + ": the text file cannot be read");

    ImportReport applied;
    // Texts are replaced only where a line names a known id; ids the text file leaves out keep
    // their old text, and a new language keeps the copy of the first language.
    ApplyLanguageText(dat.ids, dat.blocks[static_cast<std::size_t>(language)], text, applied);
    for (const std::string& id : applied.refusedIds)
        report << " Text too long (32000 bytes or more), old text kept for id: " << id << "\n";
    // Refused and skipped lines are reported but do not stop the import.
    reportSkipped(report, textFile, applied.skipped);

    TArrayOfByte bytes = BuildLanguageDat(dat);
    Quillstorm_DAT_Type check;
    std::string layout;
    // The rebuilt bytes are parsed again before anything is written, so a rebuild the parser
    // refuses, such as one whose sizes wrapped past 4 GB, leaves the language file untouched.
    if (!ParseLanguageDat(bytes, check, &layout))
        return refuse(why, datFile + ": the imported texts make no valid language file (" + layout +
                               "); the file is left as it was");
    // Replaced through a temporary file, so the old language file stays whole when the write
    // fails.
    if (!WriteBytesToFile(datFile, bytes))
        return refuse(why, datFile + ": the language file cannot be written");
    return true;
}

} // namespace langconv
