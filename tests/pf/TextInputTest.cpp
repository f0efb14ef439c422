// Typing into the current text input: appending whole UTF-8 characters,
// backspace, the keys that end input, an observer that refuses characters.
#include <gtest/gtest.h>

#include <pf/TextInput.h>
#include <pf/TextInputObserver.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

// Records what it is told; refuses the characters it is given.
struct RecordingObserver : pf::TextInputObserver
{
    // Every candidate is kept, including refused ones, so tests can see what the input proposed
    // before a refusal.
    std::vector<std::string> candidates;
    std::vector<std::string> changes;
    // Codes the observer refuses; each candidate is still recorded before the check.
    std::vector<unsigned> refused;

    bool characterTyped(const lang::String& candidate, unsigned code) override
    {
        candidates.push_back(candidate.c_str());
        for (unsigned r : refused)
        {
            if (r == code)
                return false;
        }
        return true;
    }
    // One entry per accepted edit, holding the whole new text.
    void textChanged(const lang::String& text) override { changes.push_back(text.c_str()); }
};

// Makes an input current for one test and leaves none current after it.
struct CurrentInput
{
    lang::Ptr<pf::TextInput> input = new pf::TextInput;
    RecordingObserver observer;

    // The start text is set before the observer is attached, so it never shows up in changes;
    // every recorded change comes from typing.
    explicit CurrentInput(const char* start, bool observed = true)
    {
        input->setText(start);
        if (observed)
            input->setObserver(&observer);
        pf::TextInput::setCurrent(input.get());
    }
    // Leaves no input current, so a later test's characters cannot reach this input once it is
    // freed.
    ~CurrentInput() { pf::TextInput::setCurrent(nullptr); }

    // Feeds codes through the static entry point, the same path real key events take, to whatever
    // input is current at that moment.
    void type(const std::vector<unsigned>& codes)
    {
        for (unsigned code : codes)
            pf::TextInput::onCharacter(code);
    }
};

// Backspace, line feed, carriage return and escape as character codes.
const unsigned BS = 8, LF = 10, CR = 13, ESC = 27;

struct TypingCase
{
    const char* name;
    const char* start;
    std::vector<unsigned> codes;
    std::vector<unsigned> refused;
    const char* text;
    std::vector<std::string> changes;
    // Whether the input should still be current after typing; the keys that end input clear it.
    bool stillCurrent;
};

// Makes gtest print a failing case by its name instead of the raw bytes of its fields.
void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Typing : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(Typing, GivesTextChangesAndCurrency)
{
    const TypingCase& c = GetParam();
    CurrentInput current(c.start);
    // Refusals are set after construction but before typing, so they apply to every code in the
    // case.
    current.observer.refused = c.refused;
    current.type(c.codes);
    EXPECT_EQ(c.text, std::string(current.input->getText().c_str()));
    EXPECT_EQ(c.changes, current.observer.changes);
    EXPECT_EQ(c.stillCurrent, pf::TextInput::getCurrent() == current.input.get());
}

// The last argument names each generated test after its case, so failures read as
// Cases/Typing.GivesTextChangesAndCurrency/<name>.
INSTANTIATE_TEST_SUITE_P(
    Cases, Typing,
    ::testing::Values(
        TypingCase{"Ascii", "", {'a', 'b'}, {}, "ab", {"a", "ab"}, true},
        TypingCase{"AppendsToStartText", "go ", {'x'}, {}, "go x", {"go x"}, true},
        TypingCase{"BackspaceRemovesLast", "ab", {BS}, {}, "a", {"a"}, true},
        TypingCase{"BackspaceOnEmptyIsSilent", "", {BS, BS}, {}, "", {}, true},
        TypingCase{"TypeThenBackspace", "s", {'a', 'b', BS}, {}, "sa", {"sa", "sab", "sa"}, true},
        TypingCase{"TwoByteCharacter", "", {0xE9}, {}, "\xC3\xA9", {"\xC3\xA9"}, true},
        TypingCase{"ThreeByteCharacter", "", {0x20AC}, {}, "\xE2\x82\xAC", {"\xE2\x82\xAC"}, true},
        TypingCase{"FourByteCharacter", "", {0x1F600}, {}, "\xF0\x9F\x98\x80", {"\xF0\x9F\x98\x80"}, true},
        TypingCase{"BackspaceRemovesWholeMultiByte", "a", {0x20AC, BS}, {}, "a", {"a\xE2\x82\xAC", "a"}, true},
        TypingCase{"BackspaceRemovesWholeFourByte",
                   "",
                   {0xE9, 0x1F600, BS},
                   {},
                   "\xC3\xA9",
                   {"\xC3\xA9", "\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9"},
                   true},
        TypingCase{"EnterEnds", "ab", {CR, 'c'}, {}, "ab", {}, false},
        TypingCase{"LineFeedEnds", "ab", {LF}, {}, "ab", {}, false},
        TypingCase{"EscapeEnds", "ab", {ESC}, {}, "ab", {}, false},
        TypingCase{"VetoLeavesTextAndIsSilent", "ab", {'x', 'c'}, {'x'}, "abc", {"abc"}, true},
        TypingCase{"VetoedMultiByte", "", {0x20AC}, {0x20AC}, "", {}, true},
        TypingCase{"TabIsText", "", {9}, {}, "\t", {"\t"}, true},
        TypingCase{"NonCharactersDropped", "a", {0, 0xD800, 0xDFFF, 0x110000}, {}, "a", {}, true},
        // A text set from outside may hold broken UTF-8: backspace then
        // takes one byte at a time rather than eating good characters.
        TypingCase{"BackspaceOnBrokenSequence", "\xC3\xA9\xE2\x82", {BS}, {}, "\xC3\xA9\xE2", {"\xC3\xA9\xE2"}, true},
        TypingCase{"BackspaceOnStrayContinuation", "a\x80", {BS}, {}, "a", {"a"}, true},
        // Sequences of the right shape that spell no character go a byte at a
        // time too: an overlong form, a surrogate, a value past U+10FFFF.
        TypingCase{"BackspaceOnOverlongForm", "a\xE0\x80\x80", {BS}, {}, "a\xE0\x80", {"a\xE0\x80"}, true},
        TypingCase{"BackspaceOnSurrogate", "a\xED\xA0\x80", {BS}, {}, "a\xED\xA0", {"a\xED\xA0"}, true},
        TypingCase{
            "BackspaceOnBeyondU10FFFF", "a\xF4\x90\x80\x80", {BS}, {}, "a\xF4\x90\x80", {"a\xF4\x90\x80"}, true}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// The refused code still reaches the observer as a full candidate, and the next candidate is
// "abc", showing the refused character was not kept.
TEST(TextInput, ObserverSeesCandidateWithTheCharacterAppended)
{
    CurrentInput current("ab");
    current.observer.refused = {0x20AC};
    current.type({0x20AC, 'c'});
    EXPECT_EQ((std::vector<std::string>{"ab\xE2\x82\xAC", "abc"}), current.observer.candidates);
    EXPECT_STREQ("abc", current.input->getText().c_str());
}

TEST(TextInput, WithoutObserverCharactersAreTaken)
{
    CurrentInput current("", false);
    // The two-byte character goes with a single backspace, leaving "h", then "i" follows, giving
    // "hi" with no observer to ask.
    current.type({'h', 0xE9, BS, 'i'});
    EXPECT_STREQ("hi", current.input->getText().c_str());
}

TEST(TextInput, CharactersWithNoCurrentInputAreDropped)
{
    lang::Ptr<pf::TextInput> input = new pf::TextInput;
    RecordingObserver observer;
    input->setObserver(&observer);
    // The input exists and has an observer but is not current, so typing reaches neither the text
    // nor the observer.
    pf::TextInput::setCurrent(nullptr);
    pf::TextInput::onCharacter('a');
    pf::TextInput::onCharacter(BS);
    EXPECT_STREQ("", input->getText().c_str());
    EXPECT_TRUE(observer.candidates.empty());
    EXPECT_TRUE(observer.changes.empty());
}

TEST(TextInput, ADestroyedInputStopsBeingCurrent)
{
    {
        lang::Ptr<pf::TextInput> input = new pf::TextInput;
        pf::TextInput::setCurrent(input.get());
    }
    // Destroying the current input clears the current pointer, so a later character finds no input
    // rather than freed memory.
    EXPECT_EQ(nullptr, pf::TextInput::getCurrent());
    pf::TextInput::onCharacter('a'); // must not touch freed memory
}

// An observer that hands the keyboard to another input while being told:
// the next character belongs to the other input.
TEST(TextInput, ObserverMaySwitchTheCurrentInput)
{
    lang::Ptr<pf::TextInput> other = new pf::TextInput;
    struct Switcher : RecordingObserver
    {
        pf::TextInput* next = nullptr;
        void textChanged(const lang::String& text) override
        {
            RecordingObserver::textChanged(text);
            // Switching inside the change notification takes effect for the very next character.
            pf::TextInput::setCurrent(next);
        }
    };
    lang::Ptr<pf::TextInput> first = new pf::TextInput;
    Switcher switcher;
    switcher.next = other.get();
    first->setObserver(&switcher);
    pf::TextInput::setCurrent(first.get());
    pf::TextInput::onCharacter('a');
    EXPECT_EQ(other.get(), pf::TextInput::getCurrent());
    pf::TextInput::onCharacter('b');
    // "a" stayed with the first input; "b" went to the one made current during the first
    // notification.
    EXPECT_STREQ("a", first->getText().c_str());
    EXPECT_STREQ("b", other->getText().c_str());
    // Leaves no input current, so none is left pointing at these inputs once they are freed at the
    // end of the test.
    pf::TextInput::setCurrent(nullptr);
}

} // namespace
