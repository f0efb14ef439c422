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
    if (dat.languageCount == 0 || dat.languageCount != dat.languages.size() || dat.languageCount != dat.blocks.size() ||
        dat.idCount != dat.ids.size())
        return false;
    // The count is a u16 and the id a stored string: neither may overflow.
    if (dat.languageCount == std::numeric_limits<std::uint16_t>::max() || langID.size() > MaxTextBytes)
        return false;

    Quillstorm_RWStringType language;
    language.length = static_cast<std::uint16_t>(langID.size());
    language.bytes = langID;

    Quillstorm_TXGP_blockType block;
    block.texts = dat.blocks[0].texts;

    dat.languages.push_back(std::move(language));
    dat.blocks.push_back(std::move(block));
    ++dat.languageCount;
    return true;
}

bool ExportLanguage(const std::string& datFile, const std::string& textFile, const std::string& langID)
{
    TArrayOfByte bytes;
    Quillstorm_DAT_Type dat;
    if (!ReadFileToBytes(datFile, bytes) || !ParseLanguageDat(bytes, dat))
        return false;

    const int language = FindRWString(dat.languages, langID);
    if (language < 0)
        return false;

    TArrayOfByte text;
    return BuildLanguageText(dat, language, true, text) && WriteBytesToFile(textFile, text);
}

bool ImportLanguage(const std::string& datFile, const std::string& textFile, const std::string& langID,
                    std::ostream& console)
{
    TArrayOfByte bytes;
    Quillstorm_DAT_Type dat;
    if (!ReadFileToBytes(datFile, bytes) || !ParseLanguageDat(bytes, dat))
        return false;

    int language = FindRWString(dat.languages, langID);
    if (language < 0)
    {
        AddLanguage(dat, langID);
        language = FindRWString(dat.languages, langID);
        if (language < 0)
            return false;
    }

    TArrayOfByte text;
    if (!ReadFileToBytes(textFile, text))
        return false;

    std::vector<std::string> refusedIds;
    ApplyLanguageText(dat.ids, dat.blocks[static_cast<std::size_t>(language)], text, refusedIds);
    for (const std::string& id : refusedIds)
        console << " Text too long (32000 bytes or more), old text kept for id: " << id << "\n";

    bytes = BuildLanguageDat(dat);
    Quillstorm_DAT_Type check;
    if (!ParseLanguageDat(bytes, check))
        return false;
    return WriteBytesToFile(datFile, bytes);
}

} // namespace langconv
