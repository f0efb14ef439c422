// The converter's three jobs on a language file: adding a language, exporting
// one language to a text file and importing a text file into one language.
#ifndef LANGCONV_LANGUAGES_H
#define LANGCONV_LANGUAGES_H

#include <langconv/Quillstorm_DAT_Type.h>

#include <ostream>
#include <string>

namespace langconv
{

// Appends a language whose texts are copies of language 0's. False when the
// record has no language, its counts and lists disagree, the language count is
// full, or the id is too long to store.
bool AddLanguage(Quillstorm_DAT_Type& dat, const std::string& langID);

// Writes the texts of langID from datFile to textFile (signature, id=text
// lines). False, with textFile untouched, when the language file cannot be read
// or parsed or lacks the language, or when the text file cannot be written.
// why, when given, receives the reason of a failure, naming the file.
bool ExportLanguage(const std::string& datFile, const std::string& textFile, const std::string& langID,
                    std::string* why = nullptr);

// Reads textFile into the texts of langID in datFile, adding the language when
// the file lacks it, and writes datFile back only when the result parses again.
// Each id whose new text is too long to store is named on report; its old
// text stays. The lines that changed nothing (ids the file lacks, lines that
// are no id=text) are counted and named on report too. why as for export.
bool ImportLanguage(const std::string& datFile, const std::string& textFile, const std::string& langID,
                    std::ostream& report, std::string* why = nullptr);

} // namespace langconv

#endif
