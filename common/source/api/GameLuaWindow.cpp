// The entries of the application's window and system calls that do not pass
// their arguments through: the game-on flag is the system's idle permission
// turned round, the mouse capture gives the scripts no answer, and a client
// size is kept to the display.
#include "GameLua.h"

#include <framework/OSInterface.h>
#include <gr/Context.h>
#include <lang/toInt32.h>

namespace
{

// A side's integer part, no larger than the display's side (when the device
// knows the display): a larger window would not show whole, and every frame
// of it would be drawn for nothing, for seconds on a software renderer.
int windowSide(float side, int displaySide)
{
    const int wanted = lang::clampToInt32(side);
    return displaySide > 0 && wanted > displaySide ? displaySide : wanted;
}

} // namespace

void GameLua::setGameOn(bool on)
{
    getOS().setIdleAllowed(!on);
}

void GameLua::captureMouse(bool on)
{
    getOS().setMouseCapture(on);
}

void GameLua::setResolution(float width, float height)
{
    const int displayWidth = m_context ? m_context->getDesktopWidth() : 0;
    const int displayHeight = m_context ? m_context->getDesktopHeight() : 0;
    getOS().setWindowSize(windowSide(width, displayWidth), windowSide(height, displayHeight));
}
