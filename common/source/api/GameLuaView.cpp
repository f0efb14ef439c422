// The view's entry: the world zoom, bounded below by the scripts'
// "minWorldScale" (1 when they set none).
#include "GameLua.h"

void GameLua::setWorldScale(float scale)
{
    m_view.setWorldScale(scale, isNumber("minWorldScale") ? getNumber("minWorldScale") : 1.0f);
}
