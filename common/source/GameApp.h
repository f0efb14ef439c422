// The game's application object: builds the script world (the Lua state and
// the script host), hands the configured paths to the scripts and runs their
// start-up, and each frame hands the host the input gathered since the last
// one, hands the wheel and the touches to the host's view (which owns the
// zoom), brackets the host's frame update in the device's scene and carries
// out what the host asked for.
#ifndef COMMON_GAMEAPP_H
#define COMMON_GAMEAPP_H

#include <framework/App.h>
#include <gr/Shader.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>

#include <memory>

namespace game
{
class LuaResources;
}

class GameLua;

class GameApp : public framework::App
{
public:
    // Runs the game's start-up scripts. context and os are not owned and
    // must outlive the application.
    GameApp(gr::Context* context, framework::OSInterface* os);
    // Releases the script host (which saves the player's settings), then
    // "res", then the Lua state.
    ~GameApp() override;

    void update(float dt, gr::Context* context, int mode) override;
    void keyDown(int key) override;
    void keyUp(int key) override;
    void orientationChanged() override;
    void resolutionChanged() override;
    void mouseMove(int x, int y) override;
    void mouseWheel(int clicks) override;
    void activate(bool active) override;
    bool setAudioActive(bool active) override;

    bool isAudioActive() const { return m_audioActive; }
    // The device's orientation when the application was made.
    int getOrientation() const { return m_orientation; }
    GameLua* getGameLua() const { return m_gameLua.get(); }
    game::LuaResources* getLuaResources() const { return m_luaResources.get(); }
    lua::LuaState* getLuaState() const { return m_luaState.get(); }

private:
    gr::Context* m_context;
    bool m_audioActive;
    int m_orientation;
    // Declared so that destruction, also of a half-built object, releases the
    // host, then the "res" object it uses, then the state both live in.
    lang::Ptr<lua::LuaState> m_luaState;
    std::unique_ptr<game::LuaResources> m_luaResources;
    std::unique_ptr<GameLua> m_gameLua;
    bool m_keyPressedNow[KEY_COUNT];
    bool m_keyReleasedNow[KEY_COUNT];
    lang::Array<lang::Ptr<gr::Shader>> m_effects;

    void loadEffects();
    void resetKeyTables();
    // The frame's touches into the view's pinch.
    void updatePinch();
    // The volume keys move the output's master volume by a tenth and note it
    // in "settings"; without an output they change nothing.
    void applyVolumeKeys(const bool (&pressed)[KEY_COUNT]);
    // Called while e is handled: rethrows it unless the game logic failed;
    // else framework::ReportedFailure, which ends the program without a box.
    void endAfterKnockOn(const lua::MissingFunctionException& e);
    void stepVolume(float step);
};

#endif
