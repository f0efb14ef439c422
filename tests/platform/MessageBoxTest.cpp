// Message boxes answered without a person, on every system: BRIX_MSGBOX and
// the safe answers when it names no usable button, and the wrapping of the
// text before a box shows it.
#include <gtest/gtest.h>

#include <platform/MessageBox.h>

#include "MessageBoxEnvironment.h"

#include <sstream>
#include <string>
#include <vector>

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using test::Environment;

TEST(MessageBox, EnvironmentAnswerIsReturnedAtOnceAndLogged)
{
    struct Case
    {
        const char* variable;
        MessageBoxButtons buttons;
        MessageBoxAnswer expected;
    };
    const Case cases[] = {
        {"abort", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Abort},
        {"retry", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Retry},
        {"ignore", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
        {"ok", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore}, // no such button: safe answer
        {"bogus", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
#ifndef _WIN32
        // Windows keeps no empty variables: setting one removes it.
        {"", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
#endif
        {"ok", MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
        {"abort", MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
    };
    for (const Case& c : cases)
    {
        Environment env;
        env.set("BRIX_MSGBOX", c.variable);
        // With a display present the variable still wins: nobody is asked.
        env.set("DISPLAY", ":99");
        testing::internal::CaptureStderr();
        const MessageBoxAnswer answer = platform::showMessageBox(nullptr, "The Title", "Line one\nline two", c.buttons);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.expected, answer) << "BRIX_MSGBOX=" << c.variable;
        EXPECT_NE(std::string::npos, err.find("The Title")) << err;
        EXPECT_NE(std::string::npos, err.find("Line one\nline two")) << err;
    }
}

namespace
{

// The words of a text in order, whatever its line breaks.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string withoutBlanks(const std::string& text)
{
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\n')
            kept += c;
    return kept;
}

} // namespace

TEST(MessageBox, WrappingBreaksAtSpacesAndPathSeparatorsWithinTheLimit)
{
    struct Case
    {
        const char* text;
        size_t limit;
        const char* wrapped;
    };
    const Case cases[] = {
        {"short line", 10, "short line"},
        {"exactly ten", 11, "exactly ten"},
        {"one two three four", 9, "one two\nthree\nfour"},
        // A space just past the limit ends a line that fits exactly.
        {"abcde fgh", 5, "abcde\nfgh"},
        {"data/shaders/GL2/2d-sprite.fx", 14, "data/shaders/\nGL2/\n2d-sprite.fx"},
        {"C:\\Games\\My\\file.fx", 10, "C:\\Games\\\nMy\\file.fx"},
        // Whichever break leaves the longer line.
        {"in a/b/cdefgh", 8, "in a/b/\ncdefgh"},
        {"in/ abcdefgh", 8, "in/\nabcdefgh"},
        // A run with no break is cut at the limit.
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        // Lines that fit and their breaks stay as they were.
        {"first\n\nsecond line here", 6, "first\n\nsecond\nline\nhere"},
        // Characters, not bytes: a multi-byte one is never cut.
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4 \xc3\xb6", 4, "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\n\xc3\xb6"},
        {"\xc3\xa4\xc3\xa4\xc3\xa4", 2, "\xc3\xa4\xc3\xa4\n\xc3\xa4"},
        {"", 80, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wrapped, platform::wrapMessageBoxText(c.text, c.limit)) << c.text << " at " << c.limit;
}

// The longest text the engine shows a player: the hint after a missing effect
// file, with the path of a game folder deep in a player's home.
TEST(MessageBox, TheEffectFileHintKeepsEveryWordInLinesOfEightyCharacters)
{
    const std::string path = "/home/someone/Games/A rather long folder name for the game/version-2.1.4/data/"
                             "shaders/GL2/with/more/and/more/folders/below/it/2d-sprite-alpha-masked.fx";
    const std::string hint =
        "io: Failed to open file " + path +
        "\nThe engine draws with the renderer's effect files (such as 2d-sprite.fx and "
        "2d-sprite-alpha-masked.fx): every game needs them in the folder " +
        path.substr(0, path.find("/GL2")) +
        ", that is the folder that the configuration key shaderPath names with GL2 after it (a copy of the "
        "engine's shaders/GL2 folder)";
    const std::string wrapped = platform::wrapMessageBoxText(hint);
    std::istringstream lines(wrapped);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(withoutBlanks(hint), withoutBlanks(wrapped));
    // Path pieces broken at their separators still read in order.
    std::string joined;
    for (const std::string& word : wordsOf(wrapped))
        joined += word;
    EXPECT_NE(std::string::npos, joined.find(path.substr(path.rfind('/')))) << wrapped;
}
