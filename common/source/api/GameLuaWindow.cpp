// The entries of the application's window and system calls that do not pass
// their arguments through: the game-on flag is the system's idle permission
// turned round, and the mouse capture gives the scripts no answer.
#include "GameLua.h"

#include <framework/OSInterface.h>

void GameLua::setGameOn(bool on)
{
    getOS().setIdleAllowed(!on);
}

void GameLua::captureMouse(bool on)
{
    getOS().setMouseCapture(on);
}
