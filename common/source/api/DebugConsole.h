// A line of typed text for the scripts' debug console: while the console is
// active every typed character goes into its text input, and every change of
// the text is copied into the Lua table "DebugConsole" as its field
// "g_debugconsole_text", where the scripts read and draw it.
#ifndef COMMON_DEBUGCONSOLE_H
#define COMMON_DEBUGCONSOLE_H

#include <lang/Ptr.h>
#include <lang/String.h>
#include <pf/TextInput.h>
#include <pf/TextInputObserver.h>

namespace lua
{
class LuaTable;
}

class DebugConsole : public pf::TextInputObserver
{
public:
    // host is the script host's table (not owned; it must outlive the console).
    explicit DebugConsole(lua::LuaTable* host);
    // The input stops being current first, so no character reaches a console
    // that is gone.
    ~DebugConsole() override;

    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Makes the input current with text and copies the text to Lua. Throws
    // lua::LuaException when the host has no "DebugConsole" table.
    void activate(const lang::String& text);
    // Ends typing into the console when its input is the current one; any
    // other current input stays. The text stays in Lua.
    void deactivate();

    // Every character is accepted.
    bool characterTyped(const lang::String& text, unsigned code) override;
    // Copies the text to Lua. A missing "DebugConsole" table is logged and
    // typing goes on: a key press has no script to fail into.
    void textChanged(const lang::String& text) override;

    // DebugConsole.g_debugconsole_text = text; throws lua::LuaException when
    // the host has no "DebugConsole" table.
    void setLuaText(const lang::String& text);

    pf::TextInput* getInput() const { return m_input.get(); }

private:
    lang::Ptr<pf::TextInput> m_input;
    lua::LuaTable* m_host;
};

#endif
