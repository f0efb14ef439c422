// The game world's drawing entry: the scene renderer's passes over the
// physics scene's bodies.
#include "GameLua.h"

#include "physics/PhysicsScene.h"
#include "scene/SceneRenderer.h"

void GameLua::drawGameNative()
{
    m_renderer->drawGame(m_scene->getBodies());
}
