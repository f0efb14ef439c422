// The converter and the game agree on the language file: a file written by the
// game tests' own writer goes through the built langconv program (run as a
// separate process, nothing of it linked here) and what it writes, a language
// it added included, loads in game::TextGroupSet.
#include "ChunkBytes.h"

#include <game/TextGroup.h>
#include <game/TextGroupSet.h>

#include <gtest/gtest.h>

#ifdef LANGCONV_EXECUTABLE

#include <platform/ProcessLauncher.h>

#include <memory>
#include <string>

using namespace chunkbytes;

namespace
{

// Runs langconv as the engine starts programs; returns its exit code, or -1
// when it did not start or did not end within a minute (a generous bound: a
// child under an emulator may take seconds to start). The converter's pauses
// are timed, so it ends by itself whatever its standard input is.
int runLangconv(const Strings& args)
{
    Strings arguments = {LANGCONV_EXECUTABLE};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::unique_ptr<platform::Process> child =
        platform::ProcessLauncher::current().start(LANGCONV_EXECUTABLE, arguments, nullptr);
    int code = -1;
    if (!child || !child->waitForExit(60000) || !child->exitCode(code))
        return -1;
    return code;
}

std::string textOf(game::TextGroupSet& set, const char* language, const char* id)
{
    return set.getTextGroup(language)->getString(id).c_str();
}

} // namespace

TEST(LangconvAgreement, FileWrittenByTheConverterLoadsInTheGame)
{
    const Strings ids = {"MENU_PLAY", "HELP", "EQUATION", "GREETING", "EMPTY"};
    const Strings english = {"Play", "Line one\nLine two", "C:\\save\\", "a=b", ""};
    const Strings hungarian = {"J\xC3\xA1t\xC3\xA9k", "Els\xC5\x91\nM\xC3\xA1sodik", "\\\\x", "=1", "\xF0\x9F\x98\x80"};
    TempDir dir;
    std::string dat = dir.write("TEXTS_BASIC.dat", languageFile({"en_EN", "hu_HU"}, ids, {english, hungarian}));
    // LF line ends; an escaped line feed and backslash; a UTF-8 text.
    std::string text = dir.write("german.txt", "\xEF\xBB\xBF"
                                               "MENU_PLAY=Spielen\n"
                                               "HELP=Zeile eins\\0AZeile zwei\\5C\n"
                                               "GREETING=Gr\xC3\xBC\xC3\x9F Gott\n");

    ASSERT_EQ(runLangconv({"IMP", dat, text, "de_DE"}), 0);

    game::TextGroupSet set(dat.c_str());
    set.readLanguages();
    ASSERT_EQ(set.getLanguages().size(), 3);
    EXPECT_EQ(set.getLanguages()[2], "de_DE");
    ASSERT_NE(set.loadLanguage("ALL"), nullptr);

    // The new language starts as a copy of the first, with the imported texts over it.
    const Strings german = {"Spielen", "Zeile eins\nZeile zwei\\", english[2], "Gr\xC3\xBC\xC3\x9F Gott", ""};
    const Strings* expected[] = {&english, &hungarian, &german};
    const char* languages[] = {"en_EN", "hu_HU", "de_DE"};
    for (int l = 0; l < 3; ++l)
    {
        EXPECT_EQ(set.getTextGroup(languages[l])->size(), static_cast<int>(ids.size())) << languages[l];
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(textOf(set, languages[l], ids[i].c_str()), (*expected[l])[i]) << languages[l] << " " << ids[i];
    }
}

#endif
