// The game's application object: start-up, the frame update with zoom, pinch,
// the key tables and the volume keys, and the input slots.
#include "GameApp.h"

#include "GameLua.h"

#include <audio/common/AudioOutput.h>
#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <gr/ContextStatistics.h>
#include <gr/SceneScope.h>
#include <io/PathName.h>

#include <cmath>

namespace
{

const float MIN_ZOOM = 0.01f;
const float MAX_ZOOM = 100.0f;
const float MIN_NORMAL_FLOAT = 1.1754944e-38f;
const float MAX_FLOAT = 3.4028235e38f;

const int KEY_SHIFT = 34;
const int KEY_CONTROL = 35;

const char* const EFFECTS[] = {"2d-sprite-alpha-masked", "2d-sprite", "2d-sprite-alpha", "2d-vertexcolor-alpha",
                               "2d-vertexcolor"};

float clampZoom(float zoom)
{
    return zoom < MIN_ZOOM ? MIN_ZOOM : zoom > MAX_ZOOM ? MAX_ZOOM : zoom;
}

// A two-finger gesture in progress: one per program, as there is one window.
struct Pinch
{
    bool active = false;
    float startDistance = 0;
    float startZoom = 0;
};

Pinch s_pinch;

float touchDistance(const framework::App::TouchPoint& a, const framework::App::TouchPoint& b)
{
    float dx = static_cast<float>(a.x - b.x);
    float dy = static_cast<float>(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

GameApp::GameApp(gr::Context* context, framework::OSInterface* os) :
    App(os), m_context(context), m_zoom(1.0f), m_zoomUpperBound(MAX_ZOOM), m_zoomStart(1.0f), m_zoomTarget(1.0f),
    m_zoomTime(-1.0f), m_zoomDuration(-1.0f), m_zoomAtLastWheel(1.0f), m_audioActive(false), m_orientation(0),
    m_keyPressedNow(), m_keyReleasedNow()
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
    m_gameLua.reset(new GameLua(m_luaState.get(), this, environment, &resources, m_context));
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

    m_zoomTime = -1.0f;
    m_zoomDuration = -1.0f;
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
    updateZoomAnimation(dt);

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
    if (touches.size() != 2)
    {
        s_pinch.active = false;
        return;
    }
    float distance = touchDistance(touches[0], touches[1]);
    if (!s_pinch.active)
    {
        s_pinch.active = true;
        s_pinch.startDistance = distance;
        s_pinch.startZoom = m_zoom;
    }
    if (s_pinch.startDistance > MIN_NORMAL_FLOAT && s_pinch.startDistance < MAX_FLOAT)
        m_zoom = distance / s_pinch.startDistance * s_pinch.startZoom;
}

void GameApp::updateZoomAnimation(float dt)
{
    if (m_zoomTime <= -1.0f)
        return;
    m_zoomTime += dt;
    float u = m_zoomTime / m_zoomDuration - 1.0f;
    m_zoom = m_zoomStart + (u * u * u + 1.0f) * (m_zoomTarget - m_zoomStart);
    if (m_zoomTime > m_zoomDuration)
    {
        m_zoomTime = -1.0f;
        m_zoom = m_zoomTarget;
    }
    m_zoom = clampZoom(m_zoom);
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
    if (!isKeyHeld(KEY_CONTROL))
    {
        m_zoomAtLastWheel = m_zoom;
        float step = m_zoom < 1.0f ? 0.1f : 0.2f;
        if (isKeyHeld(KEY_SHIFT))
            step *= 0.05f;
        if (m_zoomTime > -1.0f && m_zoom > 0.6f && m_zoom < m_zoomUpperBound)
        {
            step *= 0.5f;
            m_zoomTarget = clampZoom(m_zoomTarget + clicks * step);
            m_zoomStart = m_zoom;
            m_zoomDuration = 1.0f - m_zoomTime;
            m_zoomTime = 0;
        }
        else
        {
            m_zoomTarget = clampZoom(m_zoom + clicks * step);
            m_zoomStart = m_zoom;
            m_zoomTime = 0;
            m_zoomDuration = 0.5f;
        }
    }
    m_wheelClicks += clicks;
    if (m_gameLua)
    {
        m_gameLua->getCursor().setNumber("wheel", static_cast<float>(clicks));
        m_gameLua->getCursor().setBoolean("wheelTriggered", true);
    }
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
