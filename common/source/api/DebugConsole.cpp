// The debug console's text input and its copy of the text in Lua.
#include "DebugConsole.h"

#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/LuaTable.h>

// The input is created here and owned through m_input until the console is destroyed.
DebugConsole::DebugConsole(lua::LuaTable* host) : m_input(new pf::TextInput), m_host(host)
{
}

DebugConsole::~DebugConsole()
{
    // The current input is cleared only when it is this console's own, so an input made current
    // elsewhere is left alone.
    if (pf::TextInput::getCurrent() == m_input.get())
        pf::TextInput::setCurrent(nullptr);
    m_input->setObserver(nullptr);
}

void DebugConsole::activate(const lang::String& text)
{
    pf::TextInput::setCurrent(m_input.get());
    m_input->setText(text);
    // The observer is attached after setText, so that change does not pass through textChanged;
    // the text is copied once, as the input stored it.
    m_input->setObserver(this);
    setLuaText(m_input->getText());
}

void DebugConsole::deactivate()
{
    if (pf::TextInput::getCurrent() == m_input.get())
        pf::TextInput::setCurrent(nullptr);
}

bool DebugConsole::characterTyped(const lang::String&, unsigned)
{
    return true;
}

void DebugConsole::textChanged(const lang::String& text)
{
    try
    {
        setLuaText(text);
    }
    catch (const lang::Throwable& e)
    {
        lang::debugPrint("%s\n", e.getMessage().toString().c_str());
    }
}

void DebugConsole::setLuaText(const lang::String& text)
{
    m_host->getTable("DebugConsole").setString("g_debugconsole_text", text);
}
