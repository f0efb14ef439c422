// Fuzzes langconv's strict parse of the language file and its reading of the
// text file, checking the invariants the converter relies on:
// - a file that parses rebuilds to the very same bytes;
// - exporting a language and applying the text back changes nothing (when the
//   ids can be told apart on a line);
// - whatever text is applied, the rebuilt file parses again;
// - unescaping undoes escaping.
#include <langconv/LanguageDat.h>
#include <langconv/LanguageText.h>
#include <langconv/TextEscape.h>

#include <cstdlib>
#include <set>
#include <string>

using namespace langconv;

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool idsSurviveALine(const Quillstorm_RWStringArrayType& ids)
{
    std::set<std::string> seen;
    for (const auto& id : ids)
        if (id.bytes.find_first_of("=\r\n") != std::string::npos || !seen.insert(id.bytes).second)
            return false;
    return true;
}

void checkParsedFile(const TArrayOfByte& bytes, Quillstorm_DAT_Type& dat)
{
    require(BuildLanguageDat(dat) == bytes);
    const bool roundTrips = idsSurviveALine(dat.ids);
    for (std::size_t language = 0; language < dat.blocks.size(); ++language)
    {
        TArrayOfByte text;
        require(BuildLanguageText(dat, static_cast<int>(language), true, text));
        Quillstorm_TXGP_blockType block = dat.blocks[language];
        langconv::ImportReport refused;
        ApplyLanguageText(dat.ids, block, text, refused);
        if (roundTrips)
        {
            require(block.texts.size() == dat.blocks[language].texts.size());
            for (std::size_t j = 0; j < block.texts.size(); ++j)
                require(block.texts[j].bytes == dat.blocks[language].texts[j].bytes);
        }
    }
}

void checkAppliedText(const TArrayOfByte& text)
{
    static const TArrayOfByte sample = []
    {
        Quillstorm_DAT_Type dat;
        dat.languageCount = 1;
        dat.languages = {{5, "en_EN"}};
        dat.idCount = 3;
        dat.ids = {{1, "A"}, {2, "BC"}, {0, ""}};
        Quillstorm_TXGP_blockType block;
        block.texts = {{1, "a"}, {0, ""}, {1, "z"}};
        dat.blocks = {block};
        return BuildLanguageDat(dat);
    }();
    Quillstorm_DAT_Type dat;
    require(ParseLanguageDat(sample, dat));
    langconv::ImportReport refused;
    ApplyLanguageText(dat.ids, dat.blocks[0], text, refused);
    const TArrayOfByte rebuilt = BuildLanguageDat(dat);
    Quillstorm_DAT_Type check;
    require(ParseLanguageDat(rebuilt, check));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TArrayOfByte bytes(data, data + size);
    Quillstorm_DAT_Type dat;
    if (ParseLanguageDat(bytes, dat))
        checkParsedFile(bytes, dat);
    else
        checkAppliedText(bytes);

    const std::string raw(reinterpret_cast<const char*>(data), size);
    require(UnescapeText(EscapeText(raw)) == raw);
    UnescapeText(raw);
    return 0;
}
