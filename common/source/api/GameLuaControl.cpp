// The script host's control of itself: the analytics stopwatch, the quit
// request, the dynamic asset handler, the language choice, the notification
// callback and the dump of the host table.
#include "GameLua.h"

#include "text/chooseLanguage.h"

#include <game/Resources.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/currentTime.h>
#include <lang/debugPrint.h>
#include <lua/StackGuard.h>
#include <pf/Locale.h>

#include <cstdio>

void GameLua::resetTimer()
{
    lang::debugPrint("resetTimer called\n");
    m_timerStart = lang::currentTimeMillis();
}

void GameLua::logFlurryTimerEvent(const lang::String& event)
{
    int64_t millis = lang::currentTimeMillis() - m_timerStart;
    char seconds[32];
    snprintf(seconds, sizeof seconds, "%i", static_cast<int>((millis + 500) / 1000));
    lang::debugPrint("logFlurryTimerEvent: %s, %ss, (%llims)\n", event.c_str(), seconds,
                     static_cast<long long>(millis));
}

void GameLua::requestExit()
{
    m_requests.quit = true;
}

void GameLua::createDynamicHandler(const lang::String& fieldName)
{
    if (m_dynamicHandler)
        throw lang::Exception(lang::Format("Dynamic asset handler already initialized"));
    m_dynamicHandler.reset(new DynamicHandler(getString("imagePath"), *this, m_resources));
    setTable(fieldName, m_dynamicHandler.get());
}

void GameLua::getCurrentLocale()
{
    static const char* const SET_NAME = "TEXTS_BASIC";
    lang::Array<lang::String> preferred;
    {
        lang::Ptr<pf::Locale> locale = new pf::Locale;
        preferred = locale->getLanguages();
    }
    lang::Array<lang::String> available;
    if (game::TextGroupSet* set = m_resources->getTextGroupSet(SET_NAME))
        available = set->getLanguages();
    const lang::String choice = chooseLanguage(preferred, available);
    // A set without the choice fails here, and the locale stays what it was.
    m_resources->loadLocale(SET_NAME, choice);
    m_resources->useLocale(choice);
}

void GameLua::setNotificationCallback(const lang::String& functionName)
{
    m_notificationCallback = functionName;
}

void GameLua::printGlobals()
{
    lua_State* lua = getState()->getLua();
    lua::StackGuard guard(lua);
    lua::LuaState::ensureStack(lua, 4);
    pushSelf(lua);
    lua_pushnil(lua);
    while (lua_next(lua, -2) != 0)
    {
        if (lua_type(lua, -1) != LUA_TFUNCTION)
        {
            // The key's own type: lua_tostring would turn a number key into a string and derail lua_next.
            if (lua_type(lua, -2) == LUA_TSTRING)
                lang::debugPrint("Name: %s\n", lua_tostring(lua, -2));
            else if (lua_type(lua, -2) == LUA_TNUMBER)
                lang::debugPrint("Number: %f\n", static_cast<double>(lua_tonumber(lua, -2)));
        }
        lua_pop(lua, 1);
    }
}
