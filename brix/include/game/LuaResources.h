// The scripts' face of the asset registry: a Lua object holding one
// game::Resources, registered as the global "res" with 45 functions.
#ifndef GAME_LUARESOURCES_H
#define GAME_LUARESOURCES_H

#include <game/Resources.h>
#include <lang/ReportOnce.h>
#include <lua/LuaObject.h>

namespace gr
{
class Context;
}

namespace lua
{
class LuaState;
}

namespace game
{

// Functions are called with the dot form (res.getLocale()); "drawSprite",
// "drawCompoSprite", "getSpriteBounds", "getSpritePivot" and
// "getCompoSpriteBounds" also take the colon form. Arguments are type-tested
// exactly; a wrong type fails the call with the type error, and the
// registry's own failures and "Invalid anchor: {0}" reach the script as
// errors of the call. Anchor names: "TOP", "VCENTER", "BOTTOM", "BASELINE",
// "VPIVOT", "LEFT", "HCENTER", "RIGHT", "HPIVOT". A sprite or clip name that
// nothing registered makes "drawSprite" or "playAudio" do nothing; the first
// call with each such name logs one line saying so.
class LuaResources : public lua::LuaObject
{
public:
    // Registers the functions, then sets the global "res"; the object is not
    // reachable from Lua before that last step.
    LuaResources(lua::LuaState* state, gr::Context* device);
    ~LuaResources() override;

    Resources& getResources() { return m_resources; }

private:
    Resources m_resources;
    // Names the scripts drew or played that nothing holds, each logged once.
    lang::ReportOnce m_unknownSprites{
        "No sprite sheet or composite sprite set holds a sprite named \"{0}\": res.drawSprite draws nothing for it"};
    lang::ReportOnce m_unknownClips{"No audio clip is named \"{0}\": res.playAudio plays nothing for it"};

    int createSpriteSheet(lua::LuaState* state);
    int createCompoSpriteSet(lua::LuaState* state);
    int createBitmapFont(lua::LuaState* state);
    int createSystemFont(lua::LuaState* state);
    int createTextGroupSet(lua::LuaState* state);
    int createAudio(lua::LuaState* state);
    int drawSprite(lua::LuaState* state);
    int drawString(lua::LuaState* state);
    int playAudio(lua::LuaState* state);
    int isAudioPlaying(lua::LuaState* state);
    int getSpriteBounds(lua::LuaState* state);
    int getSpritePivot(lua::LuaState* state);
    int getCompoSpriteBounds(lua::LuaState* state);
    int getCompoSpriteData(lua::LuaState* state);

    void createAudioOutput(int channels, int bitsPerSample, int samplesPerSecond);
    void createAudioInput(int channels, int bitsPerSample, int samplesPerSecond);
    int getStringWidth(const lang::String& text);
    void startAudioOutput();
    void startAudioInput();
    bool openURL(const lang::String& address);

    // The position of the name: 2 in the colon form (two or more arguments), else 1.
    static int namePosition(lua::LuaState* state);
    bool isThisTable(lua::LuaState* state, int index);
};

} // namespace game

#endif
