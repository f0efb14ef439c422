// The view's entries: the world zoom, bounded below by the scripts'
// "minWorldScale" (1 when they set none), and the simulation scale. Either
// divides or multiplies every drawn position, so a zoom that is not a
// positive number, or a scale that is not finite, is refused where it enters.
#include "GameLua.h"

#include "physics/ArgumentCheck.h"

void GameLua::setWorldScale(float scale)
{
    ArgumentCheck("setWorldScale").above("scale", scale, 0.0f);
    m_view.setWorldScale(scale, isNumber("minWorldScale") ? getNumber("minWorldScale") : 1.0f);
}

void GameLua::setPhysicsSimulationScale(float scale)
{
    ArgumentCheck("setPhysicsSimulationScale").finite("scale", scale);
    m_simulationScale = scale;
}
