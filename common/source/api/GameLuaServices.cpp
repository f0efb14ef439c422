// The platform services' entries that are more than one of their members:
// the store's item (a Lua table), the video (resolved, not played) and the
// installed-games list handed to the scripts. The rest of services/ is bound
// straight to its members (GameLuaApi.cpp).
#include "GameLua.h"

#include "services/InstalledGames.h"
#include "services/OSServices.h"

lua::LuaTable GameLua::iapGetItemAt(int)
{
    return lua::LuaTable(getState());
}

void GameLua::playVideo(const lang::String& file)
{
    // Resolved as the scripts expect; there is no video player on this platform.
    m_osServices->dataFilePath(file);
}

void GameLua::checkInstalledAppsOffline(const lang::String& text)
{
    call("setInstalledAppsOffline", m_installedGames->parse(text));
}
