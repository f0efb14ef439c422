// The script host's platform services: local notifications, opening other
// programs and device information. The other services of the scripts' API
// (leaderboards, advertisements, purchases, analytics, motion) have no
// provider here; their entries answer as GameLua.h declares.
#include "GameLua.h"

#include "GameApp.h"

#include <lang/debugPrint.h>
#include <pf/DeviceInfo.h>
#include <pf/Launcher.h>
#include <platform/ProcessLauncher.h>

bool GameLua::addNotificationAfter(const lang::String& id, float seconds, const lang::String& text)
{
    return m_localNotifications->addNotificationAfter(id, seconds, text);
}

bool GameLua::removeNotification(const lang::String& id)
{
    return m_localNotifications->removeNotification(id);
}

void GameLua::removeAllNotifications()
{
    m_localNotifications->removeAllNotifications();
}

bool GameLua::openProgram(const lang::String& path)
{
    // The desktop's answer is not examined: the scripts are always told yes.
    lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
    platform::ProcessLauncher::current().openDocument(path.c_str());
    return true;
}

bool GameLua::canOpenProgram(const lang::String&)
{
    lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
    return false;
}

lang::String GameLua::getOSName()
{
    lang::Ptr<pf::DeviceInfo> device = new pf::DeviceInfo;
    return device->getOSName();
}

lang::String GameLua::getOSVersion()
{
    lang::Ptr<pf::DeviceInfo> device = new pf::DeviceInfo;
    return device->getOSVersion();
}

lang::String GameLua::getModel()
{
    lang::Ptr<pf::DeviceInfo> device = new pf::DeviceInfo;
    return device->getModel();
}

void GameLua::unlockAchievement(const lang::String& id, const lang::String& text)
{
    lang::debugPrint("Unlocking achievement %s %s\n", id.c_str(), text.c_str());
}

void GameLua::checkMainMenuAd(const lang::String&)
{
    lang::debugPrint("Native: checkMainMenuAd() not implemented\n");
}

lua::LuaTable GameLua::iapGetItemAt(int)
{
    return lua::LuaTable(getState());
}
