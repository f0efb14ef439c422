// The debug console through the host's entries: the start text, typing with
// backspace and multi-byte characters, ending keys, a missing script table,
// deactivation beside another input, and the console going with its host.
#include "api/DebugConsole.h"
#include "HostFixture.h"

#include "support/DebugCapture.h"

#include <lua/LuaException.h>
#include <pf/TextInput.h>

#include <string>

namespace test
{
namespace
{

// Each test starts from a started host and an empty DebugConsole table in Lua: activation needs
// that table, and the console writes its text into the table's g_debugconsole_text field.
class DebugConsoleTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        start();
        eval("DebugConsole = {}");
    }

    // Reads the text back through Lua, so each check shows what reached the script table, not only
    // what the C++ input holds.
    std::string consoleText() { return eval("return DebugConsole.g_debugconsole_text"); }

    static void type(const std::vector<unsigned>& codes)
    {
        // Characters go to whichever input is current, so after deactivation, or with another
        // input current, they do not reach the console.
        for (unsigned code : codes)
            pf::TextInput::onCharacter(code);
    }
};

TEST_F(DebugConsoleTest, TypingEditsTheStartTextInLua)
{
    struct Case
    {
        const char* what;
        const char* start;
        std::vector<unsigned> typed;
        const char* expected;
    };
    const Case cases[] = {
        {"the start text at once", "> ", {}, "> "},
        {"a, b and backspace", "> ", {'a', 'b', 8}, "> a"},
        {"backspace takes a whole two-byte character", "", {'x', 0xE9, 8}, "x"},
        {"three- and four-byte characters", "", {0x20AC, 0x1F600}, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"backspace on an empty text", "", {8, 8, 'z'}, "z"},
        {"enter ends typing and keeps the text", "", {'o', 'k', 13, 'n', 'o'}, "ok"},
        {"escape too", "cmd", {27, 'q'}, "cmd"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Activating again replaces the previous case's text with the new start text, so no case
        // carries over into the next.
        eval(std::string("activateDebugConsole('") + c.start + "')");
        type(c.typed);
        EXPECT_EQ(c.expected, consoleText());
    }
}

TEST_F(DebugConsoleTest, AMissingTableFailsActivationButNotTyping)
{
    const std::string missing = "Tried to get value DebugConsole from table, but type was NIL instead of TABLE";
    eval("DebugConsole = nil");
    try
    {
        eval("activateDebugConsole('')");
        FAIL() << "activation without the table passed";
    }
    catch (const lua::LuaException& e)
    {
        // find() returning 0 means the message starts with the expected text; whatever the engine
        // adds after it is allowed.
        EXPECT_EQ(0u, std::string(e.getMessage().toString().c_str()).find(missing));
    }

    eval("DebugConsole = {} activateDebugConsole('a')");
    eval("DebugConsole = nil");
    DebugCapture log;
    type({'b'});
    EXPECT_NE(std::string::npos, log.text().find(missing)) << log.text();
    eval("DebugConsole = {}");
    type({'c'});
    // The 'b' typed while the table was missing stays in the console's own text, so the first
    // write to the new table carries all of "abc".
    EXPECT_EQ("abc", consoleText());
}

TEST_F(DebugConsoleTest, DeactivationLeavesAnotherInputCurrent)
{
    eval("activateDebugConsole('x')");
    eval("deactivateDebugConsole()");
    EXPECT_EQ(nullptr, pf::TextInput::getCurrent());
    type({'y'});
    EXPECT_EQ("x", consoleText());

    lang::Ptr<pf::TextInput> other = new pf::TextInput;
    eval("activateDebugConsole('x')");
    // The other input is made current while the console is still active, so deactivation must
    // leave the current input alone when it is not the console's.
    pf::TextInput::setCurrent(other.get());
    eval("deactivateDebugConsole()");
    EXPECT_EQ(other.get(), pf::TextInput::getCurrent());
    pf::TextInput::setCurrent(nullptr);
}

TEST_F(DebugConsoleTest, TheConsoleGoesWithItsHost)
{
    eval("activateDebugConsole('x')");
    ASSERT_EQ(host->getDebugConsole()->getInput(), pf::TextInput::getCurrent());
    // Destroying the app takes the host and its console with it; 'a' typed afterwards must go
    // nowhere rather than to the destroyed console's input.
    app.reset();
    EXPECT_EQ(nullptr, pf::TextInput::getCurrent());
    type({'a'});
}

} // namespace
} // namespace test
