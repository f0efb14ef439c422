// The script host's platform services, each entry one call of its service
// in services/: local notifications, opening other programs, device
// information and the stubs of achievements, advertisements and the store.
// The other services of the scripts' API (leaderboards, analytics, motion)
// have no provider here; their entries answer as GameLua.h declares.
#include "GameLua.h"

#include "services/AbsentServices.h"
#include "services/Notifications.h"
#include "services/OSServices.h"

bool GameLua::addNotificationAfter(const lang::String& id, float seconds, const lang::String& text)
{
    return m_notifications->add(id, seconds, text);
}

bool GameLua::removeNotification(const lang::String& id)
{
    return m_notifications->remove(id);
}

void GameLua::removeAllNotifications()
{
    m_notifications->removeAll();
}

bool GameLua::openProgram(const lang::String& path)
{
    return m_osServices->openProgram(path);
}

bool GameLua::canOpenProgram(const lang::String& path)
{
    return m_osServices->canOpenProgram(path);
}

lang::String GameLua::getOSName()
{
    return m_osServices->osName();
}

lang::String GameLua::getOSVersion()
{
    return m_osServices->osVersion();
}

lang::String GameLua::getModel()
{
    return m_osServices->model();
}

void GameLua::unlockAchievement(const lang::String& id, const lang::String& text)
{
    m_absentServices->unlockAchievement(id, text);
}

void GameLua::checkMainMenuAd(const lang::String& text)
{
    m_absentServices->checkMainMenuAd(text);
}

int GameLua::iapGetItemCount()
{
    return m_absentServices->storeItemCount();
}

lua::LuaTable GameLua::iapGetItemAt(int)
{
    return lua::LuaTable(getState());
}
