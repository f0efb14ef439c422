// The scripts' "res": every function name, results and recorded draws of
// script calls, the dot and colon forms of the sprite functions, anchors,
// argument type errors, the registry's failures as seen through pcall, and
// sound on the dummy driver.
#include "AssetFixtures.h"
#include "support/DebugCapture.h"
#include "support/RecordingContext.h"
#include "support/RecordingLauncher.h"

#include <audio/common/AudioClip.h>
#include <game/LuaResources.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Ptr.h>
#include <lua/LuaState.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Each test or case builds its own Script, so the sheets, composite set and font loaded here start
// fresh; members are destroyed in reverse order, so res goes before device and state.
struct Script
{
    lang::Ptr<lua::LuaState> state = new lua::LuaState;
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    // A Lua object is owned directly; it goes before the state.
    std::unique_ptr<LuaResources> res{new LuaResources(state.get(), device.get())};

    Script()
    {
        // The path must be set before the create calls below, which name their files relative to
        // the asset folder.
        res->getResources().setPath(assetFolder().c_str());
        // useFont makes the font just loaded current, and getStringWidth and the getFont calls in
        // Results measure with it, 19 for "Ag".
        run("res.createSpriteSheet('sheets/menu.spr') res.createSpriteSheet('sheets/digits.spr')"
            "res.createSpriteSheet('sheets/parts.spr') res.createCompoSpriteSet('comps/hud.comp')"
            "res.createBitmapFont('fonts/font.fnt') res.useFont('font')");
    }

    void run(const std::string& source)
    {
        io::ByteArrayInputStream in(source.data(), static_cast<int>(source.size()));
        state->runChunk(nullptr, &in, static_cast<int>(source.size()), "=test");
    }

    // The error text of a call made under pcall, "" when it succeeds.
    std::string pcallError(const std::string& call)
    {
        // In Lua '' counts as true, so ok and '' or tostring(message) gives '' on success instead
        // of falling through to the message; the result comes back through the global failure.
        run("local ok, message = pcall(function() " + call + " end) failure = ok and '' or tostring(message)");
        return toStd(state->getGlobals().getString("failure"));
    }

    // The values a chunk returns, as text, joined by commas.
    std::string results(const std::string& expression)
    {
        // The table constructor keeps every value a multi-value call returns; a call that returns
        // nothing, such as createSystemFont, leaves the table empty and joined is then "".
        run("local t = {" + expression +
            "} local out = {} for i = 1, #t do out[i] = tostring(t[i]) end "
            "joined = table.concat(out, ',')");
        return toStd(state->getGlobals().getString("joined"));
    }

    std::vector<float> lastDraw() const
    {
        const std::vector<test::DrawCall> draws = device->imageDraws();
        // No image draw at all gives an empty vector, which the cases use to say that nothing was
        // drawn.
        if (draws.empty())
            return {};
        const test::DrawCall& call = draws.back();
        return {call.x, call.y, call.width, call.height};
    }
};

// RegistersEveryFunctionInTheGlobalRes compares the length of this list, 45, with the number of
// function values in res, so a function added to res must be named here too.
const char* const NAMES[] = {
    "setPath",
    "createSpriteSheet",
    "createCompoSpriteSet",
    "createBitmapFont",
    "createSystemFont",
    "createTextGroupSet",
    "createAudioOutput",
    "createAudioInput",
    "createAudio",
    "captureSprite",
    "releaseSpriteSheet",
    "releaseCompoSpriteSet",
    "releaseFont",
    "releaseTextGroupSet",
    "loadLocale",
    "useLocale",
    "useFont",
    "drawSprite",
    "drawCompoSprite",
    "drawString",
    "setClipRect",
    "getString",
    "playAudio",
    "stopAudio",
    "stopAllAudio",
    "isAudioPlaying",
    "getSpriteBounds",
    "getSpritePivot",
    "getCompoSpriteBounds",
    "getCompoSpriteData",
    "getStringWidth",
    "getFontMaxAscending",
    "getFontMaxDescending",
    "getFontLeading",
    "getFontTracking",
    "getFontHeight",
    "getLocale",
    "startAudioOutput",
    "stopAudioOutput",
    "startAudioInput",
    "stopAudioInput",
    "setMasterVolume",
    "setTrackVolume",
    "getTrackVolume",
    "openURL",
};

} // namespace

TEST(LuaResources, RegistersEveryFunctionInTheGlobalRes)
{
    Script s;
    int functions = 0;
    for (const char* name : NAMES)
    {
        EXPECT_EQ(s.results(std::string("type(res.") + name + ")"), "function") << name;
        ++functions;
    }
    EXPECT_EQ(s.results("(function() local n = 0 for k, v in pairs(res) do if type(v) == 'function' then n = n + 1 "
                        "end end return n end)()"),
              std::to_string(functions));
}

TEST(LuaResources, DrawSpriteFormsAndAnchors)
{
    // Without anchors the pivot lands on the point: button at (100, 50) goes to (100 - 3, 50 - 7)
    // = (97, 43); BOTTOM alone moves y to 50 - 10 = 40 and keeps the pivot x, and the two anchor
    // names may come in either order.
    struct Case
    {
        const char* call;
        std::vector<float> draw; // x, y, width, height of the image draw
    };
    // "button" is 20 x 10 with pivot (3, 7); "5" is 8 x 6 with pivot (2, 2).
    const Case cases[] = {
        {"res.drawSprite('button', 100, 50)", {97, 43, 20, 10}},
        {"res:drawSprite('button', 100, 50)", {97, 43, 20, 10}},
        {"res:drawSprite('button', 100, 50, 'LEFT', 'TOP')", {100, 50, 20, 10}},
        {"res.drawSprite('button', 100, 50, 'TOP', 'LEFT')", {100, 50, 20, 10}},
        {"res.drawSprite('button', 100, 50, '', '')", {97, 43, 20, 10}},
        {"res.drawSprite('button', 100, 50, 'BOTTOM')", {97, 40, 20, 10}},
        {"res.drawSprite('button', 100, 50, 'LEFT', 'TOP', 40, 20)", {100, 50, 40, 20}},
        {"res:drawSprite('button', 100, 50, 'RIGHT', 'TOP', 40, 20)", {80, 50, 40, 20}},
        {"res.drawSprite('button', 100, 50, 'LEFT', 'TOP', 40)", {100, 50, 20, 10}},
        {"res.drawCompoSprite('button', 100, 50)", {97, 43, 20, 10}},
        {"res.drawSprite('5', 10, 10)", {8, 8, 8, 6}},
        {"res:drawSprite('5', 10, 10)", {8, 8, 8, 6}},
        {"res.drawCompoSprite('combo', 100, 100, 'TOP', 'LEFT')", {110, 100, 20, 10}},
        {"res:drawCompoSprite('combo', 100, 100, 'TOP', 'LEFT', 1, 1)", {110, 100, 20, 10}},
        {"res.drawSprite('unknown', 100, 50)", {}},
    };
    // With a width and height the draw is stretched to them, yet RIGHT still subtracts the
    // sprite's own width, 100 - 20 = 80; a width without a height is ignored, and the last combo
    // draw is part b at (110, 100).
    for (const Case& c : cases)
    {
        Script s;
        // An unknown name is no error: pcall succeeds and nothing is drawn.
        EXPECT_EQ(s.pcallError(c.call), "") << c.call;
        EXPECT_EQ(s.lastDraw(), c.draw) << c.call;
    }
}

TEST(LuaResources, DrawSpriteArgumentErrors)
{
    // Stack positions count from the first argument and the colon form passes res as argument 1,
    // so in res:drawSprite('button', 100) the missing y is position 4, while the dot form's 7
    // after 'LEFT' is position 5; 'top' is refused because anchor names are matched case by case.
    const std::pair<const char*, const char*> cases[] = {
        {"res.drawSprite('button', 100, 50, 'MIDDLE')", "Invalid anchor: MIDDLE"},
        {"res.drawSprite('button', 100, 50, 'top')", "Invalid anchor: top"},
        {"res.drawSprite('button', 100, 50, 'LEFT', 7)", "drawSprite: Excepted type STRING at stack position 5"},
        {"res:drawSprite('button', 100)", "drawSprite: Excepted type NUMBER at stack position 4"},
        {"res.drawSprite(7, 100, 50)", "drawSprite: Excepted type STRING at stack position 1"},
        {"res.drawString('none', 'Ag', 0)", "drawString: Excepted type NUMBER at stack position 4"},
        {"res.drawString('none', 'Ag', 0, 0, 'SIDEWAYS')", "Invalid anchor: SIDEWAYS"},
        {"res.getCompoSpriteData(5)", "getCompoSpriteData: Excepted type STRING at stack position 1"},
        {"res.setClipRect('a', 1, 2, 3)", "setClipRect: Excepted type NUMBER at stack position 1"},
        {"res.createSpriteSheet(5)", "createSpriteSheet: Excepted type STRING at stack position 1"},
        {"res.createAudio('a.wav', 'a', 'no')", "createAudio: Excepted type BOOLEAN at stack position 3"},
        {"res.createAudio('a.wav', 'a')", "Trying to create audio but no audio output has been created"},
        {"res.playAudio('a')", "Trying to play audio clip but no audio output has been created"},
        {"res.getString('texts', 'x') res.createTextGroupSet('texts/lang.dat') res.getString('lang', 'hello')",
         "Trying to get TextGroup for language which is not loaded. Language: \"en_EN\""},
    };
    for (const auto& c : cases)
    {
        Script s;
        const std::string error = s.pcallError(c.first);
        // Only the start of each message is compared, so text after it may vary.
        EXPECT_EQ(error.substr(0, std::string(c.second).size()), c.second) << c.first << " gave " << error;
        EXPECT_TRUE(s.device->imageDraws().empty()) << c.first;
    }
}

TEST(LuaResources, DrawStringDefaultsToTopLeft)
{
    // The last draw is the glyph g: top-left puts the text's baseline 10 below y 0, so g (baseline
    // 8) sits at (11, 2); with BASELINE and RIGHT the 19-wide text ends at x 100, so g starts at
    // 100 - 8 = 92 with its top 8 above y 0.
    const std::pair<const char*, std::vector<float>> cases[] = {
        {"res.drawString('none', 'Ag', 0, 0)", {11, 2, 8, 14}},
        {"res.drawString('none', 'Ag', 100, 0, 'BASELINE', 'RIGHT')", {92, -8, 8, 14}},
    };
    for (const auto& c : cases)
    {
        Script s;
        EXPECT_EQ(s.pcallError(c.first), "") << c.first;
        EXPECT_EQ(s.device->imageDraws().size(), 2u) << c.first;
        EXPECT_EQ(s.lastDraw(), c.second) << c.first;
    }
}

TEST(LuaResources, Results)
{
    // The launcher records the URLs openURL passes on; it lives across every case and is checked
    // once after the loop.
    test::RecordingLauncher launcher;
    // Compo bounds of a plain sprite are left, top, right and bottom about its pivot: wide, 40 x
    // 20 with pivot (10, 5), gives -10, -5, 30, 15; a plain sprite has no parts, and an unknown
    // name gives zeros.
    const std::pair<const char*, const char*> cases[] = {
        {"res.getCompoSpriteBounds('wide')", "-10,-5,30,15"},
        {"res:getCompoSpriteBounds('wide')", "-10,-5,30,15"},
        {"res.getCompoSpriteBounds('combo')", "-5,-5,25,5"},
        {"res.getCompoSpriteBounds('unknown')", "0,0,0,0"},
        {"res.getSpriteBounds('button')", "20,10"},
        {"res:getSpritePivot('button')", "3,7"},
        {"res.getSpriteBounds('combo')", "30,10"},
        {"res.getSpritePivot('unknown')", "0,0"},
        {"(function() local d = res.getCompoSpriteData('combo') return #d, d[1][1], d[1][2], d[1][3], d[2][1], "
         "d[2][2], d[2][3] end)()",
         "2,cparta,0,0,cpartb,5,-5"},
        {"#res.getCompoSpriteData('button')", "0"},
        {"res.getStringWidth('Ag')", "19"},
        {"res.getStringWidth('AgA')", "30"},
        {"res.getFontMaxAscending(), res.getFontMaxDescending(), res.getFontLeading(), res.getFontTracking(), "
         "res.getFontHeight()",
         "10,6,2,1,16"},
        {"res.getLocale()", "en_EN"},
        {"(function() res.useLocale('hu_HU') return res.getLocale() end)()", "hu_HU"},
        {"res.getString('nothing', 'some id')", "some id"},
        {"(function() res.createTextGroupSet('texts/lang.dat') res.loadLocale('lang', 'en_EN') "
         "return res.getString('lang', 'bye') end)()",
         "Bye"},
        {"res.isAudioPlaying({}), res.isAudioPlaying(3), res.isAudioPlaying('3'), res.isAudioPlaying('clip')",
         "false,false,false,false"},
        {"res.getTrackVolume(0)", "0"},
        {"res.openURL('http://localhost/page')", "true"},
        {"res.createSystemFont('Arial', true)", ""},
    };
    // The font height 16 is ascending 10 plus descending 6, "AgA" measures 10 + 8 + 10 plus two
    // tracking gaps of 1, and getString hands back the id itself when the group is unknown.
    for (const auto& c : cases)
    {
        Script s;
        EXPECT_EQ(s.results(c.first), c.second) << c.first;
    }
    EXPECT_EQ(launcher.opened(), std::vector<std::string>({"http://localhost/page"}));
}

TEST(LuaResources, CreateTakesOnlyABooleanAsReload)
{
    Script s;
    s.run("res.createSpriteSheet('other/menu.spr', 'true')");
    EXPECT_EQ(s.results("res.getSpriteBounds('icon')"), "30,40");
    s.run("res.createSpriteSheet('other/menu.spr', true)");
    EXPECT_EQ(s.results("res.getSpriteBounds('icon')"), "0,0");
    // The last two numbers are a width and height: the fractions are dropped to 10 and 20, and the
    // right and bottom edges become 10 + 100 = 110 and 20 + 50 = 70.
    s.run("res.setClipRect(10.7, 20.2, 100, 50)");
    const gr::RenderState& state = s.device->getRenderState();
    EXPECT_EQ(std::vector<int>({state.clipLeft, state.clipTop, state.clipRight, state.clipBottom}),
              std::vector<int>({10, 20, 110, 70}));
}

TEST(LuaResources, SoundThroughTheScripts)
{
    Script s;
    s.run("res.createAudioOutput(2, 16, 44100.9) res.startAudioOutput()"
          "res.createAudio('sound/tune.mp3', 'streamed') res.createAudio('sound/tune.mp3', 'decoded', false)"
          "res.createAudio('sound/ramp.wav', 'ramp', true)");
    Resources& r = s.res->getResources();
    ASSERT_NE(r.getAudioClip("streamed"), nullptr);
    ASSERT_NE(r.getAudioClip("decoded"), nullptr);
    // A clip created without the third argument reports a data length of -1, while those given
    // false or true report one, above 8192 for the decoded tune and 6000 for the ramp.
    EXPECT_EQ(r.getAudioClip("streamed")->getDataLength(), -1);
    EXPECT_GT(r.getAudioClip("decoded")->getDataLength(), 8192);
    EXPECT_EQ(r.getAudioClip("ramp")->getDataLength(), 6000);

    // playAudio gives -1 for an unknown name and an id of 0 or more otherwise; isAudioPlaying
    // accepts that id as a number or a string, or the clip name, but answers false for a table.
    const std::pair<const char*, const char*> cases[] = {
        {"res.playAudio('nothing')", "-1"},
        {"(function() local id = res.playAudio('ramp', 0.5, true, 2) "
         "return id >= 0, res.isAudioPlaying(id), res.isAudioPlaying(tostring(id)), res.isAudioPlaying('ramp'), "
         "res.isAudioPlaying({}) end)()",
         "true,true,true,true,false"},
        {"(function() res.stopAudio('ramp') return res.isAudioPlaying('ramp') end)()", "false"},
        {"(function() res.playAudio('decoded', 1, true) res.stopAllAudio() return res.isAudioPlaying('decoded') "
         "end)()",
         "false"},
        {"(function() res.setTrackVolume(0.5, 1) return res.getTrackVolume(1) end)()", "0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.results(c.first), c.second) << c.first;

    const std::pair<const char*, const char*> errors[] = {
        {"res.createAudio('sound/ramp.wav', 'x', 1)", "createAudio: Excepted type BOOLEAN at stack position 3"},
        {"res.createAudio('sound/ramp.wav')", "createAudio: Excepted type STRING at stack position 2"},
        {"res.playAudio('ramp', 1, 'loop')", "playAudio: Excepted type BOOLEAN at stack position 3"},
        {"res.playAudio('ramp', 'loud')", "playAudio: Excepted type NUMBER at stack position 2"},
        {"res.createAudio('sound/notpcm.wav', 'x', false)", "Only RIFF/WAVE sounds are currently supported"},
    };
    for (const auto& c : errors)
    {
        const std::string error = s.pcallError(c.first);
        EXPECT_EQ(error.substr(0, std::string(c.second).size()), c.second) << c.first << " gave " << error;
    }
    // None of the failed creates registers a clip, so the name x stays unknown.
    EXPECT_EQ(r.getAudioClip("x"), nullptr);
}

TEST(LuaResources, AnUnknownSpriteOrClipNameIsLoggedOncePerName)
{
    const std::string sprite =
        "No sprite sheet or composite sprite set holds a sprite named \"{0}\": res.drawSprite draws nothing for it\n";
    const std::string clip = "No audio clip is named \"{0}\": res.playAudio plays nothing for it\n";
    // Fills the {0} place of a log line with the sprite or clip name, an empty name included.
    auto line = [](std::string text, const std::string& name) { return text.replace(text.find("{0}"), 3, name); };
    struct Case
    {
        const char* calls;
        std::string log;
    };
    // 'buton' is logged once though three calls miss it across drawSprite, its colon form and
    // drawCompoSprite; names that are found, the loaded ramp among them, log nothing, while an
    // empty clip name is logged like any other.
    const Case cases[] = {
        {"res.drawSprite('buton', 1, 2) res:drawSprite('buton', 1, 2) res.drawCompoSprite('buton', 1, 2, 'TOP')",
         line(sprite, "buton")},
        {"res.drawSprite('shot', 1, 2, 'LEFT', 'TOP', 4, 4) res.drawSprite('block', 1, 2)",
         line(sprite, "shot") + line(sprite, "block")},
        {"res.drawSprite('button', 1, 2) res.drawCompoSprite('combo', 1, 2) res:drawSprite('5', 1, 2)", ""},
        {"res.playAudio('sling') res.playAudio('sling', 0.5) res.playAudio('ramp') res.playAudio('')",
         line(clip, "sling") + line(clip, "")},
    };
    for (const Case& c : cases)
    {
        Script s;
        s.run("res.createAudioOutput(2, 16, 44100) res.createAudio('sound/ramp.wav', 'ramp', true)");
        // The capture starts after the setup run, so only what the case's own calls write is
        // compared.
        DebugCapture debug;
        EXPECT_EQ(s.pcallError(c.calls), "") << c.calls;
        EXPECT_EQ(debug.text(), c.log) << c.calls;
    }
}
