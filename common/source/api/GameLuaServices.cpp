// The script host's platform services, each entry one call of its service
// in services/: local notifications, opening other programs, device
// information and the stubs of achievements, advertisements and the store.
// The other services of the scripts' API (leaderboards, analytics, motion)
// have no provider here; their entries answer as GameLua.h declares.
#include "GameLua.h"

#include "services/AbsentServices.h"
#include "services/Notifications.h"
#include "services/OSServices.h"

lua::LuaTable GameLua::iapGetItemAt(int)
{
    return lua::LuaTable(getState());
}
