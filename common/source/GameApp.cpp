// The game's application object: start-up, the frame update with zoom, pinch,
// the key tables and the volume keys, and the input slots.
#include "GameApp.h"

#include "api/GameLua.h"

#include <audio/common/AudioOutput.h>
#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <gr/ContextStatistics.h>
#include <gr/SceneScope.h>
#include <io/PathName.h>
#include <math/float2.h>

namespace
{

const int KEY_SHIFT = 34;
const int KEY_CONTROL = 35;

const char* const EFFECTS[] = {"2d-sprite-alpha-masked", "2d-sprite", "2d-sprite-alpha", "2d-vertexcolor-alpha",
                               "2d-vertexcolor"};

} // namespace

GameApp::GameApp(gr::Context* context, framework::OSInterface* os) :
    App(os), m_context(context), m_audioActive(false), m_orientation(0), m_keyPressedNow(), m_keyReleasedNow()
{
    framework::GameConfig& config = framework::gameConfig();
    m_luaState = new lua::LuaState;
    m_luaResources.reset(new game::LuaResources(m_luaState.get(), m_context));

    m_orientation = m_context->getOrientation();
    setDataPath(config.dataPath);
    lang::String shaderFolder = config.shaderPath;
    shaderFolder += m_context->getRendererType() == gr::Context::RENDERER_OPENGL_ES_2_0 ? "/GLES2" : "/GL2";
    m_context->setShaderPath(getDataFilePath(shaderFolder));

    game::Resources& resources = m_luaResources->getResources();
    resources.setPath(getDataFilePath(""));

    GameLua::Environment environment;
    environment.os = getOS();
    environment.dataPath = config.dataPath;
    m_gameLua.reset(new GameLua(m_luaState.get(), environment, &resources, m_context));
    m_gameLua->resetTimer();

    passConfiguration();
    m_gameLua->loadLuaFile(config.scriptPath + "/starLimits.lua", "starTable");
    m_gameLua->runScriptFile(getDataFilePath(config.commonScriptPath + "/gamelogic.lua"));

    // The scripts have their copies; only the devices still need the shader folder.
    for (lang::String* path :
         {&config.imagePath, &config.fontPath, &config.audioPath, &config.localizationPath, &config.levelPath,
          &config.scriptPath, &config.commonScriptPath, &config.deviceModel, &config.dataPath})
        *path = "";

    loadEffects();
    resetKeyTables();

    float volume = 1.0f;
    if (m_gameLua->isTable("settings") && m_gameLua->getTable("settings").isNumber("volume"))
        volume = m_gameLua->getTable("settings").getNumber("volume");
    if (resources.getAudioOutput())
        resources.setMasterVolume(volume);

    if (getOS() && getOS()->isOtherAudioPlaying() && m_gameLua->isTable("settings"))
        m_gameLua->getTable("settings").setBoolean("audioEnabled", false);

    m_gameLua->loadStartUpAssets();
}

GameApp::~GameApp()
{
    framework::gameConfig().dataPath = "";
    m_gameLua.reset();
    m_luaResources.reset();
    m_luaState.reset();
}

void GameApp::passConfiguration()
{
    const framework::GameConfig& config = framework::gameConfig();
    m_gameLua->setString("imagePath", config.imagePath);
    m_gameLua->setString("fontPath", config.fontPath);
    m_gameLua->setString("audioPath", config.audioPath);
    m_gameLua->setString("localizationPath", config.localizationPath);
    m_gameLua->setString("levelPath", config.levelPath);
    m_gameLua->setString("scriptPath", config.scriptPath);
    m_gameLua->setString("commonScriptPath", config.commonScriptPath);
    m_gameLua->setString("deviceModel", config.deviceModel);
    m_gameLua->setBoolean("isLiteVersion", config.isLiteVersion);
    m_gameLua->setBoolean("isHDVersion", config.isHDVersion);
    m_gameLua->setBoolean("isBetaVersion", config.isBetaVersion);
}

void GameApp::loadEffects()
{
    int type = m_context->getRendererType();
    if (type != gr::Context::RENDERER_OPENGL_ES_2_0 && type != gr::Context::RENDERER_OPENGL_2_0)
        return;
    for (const char* name : EFFECTS)
        m_effects.add(m_context->createShader(io::PathName(m_context->getShaderPath(), name).toString(), 0));
}

void GameApp::resetKeyTables()
{
    for (int i = 0; i < KEY_COUNT; ++i)
    {
        m_keyPressedNow[i] = false;
        m_keyReleasedNow[i] = false;
    }
    m_gameLua->beginFrame(GameLua::FrameInput());
}

void GameApp::update(float dt, gr::Context*, int)
{
    updatePinch();
    m_gameLua->getView().animateZoom(dt);

    GameLua::FrameInput input;
    for (int i = 0; i < KEY_COUNT; ++i)
    {
        input.pressed[i] = m_keyPressedNow[i];
        input.released[i] = m_keyReleasedNow[i];
        input.held[i] = isKeyHeld(i);
        m_keyPressedNow[i] = false;
        m_keyReleasedNow[i] = false;
    }
    input.touches = getTouches();
    input.wheelClicks = m_wheelClicks;
    m_wheelClicks = 0;
    input.audioActive = m_audioActive;
    m_gameLua->beginFrame(input);
    applyVolumeKeys();

    if (m_gameLua->isUpdating())
    {
        m_context->beginScene();
        gr::SceneScope scene(m_context);
        m_context->clear(m_gameLua->getClearColour(), true, true, true);
        m_gameLua->update(dt);
    }
    GameLua::FrameRequests requests = m_gameLua->takeRequests();
    // The frame is read before it is shown: after a swap the back buffer's
    // content is undefined on drivers that exchange the buffers.
    if (requests.capture)
        m_context->captureScreen(requests.captureFileName);
    m_context->present();
    // The device's counts tell what one frame made.
    if (gr::ContextStatistics* statistics = gr::ContextStatistics::of(m_context))
        statistics->reset();
    m_gameLua->getCursor().setBoolean("wheelTriggered", false);
    if (requests.quit)
        requestQuit();
    if (requests.activateAudio)
        setAudioActive(true);
}

void GameApp::updatePinch()
{
    const lang::Array<TouchPoint>& touches = getTouches();
    math::float2 points[2];
    for (int i = 0; i < touches.size() && i < 2; ++i)
        points[i] = math::float2(static_cast<float>(touches[i].x), static_cast<float>(touches[i].y));
    m_gameLua->getView().pinch(points, touches.size());
}

void GameApp::applyVolumeKeys()
{
    lua::LuaTable& pressed = m_gameLua->getKeyPressed();
    if (pressed.getBoolean("VOLUME_UP") || pressed.getBoolean("ADD"))
        stepVolume(0.1f);
    if (pressed.getBoolean("VOLUME_DOWN") || pressed.getBoolean("SUBTRACT"))
        stepVolume(-0.1f);
}

void GameApp::stepVolume(float step)
{
    audio::AudioOutput* output = m_luaResources->getResources().getAudioOutput();
    if (!output)
        return;
    float volume = output->getMasterVolume() + step;
    volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    output->setMasterVolume(volume);
    m_gameLua->getTable("settings").setNumber("volume", volume);
}

void GameApp::keyDown(int key)
{
    if (key >= 0 && key < KEY_COUNT)
        m_keyPressedNow[key] = true;
}

void GameApp::keyUp(int key)
{
    if (key >= 0 && key < KEY_COUNT)
        m_keyReleasedNow[key] = true;
}

void GameApp::orientationChanged()
{
}

void GameApp::resolutionChanged()
{
    if (m_gameLua)
        m_gameLua->call("resolutionChanged", m_context->getWidth(), m_context->getHeight());
}

void GameApp::mouseMove(int x, int y)
{
    if (!m_gameLua)
        return;
    m_gameLua->getCursor().setNumber("x", static_cast<float>(x));
    m_gameLua->getCursor().setNumber("y", static_cast<float>(y));
}

void GameApp::mouseWheel(int clicks)
{
    if (!m_gameLua)
        return;
    // CONTROL turns the wheel into the scripts' own input only.
    if (!isKeyHeld(KEY_CONTROL))
        m_gameLua->getView().wheel(clicks, isKeyHeld(KEY_SHIFT));
    m_wheelClicks += clicks;
    m_gameLua->getCursor().setNumber("wheel", static_cast<float>(clicks));
    m_gameLua->getCursor().setBoolean("wheelTriggered", true);
}

void GameApp::activate(bool active)
{
    App::activate(active);
    if (m_gameLua)
        m_gameLua->activate(active);
}

bool GameApp::setAudioActive(bool active)
{
    m_audioActive = active;
    game::Resources& resources = m_luaResources->getResources();
    bool enabled = true;
    if (m_gameLua && m_gameLua->isTable("settings"))
    {
        lua::LuaTable settings = m_gameLua->getTable("settings");
        enabled = !settings.isBoolean("audioEnabled") || settings.getBoolean("audioEnabled");
    }
    if (!active)
    {
        if (resources.getAudioInput())
            resources.stopAudioInput();
        if (resources.getAudioOutput())
            resources.stopAudioOutput();
        return true;
    }
    bool result = true;
    if (enabled && resources.getAudioOutput())
        result = resources.startAudioOutput();
    if (resources.getAudioInput())
        resources.startAudioInput();
    return result;
}
