// The game's application object: start-up, the frame update with zoom, pinch,
// the key tables and the volume keys, and the input slots.
#include "GameApp.h"

#include "api/GameLua.h"

#include <audio/common/AudioOutput.h>
#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <framework/ReportedFailure.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <gr/ContextStatistics.h>
#include <gr/SceneScope.h>
#include <io/PathName.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lua/LuaException.h>
#include <math/float2.h>

namespace
{

// loadEffects creates these in this order from the context's shader folder and stops at the first
// failure.
const char* const EFFECTS[] = {"2d-sprite-alpha-masked", "2d-sprite", "2d-sprite-alpha", "2d-vertexcolor-alpha",
                               "2d-vertexcolor"};

} // namespace

GameApp::GameApp(gr::Context* context, framework::OSInterface* os) :
    App(os), m_context(context), m_audioActive(false), m_orientation(0), m_keyPressedNow(), m_keyReleasedNow()
{
    framework::GameConfig& config = framework::gameConfig();
    // The Lua state and the resources come first because GameLua is built on both, and the
    // destructor tears them down in reverse.
    m_luaState = new lua::LuaState;
    m_luaResources.reset(new game::LuaResources(m_luaState.get(), m_context));

    m_orientation = m_context->getOrientation();
    setDataPath(config.dataPath);
    lang::String shaderFolder = config.shaderPath;
    // Any renderer other than OpenGL ES 2.0 gets the GL2 folder.
    shaderFolder += m_context->getRendererType() == gr::Context::RENDERER_OPENGL_ES_2_0 ? "/GLES2" : "/GL2";
    m_context->setShaderPath(getDataFilePath(shaderFolder));

    game::Resources& resources = m_luaResources->getResources();
    resources.setPath(getDataFilePath(""));

    GameLua::Environment environment;
    environment.os = getOS();
    environment.dataPath = config.dataPath;
    environment.gameFolder = getDataFilePath("");
    m_gameLua.reset(new GameLua(m_luaState.get(), environment, &resources, m_context));
    m_gameLua->resetTimer();

    // The scripts receive the configuration, then the star table, before gamelogic.lua runs.
    m_gameLua->setConfiguration(config);
    m_gameLua->loadSideTable("starLimits.lua", "starTable");
    m_gameLua->runScriptFile(getDataFilePath(config.commonScriptPath + "/gamelogic.lua"));

    // The scripts have their copies; only the devices still need the shader folder.
    for (lang::String* path :
         {&config.imagePath, &config.fontPath, &config.audioPath, &config.localizationPath, &config.levelPath,
          &config.scriptPath, &config.commonScriptPath, &config.deviceModel, &config.dataPath})
        *path = "";

    // This runs after the paths are cleared because it reads the shader folder from the context,
    // not from the configuration.
    loadEffects();
    resetKeyTables();

    // The player's stored volume reaches the output only when there is one.
    float volume = m_gameLua->getPlayerVolume();
    if (resources.getAudioOutput())
        resources.setMasterVolume(volume);

    // Audio from another application turns the game's audio switch off at start.
    if (getOS() && getOS()->isOtherAudioPlaying())
        m_gameLua->switchAudioOff();

    try
    {
        m_gameLua->loadStartUpAssets();
    }
    catch (const lua::MissingFunctionException& e)
    {
        // This must run inside the catch, since endAfterKnockOn may rethrow the current exception.
        endAfterKnockOn(e);
    }
}

// The bare throw rethrows the exception being handled, so this may only be called from a catch
// block; outside one, std::terminate is called.
void GameApp::endAfterKnockOn(const lua::MissingFunctionException& e)
{
    // A game logic script that failed (and was shown) leaves its functions
    // undefined: the first one missing says nothing new.
    if (m_gameLua->isScriptsReady())
        throw;
    throw framework::ReportedFailure(
        lang::Format("{0}; the game logic script failed before, so the game ends here", e.getMessage().toString()));
}

GameApp::~GameApp()
{
    framework::gameConfig().dataPath = "";
    // GameLua is reset first because it uses the Lua state and the resources that are reset after
    // it.
    m_gameLua.reset();
    m_luaResources.reset();
    m_luaState.reset();
}

void GameApp::loadEffects()
{
    int type = m_context->getRendererType();
    // Other renderers load no effects.
    if (type != gr::Context::RENDERER_OPENGL_ES_2_0 && type != gr::Context::RENDERER_OPENGL_2_0)
        return;
    for (const char* name : EFFECTS)
    {
        try
        {
            m_effects.add(m_context->createShader(io::PathName(m_context->getShaderPath(), name).toString(), 0));
        }
        catch (const lang::Throwable& e)
        {
            throw GameLua::effectFailure(e, m_context, getDataFilePath(""));
        }
    }
}

void GameApp::resetKeyTables()
{
    for (int i = 0; i < KEY_COUNT; ++i)
    {
        m_keyPressedNow[i] = false;
        m_keyReleasedNow[i] = false;
    }
    // The scripts start from a default FrameInput rather than from leftover state.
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
        // Pressed and released are edges, cleared once copied, so each key event shows in exactly
        // one frame; held comes from the live key state.
        m_keyPressedNow[i] = false;
        m_keyReleasedNow[i] = false;
    }
    input.touches = getTouches();
    input.audioActive = m_audioActive;
    m_gameLua->beginFrame(input);
    // The volume keys act on the same edges the scripts just received.
    applyVolumeKeys(input.pressed);

    // Beginning the scene, clearing and the script update happen only while the scripts update,
    // but capture, present and the requests run every frame.
    if (m_gameLua->isUpdating())
    {
        m_context->beginScene();
        gr::SceneScope scene(m_context);
        m_context->clear(m_gameLua->getClearColour(), true, true, true);
        try
        {
            m_gameLua->update(dt);
        }
        catch (const lua::MissingFunctionException& e)
        {
            endAfterKnockOn(e);
        }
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
    if (requests.quit)
        requestQuit();
    if (requests.activateAudio)
        setAudioActive(true);
}

void GameApp::updatePinch()
{
    const lang::Array<TouchPoint>& touches = getTouches();
    math::float2 points[2];
    // Only the first two touches give points, yet pinch still gets the full count.
    for (int i = 0; i < touches.size() && i < 2; ++i)
        points[i] = math::float2(static_cast<float>(touches[i].x), static_cast<float>(touches[i].y));
    m_gameLua->getView().pinch(points, touches.size());
}

void GameApp::applyVolumeKeys(const bool (&pressed)[KEY_COUNT])
{
    // Up and down in one frame both apply: at 0.95, +0.1 clamps to 1.0 and -0.1 then leaves 0.9.
    if (pressed[KEY_VOLUME_UP] || pressed[KEY_ADD])
        stepVolume(0.1f);
    if (pressed[KEY_VOLUME_DOWN] || pressed[KEY_SUBTRACT])
        stepVolume(-0.1f);
}

void GameApp::stepVolume(float step)
{
    audio::AudioOutput* output = m_luaResources->getResources().getAudioOutput();
    if (!output)
        return;
    float volume = output->getMasterVolume() + step;
    // Clamped to 0..1, so 0.05 with a -0.1 step gives 0.
    volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    output->setMasterVolume(volume);
    // The output and the scripts' player volume are kept equal.
    m_gameLua->setPlayerVolume(volume);
}

void GameApp::keyDown(int key)
{
    // Keys outside 0..KEY_COUNT-1 are ignored.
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
    // Ignored until the script host exists.
    if (m_gameLua)
        m_gameLua->call("resolutionChanged", m_context->getWidth(), m_context->getHeight());
}

void GameApp::mouseMove(int x, int y)
{
    if (!m_gameLua)
        return;
    m_gameLua->pointerMoved(x, y);
}

void GameApp::mouseWheel(int clicks)
{
    if (!m_gameLua)
        return;
    // CONTROL turns the wheel into the scripts' own input only.
    if (!isKeyHeld(KEY_CONTROL))
        m_gameLua->getView().wheel(clicks, isKeyHeld(KEY_SHIFT));
    // The scripts get the clicks whether or not the view used them.
    m_gameLua->wheelTurned(clicks);
}

void GameApp::activate(bool active)
{
    // The base class is told first, then the scripts.
    App::activate(active);
    if (m_gameLua)
        m_gameLua->activate(active);
}

bool GameApp::setAudioActive(bool active)
{
    m_audioActive = active;
    game::Resources& resources = m_luaResources->getResources();
    // Only a switch turned off keeps the output silent here.
    bool enabled = !m_gameLua || m_gameLua->getAudioSwitch() != GameLua::AUDIO_OFF;
    // Deactivation stops both devices regardless of the switch and reports success.
    if (!active)
    {
        if (resources.getAudioInput())
            resources.stopAudioInput();
        if (resources.getAudioOutput())
            resources.stopAudioOutput();
        return true;
    }
    bool result = true;
    // Output starts only when the switch is not off and input starts regardless; the result is
    // that of the output start, and true when none was tried.
    if (enabled && resources.getAudioOutput())
        result = resources.startAudioOutput();
    if (resources.getAudioInput())
        resources.startAudioInput();
    return result;
}
