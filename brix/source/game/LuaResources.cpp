// The "res" functions: argument reading and forwarding to game::Resources.
#include <game/Anchor.h>
#include <game/LuaResources.h>
#include <game/parseAnchor.h>
#include <lua/LuaState.h>
#include <pf/Launcher.h>
#include <platform/ProcessLauncher.h>

#include <lua.h>

namespace game
{

namespace
{

// Reserves stack room for every value before pushing any, and pushes each int as a Lua number;
// callers return the same count as their result count.
void pushNumbers(lua_State* lua, std::initializer_list<int> values)
{
    lua::LuaState::ensureStack(lua, static_cast<int>(values.size()));
    for (int value : values)
        lua_pushnumber(lua, static_cast<lua_Number>(value));
}

// The file (string) and the optional reload flag: only a boolean counts,
// anything else leaves the default false.
bool readFileAndReload(lua::LuaState* state, lang::String& file)
{
    // The file is always taken from index 1; whether a reload happens depends only on index 2.
    state->toString(1, file);
    lua_State* lua = state->getLua();
    return lua_gettop(lua) >= 2 && lua_type(lua, 2) == LUA_TBOOLEAN && lua_toboolean(lua, 2) != 0;
}

// Shared body of the raw create functions: it reads (file, reload), forwards them to the given
// Resources member and returns no Lua results, so the created asset is not handed to the script.
template <class R>
int createAsset(lua::LuaState* state, Resources& resources, R* (Resources::*create)(const lang::String&, bool))
{
    lang::String file;
    bool reload = readFileAndReload(state, file);
    (resources.*create)(file, reload);
    return 0;
}

} // namespace

// Raw methods read the Lua stack themselves and return their result count. The others are
// registered with their typed C++ signatures, either straight on m_resources or through a wrapper
// on this object.
LuaResources::LuaResources(lua::LuaState* state, gr::Context* device) : LuaObject(state), m_resources(device)
{
    Resources* r = &m_resources;
    registerMethod("setPath", r, &Resources::setPath);
    registerRawMethod("createSpriteSheet", this, &LuaResources::createSpriteSheet);
    registerRawMethod("createCompoSpriteSet", this, &LuaResources::createCompoSpriteSet);
    registerRawMethod("createBitmapFont", this, &LuaResources::createBitmapFont);
    registerRawMethod("createSystemFont", this, &LuaResources::createSystemFont);
    registerRawMethod("createTextGroupSet", this, &LuaResources::createTextGroupSet);
    registerMethod("createAudioOutput", this, &LuaResources::createAudioOutput);
    registerMethod("createAudioInput", this, &LuaResources::createAudioInput);
    registerRawMethod("createAudio", this, &LuaResources::createAudio);
    registerMethod("captureSprite", r, &Resources::captureSprite);
    registerMethod("releaseSpriteSheet", r, &Resources::releaseSpriteSheet);
    registerMethod("releaseCompoSpriteSet", r, &Resources::releaseCompoSpriteSet);
    registerMethod("releaseFont", r, &Resources::releaseFont);
    registerMethod("releaseTextGroupSet", r, &Resources::releaseTextGroupSet);
    registerMethod("loadLocale", r, &Resources::loadLocale);
    registerMethod("useLocale", r, &Resources::useLocale);
    registerMethod("useFont", r, &Resources::useFont);
    registerRawMethod("drawSprite", this, &LuaResources::drawSprite);
    // Both names share one handler because Resources::drawSprite dispatches on the index entry's
    // kind.
    registerRawMethod("drawCompoSprite", this, &LuaResources::drawSprite);
    registerRawMethod("drawString", this, &LuaResources::drawString);
    registerMethod("setClipRect", r, &Resources::setClipRect);
    registerMethod("getString", r, &Resources::getString);
    registerRawMethod("playAudio", this, &LuaResources::playAudio);
    registerMethod("stopAudio", r, &Resources::stopAudio);
    registerMethod("stopAllAudio", r, &Resources::stopAllAudio);
    registerRawMethod("isAudioPlaying", this, &LuaResources::isAudioPlaying);
    registerRawMethod("getSpriteBounds", this, &LuaResources::getSpriteBounds);
    registerRawMethod("getSpritePivot", this, &LuaResources::getSpritePivot);
    registerRawMethod("getCompoSpriteBounds", this, &LuaResources::getCompoSpriteBounds);
    registerRawMethod("getCompoSpriteData", this, &LuaResources::getCompoSpriteData);
    registerMethod("getStringWidth", this, &LuaResources::getStringWidth);
    registerMethod("getFontMaxAscending", r, &Resources::getFontMaxAscending);
    registerMethod("getFontMaxDescending", r, &Resources::getFontMaxDescending);
    registerMethod("getFontLeading", r, &Resources::getFontLeading);
    registerMethod("getFontTracking", r, &Resources::getFontTracking);
    registerMethod("getFontHeight", r, &Resources::getFontHeight);
    registerMethod("getLocale", r, &Resources::getLocale);
    registerMethod("startAudioOutput", this, &LuaResources::startAudioOutput);
    registerMethod("stopAudioOutput", r, &Resources::stopAudioOutput);
    registerMethod("startAudioInput", this, &LuaResources::startAudioInput);
    registerMethod("stopAudioInput", r, &Resources::stopAudioInput);
    registerMethod("setMasterVolume", r, &Resources::setMasterVolume);
    registerMethod("setTrackVolume", r, &Resources::setTrackVolume);
    registerMethod("getTrackVolume", r, &Resources::getTrackVolume);
    registerMethod("openURL", this, &LuaResources::openURL);
    // The table is published as the global "res" only after every method is registered.
    state->getGlobals().setTable("res", this);
}

LuaResources::~LuaResources()
{
}

// ---------------------------------------------------------------- argument helpers

int LuaResources::namePosition(lua::LuaState* state)
{
    // With two or more arguments the name is at index 2, otherwise at index 1. For example,
    // (table, "hero") gives 2 and ("hero") gives 1.
    return lua_gettop(state->getLua()) >= 2 ? 2 : 1;
}

// True only when the value at index is this object's own table. Non-tables fail before anything is
// pushed. lua_rawequal compares identity and ignores any __eq metamethod.
bool LuaResources::isThisTable(lua::LuaState* state, int index)
{
    lua_State* lua = state->getLua();
    if (lua_type(lua, index) != LUA_TTABLE)
        return false;
    lua::StackGuard guard(lua);
    lua::LuaState::ensureStack(lua, 1);
    state->pushTable(this);
    return lua_rawequal(lua, index, -1) != 0;
}

// ---------------------------------------------------------------- creating

int LuaResources::createSpriteSheet(lua::LuaState* state)
{
    return createAsset(state, m_resources, &Resources::createSpriteSheet);
}

int LuaResources::createCompoSpriteSet(lua::LuaState* state)
{
    return createAsset(state, m_resources, &Resources::createCompoSpriteSet);
}

int LuaResources::createBitmapFont(lua::LuaState* state)
{
    return createAsset(state, m_resources, &Resources::createBitmapFont);
}

int LuaResources::createSystemFont(lua::LuaState* state)
{
    // System fonts do not exist on this platform; the arguments are still checked.
    lang::String name;
    // Only the argument reading remains; the reload flag is discarded.
    readFileAndReload(state, name);
    return 0;
}

int LuaResources::createTextGroupSet(lua::LuaState* state)
{
    return createAsset(state, m_resources, &Resources::createTextGroupSet);
}

void LuaResources::createAudioOutput(int channels, int bitsPerSample, int samplesPerSecond)
{
    m_resources.createAudioOutput(channels, bitsPerSample, samplesPerSecond);
}

void LuaResources::createAudioInput(int channels, int bitsPerSample, int samplesPerSecond)
{
    m_resources.createAudioInput(channels, bitsPerSample, samplesPerSecond);
}

// Audio is streamed unless a third argument says otherwise. For example, (file, name, false) makes
// Resources::createAudio decode the whole file into memory.
int LuaResources::createAudio(lua::LuaState* state)
{
    lang::String file;
    lang::String name;
    state->toString(1, file);
    state->toString(2, name);
    bool streamed = true;
    if (lua_gettop(state->getLua()) >= 3)
        streamed = state->toBoolean(3);
    m_resources.createAudio(file, name, streamed);
    return 0;
}

// ---------------------------------------------------------------- drawing

int LuaResources::drawSprite(lua::LuaState* state)
{
    lua_State* lua = state->getLua();
    // The argument count is read before any parsing, and it decides which of the optional
    // arguments exist.
    const int top = lua_gettop(lua);
    // res:drawSprite(name, ...) puts the table first; a numeric argument 2
    // otherwise marks res.drawSprite(name, x, y, ...).
    int at = 2;
    // lua_isnumber also accepts numeric strings, so a name given in argument 2 must not look like
    // a number.
    if (!isThisTable(state, 1) && lua_isnumber(lua, 2))
        at = 1;
    lang::String name;
    state->toString(at, name);
    const float x = state->toNumber(at + 1);
    const float y = state->toNumber(at + 2);
    // Anchors start at the pivot. Each optional anchor string goes through parseAnchor into the
    // same vertical and horizontal pair.
    int vertical = ANCHOR_VPIVOT;
    int horizontal = ANCHOR_HPIVOT;
    if (top >= at + 3)
        parseAnchor(state->toString(at + 3), vertical, horizontal);
    if (top >= at + 4)
        parseAnchor(state->toString(at + 4), vertical, horizontal);
    // An unknown name is reported, but the draw is still attempted; Resources::drawSprite does
    // nothing for it.
    if (m_resources.getSpriteEntry(name).kind == Resources::SpriteEntry::KIND_NONE)
        m_unknownSprites.report(name);
    // Scaling needs both width and height. For example, (table, "hero", 10, 20, "top", "left", 32,
    // 32) gives at 2 and top 8, so a 32x32 draw; with only the width given, the sprite is drawn at
    // its own size.
    if (top >= at + 6)
    {
        const float width = state->toNumber(at + 5);
        const float height = state->toNumber(at + 6);
        m_resources.drawSpriteScaled(name, x, y, width, height, vertical, horizontal);
    }
    else
    {
        m_resources.drawSprite(name, x, y, vertical, horizontal);
    }
    return 0;
}

int LuaResources::drawString(lua::LuaState* state)
{
    lang::String setName;
    lang::String id;
    state->toString(1, setName);
    state->toString(2, id);
    const float x = state->toNumber(3);
    const float y = state->toNumber(4);
    // Strings anchor top-left by default, unlike sprites, and their arguments sit at fixed
    // positions with no check for the table. Resources::drawString throws when no font is set.
    int vertical = ANCHOR_TOP;
    int horizontal = ANCHOR_LEFT;
    const int top = lua_gettop(state->getLua());
    if (top >= 5)
        parseAnchor(state->toString(5), vertical, horizontal);
    if (top >= 6)
        parseAnchor(state->toString(6), vertical, horizontal);
    m_resources.drawString(setName, id, x, y, vertical, horizontal);
    return 0;
}

// ---------------------------------------------------------------- sound

int LuaResources::playAudio(lua::LuaState* state)
{
    lang::String name;
    state->toString(1, name);
    const int top = lua_gettop(state->getLua());
    // Missing arguments default to full volume, no loop and track 0.
    const float volume = top >= 2 ? state->toNumber(2) : 1.0f;
    const bool loop = top >= 3 ? state->toBoolean(3) : false;
    const int track = top >= 4 ? toInteger(state->toNumber(4)) : 0;
    // The clip is played before the unknown-name check. For an unknown name Resources::playAudio
    // returns -1, and that value is pushed to the script after the report. Without an audio output
    // this throws.
    const int channel = m_resources.playAudio(name, volume, loop, track);
    if (!m_resources.getAudioClip(name))
        m_unknownClips.report(name);
    pushNumbers(state->getLua(), {channel});
    return 1;
}

int LuaResources::isAudioPlaying(lua::LuaState* state)
{
    lua_State* lua = state->getLua();
    bool playing = false;
    // A number or a numeric string such as "3" asks about channel 3. Any other string, such as
    // "boom", asks about the clip named boom. Any other type gives false.
    const int type = lua_type(lua, 1);
    if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(lua, 1)))
    {
        playing = m_resources.isAudioPlaying(toInteger(static_cast<float>(lua_tonumber(lua, 1))));
    }
    else if (type == LUA_TSTRING)
    {
        lang::String name;
        state->toString(1, name);
        playing = m_resources.isAudioPlaying(name);
    }
    lua::LuaState::ensureStack(lua, 1);
    lua_pushboolean(lua, playing);
    return 1;
}

void LuaResources::startAudioOutput()
{
    m_resources.startAudioOutput();
}

void LuaResources::startAudioInput()
{
    m_resources.startAudioInput();
}

// ---------------------------------------------------------------- sizes

int LuaResources::getSpriteBounds(lua::LuaState* state)
{
    lang::String name;
    state->toString(namePosition(state), name);
    // Unknown names give 0, 0, because Resources::metric returns 0 when no entry is found.
    pushNumbers(state->getLua(), {m_resources.getSpriteWidth(name), m_resources.getSpriteHeight(name)});
    return 2;
}

int LuaResources::getSpritePivot(lua::LuaState* state)
{
    lang::String name;
    state->toString(namePosition(state), name);
    pushNumbers(state->getLua(), {m_resources.getSpritePivotX(name), m_resources.getSpritePivotY(name)});
    return 2;
}

// Gives the bounding rectangle relative to the pivot, as left, top, right, bottom. For example,
// width 40, height 30 and pivot (10, 25) give -10, -25, 30, 5. Plain sprites work too, because the
// metrics handle both kinds.
int LuaResources::getCompoSpriteBounds(lua::LuaState* state)
{
    lang::String name;
    state->toString(namePosition(state), name);
    const int width = m_resources.getSpriteWidth(name);
    const int height = m_resources.getSpriteHeight(name);
    const int pivotX = m_resources.getSpritePivotX(name);
    const int pivotY = m_resources.getSpritePivotY(name);
    pushNumbers(state->getLua(), {-pivotX, -pivotY, width - pivotX, height - pivotY});
    return 4;
}

int LuaResources::getCompoSpriteData(lua::LuaState* state)
{
    lang::String name;
    state->toString(1, name);
    lua_State* lua = state->getLua();
    // A name that is not a composite sprite gives an empty table.
    CompoSprite* compoSprite = m_resources.getCompoSprite(name);
    // An unknown name leaves partCount at 0, so compoSprite is never dereferenced.
    const int partCount = compoSprite ? compoSprite->getParts().size() : 0;
    // Three slots are needed at the same time: the outer table, one inner table and one value.
    lua::LuaState::ensureStack(lua, 3);
    lua_createtable(lua, partCount, 0);
    for (int i = 0; i < partCount; ++i)
    {
        const CompoSprite::Part& part = compoSprite->getParts()[i];
        lua_createtable(lua, 3, 0);
        lua_pushlstring(lua, part.spriteName.c_str(), static_cast<size_t>(part.spriteName.length()));
        // Each part becomes {spriteName, x, y}, and the outer array is 1-based. For example, two
        // parts give {{"a", 0, 0}, {"b", 4, -2}}.
        lua_rawseti(lua, -2, 1);
        lua_pushnumber(lua, static_cast<lua_Number>(part.x));
        lua_rawseti(lua, -2, 2);
        lua_pushnumber(lua, static_cast<lua_Number>(part.y));
        lua_rawseti(lua, -2, 3);
        // Pops the inner table into the outer one, so only the outer table is left as the single
        // result.
        lua_rawseti(lua, -2, i + 1);
    }
    return 1;
}

int LuaResources::getStringWidth(const lang::String& text)
{
    // Measures the whole text from offset 0; this throws through Resources::currentFont when no
    // font is set.
    return m_resources.getStringWidth(text, 0, IFont::WHOLE_TEXT);
}

// ---------------------------------------------------------------- shell

bool LuaResources::openURL(const lang::String& address)
{
    // The shell's answer is not examined: the scripts are always told yes.
    lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
    platform::ProcessLauncher::current().openDocument(address.c_str());
    return true;
}

} // namespace game
