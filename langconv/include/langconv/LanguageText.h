// The editable text file: one id=text line per text id, texts escaped, lines
// ending in CR LF, UTF-8 with a byte-order signature.
#ifndef LANGCONV_LANGUAGETEXT_H
#define LANGCONV_LANGUAGETEXT_H

#include <langconv/Quillstorm_DAT_Type.h>
#include <langconv/TArrayOfByte.h>

#include <string>
#include <vector>

namespace langconv
{

// What a string that is not sound is written as.
extern const char* const UnsoundStringText;

// Pass as the language index to write every language, each under a
// "[language id]" header line.
constexpr int AllLanguages = -1;

// Writes the texts of one language (or all of them) as text-file lines,
// preceded by the UTF-8 signature EF BB BF when withSignature is set. False
// when the language index is outside the record.
bool BuildLanguageText(const Quillstorm_DAT_Type& dat, int languageIndex, bool withSignature, TArrayOfByte& text);

// Applies the lines of a text file to the texts of one block: a line
// "key=value" whose key (before the first "=", at least one byte, untrimmed)
// equals a text id replaces that id's text with the unescaped value. Lines end
// at CR LF, LF or CR; a leading signature is dropped; other lines are ignored
// and a later line for the same id wins. A value longer than MaxTextBytes is
// refused: the old text stays and the id is appended to report.refusedIds.
// Every other line that changes nothing although it is neither empty nor a
// "[...]" header is in report.skipped.
struct SkippedLine
{
    // Counted from 1.
    std::size_t line;
    // The key of a line whose key is no text id; empty for a line without
    // "key=value".
    std::string unknownId;
};
struct ImportReport
{
    std::vector<std::string> refusedIds;
    std::vector<SkippedLine> skipped;
};
void ApplyLanguageText(const Quillstorm_RWStringArrayType& ids, Quillstorm_TXGP_blockType& block,
                       const TArrayOfByte& text, ImportReport& report);

} // namespace langconv

#endif
