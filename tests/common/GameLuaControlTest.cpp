// The host's control entries: the analytics stopwatch, the dynamic handler
// made once, the mixer limits, the language choice, the table dump, the
// updating switch and the quit request through the application's frame.
#include "HostFixture.h"
#include "scene/Particles.h"

#include "support/DebugCapture.h"
#include "support/Failures.h"
#include "support/InstalledSoundDevice.h"
#include "support/ManualClock.h"

#include <audio/common/AudioOutput.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <lang/Exception.h>
#include <lua/LuaException.h>

#include <cstdint>
#include <string>

namespace test
{
namespace
{

// Writes the low `bytes` bytes of value, most significant first, one char each; for example value
// 0x0102 with bytes 2 gives the two chars 0x01 then 0x02. Bytes above the count are not written.
std::string bigEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string text(const std::string& s)
{
    // A text in the file is a two-byte big-endian length followed by its bytes, so "hello" becomes
    // 0x00 0x05 and then the five letters.
    return bigEndian(static_cast<uint32_t>(s.size()), 2) + s;
}

std::string chunk(const std::string& tag, const std::string& payload)
{
    // A chunk is its tag, then the payload's size as four big-endian bytes, then the payload
    // itself.
    return tag + bigEndian(static_cast<uint32_t>(payload.size()), 4) + payload;
}

// A language file with one text "hello" per language, in that language's name.
std::string languageFile(const std::vector<std::string>& languages)
{
    // The language list opens with the number of languages in two bytes; each name is then
    // appended to it as a text.
    std::string list = bigEndian(static_cast<uint32_t>(languages.size()), 2);
    std::string groups;
    for (const std::string& language : languages)
    {
        list += text(language);
        // One TXGP group is added per language, in the same order as the list, so the i-th group
        // holds the texts of the i-th listed language.
        groups += chunk("TXGP", text("hello in " + language));
    }
    // The body is a two-byte 1, the LDAT language list, an LIDS id list with the single id
    // "hello", and then the groups.
    std::string body = bigEndian(1, 2) + chunk("LDAT", list) + chunk("LIDS", bigEndian(1, 2) + text("hello")) + groups;
    std::string chunks = chunk("TEXT", body);
    // The file is the BRIX tag, the four-byte size of everything after it, and the single TEXT
    // chunk.
    return "BRIX" + bigEndian(static_cast<uint32_t>(chunks.size()), 4) + chunks;
}

class GameLuaControlTest : public HostTest
{
protected:
    // The host's output goes before the device.
    test::InstalledSoundDevice soundDevice;

    // Dereferences the host's resources without a check, so each test here calls it only after
    // start().
    game::Resources& resources() { return *host->getResources(); }
};

// Each case restarts the timer, moves the manual clock on by `elapsed` ms and logs the timer
// event. The seconds are the milliseconds rounded half up: 499 gives 0s, 1499 gives 1s and 1500
// gives 2s.
TEST_F(GameLuaControlTest, TheTimerRoundsToWholeSeconds)
{
    ManualClock clock;
    start();
    struct Case
    {
        int64_t elapsed;
        const char* expected;
    };
    const Case cases[] = {
        {0, "logFlurryTimerEvent: level, 0s, (0ms)\n"},
        {499, "logFlurryTimerEvent: level, 0s, (499ms)\n"},
        {1499, "logFlurryTimerEvent: level, 1s, (1499ms)\n"},
        {1500, "logFlurryTimerEvent: level, 2s, (1500ms)\n"},
        // Past 2^31 ms the count needs all 64 bits.
        {3000000000LL, "logFlurryTimerEvent: level, 3000000s, (3000000000ms)\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.elapsed);
        // A new capture for each case. It is cleared after resetTimer, so only the event line is
        // compared.
        DebugCapture log;
        eval("resetTimer()");
        EXPECT_EQ("resetTimer called\n", log.text());
        clock.advance(c.elapsed);
        log.clear();
        eval("logFlurryTimerEvent('level')");
        EXPECT_EQ(c.expected, log.text());
    }
}

// The 5000 ms that pass before start() are not counted, and only the 2000 ms after it are. start()
// therefore starts the stopwatch with no resetTimer call.
TEST_F(GameLuaControlTest, TheApplicationStartsTheStopwatch)
{
    ManualClock clock;
    clock.advance(5000);
    start();
    clock.advance(2000);
    DebugCapture log;
    eval("logFlurryTimerEvent('start')");
    EXPECT_EQ("logFlurryTimerEvent: start, 2s, (2000ms)\n", log.text());
}

TEST_F(GameLuaControlTest, TheDynamicHandlerIsMadeOnce)
{
    start();
    eval("imagePath = 'images'");
    // The handler is stored as the global named by the argument. It must carry gamelua equal to
    // `this` and a load function.
    eval("createDynamicHandler('assets')");
    ASSERT_NE(nullptr, host->getDynamicHandler());
    EXPECT_EQ("true", eval("return tostring(assets.gamelua == this and type(assets.load) == 'function')"));
    // A reference is kept so the failed second call can be shown to leave the same table in place
    // and to create no global named other.
    eval("firstHandler = assets");
    EXPECT_EQ("Dynamic asset handler already initialized", failureOf([&] { eval("createDynamicHandler('other')"); }));
    EXPECT_EQ("true", eval("return tostring(assets == firstHandler and other == nil)"));
}

TEST_F(GameLuaControlTest, ChannelLimitsNeedAnOutputAndAValidTrack)
{
    start();
    // Without an output there is nothing to limit.
    EXPECT_EQ("nil", eval("setChannelCountLimit(1, 2)"));

    audio::AudioOutput* output = nullptr;
    // failureOf catches the failure text. If making the output throws, output stays null and the
    // test is skipped with that text.
    std::string failure = failureOf([&] { output = resources().createAudioOutput(2, 16, 44100); });
    if (!output)
        GTEST_SKIP() << "the registry makes no audio output yet: " << failure;
    // A fractional track is accepted and truncated toward zero, so 3.9 becomes track 3. In the
    // same way -1.5 is reported below as -1, not the -2 that flooring would give.
    eval("setChannelCountLimit(3.9, 2)");
    EXPECT_EQ("Invalid audio track 8, tracks are 0 to 7", failureOf([&] { eval("setChannelCountLimit(8, 2)"); }));
    EXPECT_EQ("Invalid audio track -1, tracks are 0 to 7", failureOf([&] { eval("setChannelCountLimit(-1.5, 2)"); }));
    // A text track fails the argument type check; only a part of the message is compared.
    EXPECT_NE(std::string::npos, failureOf([&] { eval("setChannelCountLimit('one', 2)"); }).find("Excepted type"));
}

TEST_F(GameLuaControlTest, TheLocaleIsChosenFromTheBasicTexts)
{
    start();
    struct Case
    {
        const char* what;
        std::vector<std::string> languages; // empty: no set registered
        const char* failure;
        const char* locale;
    };
    const Case cases[] = {
        {"no set: the locale still becomes en_EN", {}, "", "en_EN"},
        {"the set has en_EN", {"hu_HU", "en_EN"}, "", "en_EN"},
        {"the set lacks en_EN: the old language and locale stay",
         {"hu_HU"},
         "Trying to load TextGroup for language not present in data file. Language: \"en_EN\"",
         "hu_HU"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from no TEXTS_BASIC set and the locale xx_XX, so no earlier case
        // leaves a set or a locale behind.
        resources().releaseTextGroupSet("TEXTS_BASIC");
        resources().useLocale("xx_XX");
        if (!c.languages.empty())
        {
            // The file is written, registered, loaded for hu_HU and put in use, so the locale is
            // hu_HU when the script asks for en_EN.
            dir.write("TEXTS_BASIC.dat", languageFile(c.languages));
            ASSERT_NE(nullptr, resources().createTextGroupSet("TEXTS_BASIC.dat", true));
            resources().loadLocale("TEXTS_BASIC", "hu_HU");
            resources().useLocale("hu_HU");
        }
        // An empty failure text means getCurrentLocale succeeded. The third case fails because
        // en_EN is not in the file.
        EXPECT_EQ(c.failure, failureOf([&] { eval("getCurrentLocale()"); }));
        EXPECT_EQ(c.locale, std::string(resources().getLocale().c_str()));
        if (!c.languages.empty())
        {
            // The text read back follows the locale: "hello in en_EN" after a switch, or "hello in
            // hu_HU" when the switch failed.
            EXPECT_EQ("hello in " + std::string(c.locale),
                      std::string(resources().getString("TEXTS_BASIC", "hello").c_str()));
        }
    }
}

TEST_F(GameLuaControlTest, PrintGlobalsListsKeysOfNonFunctions)
{
    start();
    // Adds a table and a number under string keys, and a number key and a boolean key through
    // rawset.
    eval("aName = {} level = 3 rawset(this, 7, 'seven') rawset(this, true, 'by a boolean')");
    DebugCapture log;
    eval("printGlobals()");
    const std::string lines = log.text();
    // String keys print as "Name: ", and the number key 7 prints as "Number: 7.000000".
    for (const char* expected : {"Name: level\n", "Name: aName\n", "Number: 7.000000\n"})
        EXPECT_NE(std::string::npos, lines.find(expected)) << expected;
    // Functions, values such as 'seven', and the boolean key are all left out of the dump.
    for (const char* absent : {"Name: printGlobals\n", "Name: resetTimer\n", "seven", "Name: true", "boolean"})
        EXPECT_EQ(std::string::npos, lines.find(absent)) << absent;
}

TEST_F(GameLuaControlTest, WithoutUpdatingFramesStillPresent)
{
    start();
    eval("trace = ''");
    // With updating off, a frame makes only the present call on the device and runs no update, so
    // the trace stays empty.
    eval("setUpdating(false)");
    device.clearCalls();
    frame(0.1f);
    EXPECT_EQ("present ", device.frameCalls());
    EXPECT_EQ("", eval("return trace"));

    // With updating on, the same frame clears and presents, and update notes itself once.
    eval("setUpdating(true)");
    device.clearCalls();
    frame(0.1f);
    EXPECT_NE(std::string::npos, device.frameCalls().find("clear "));
    EXPECT_NE(std::string::npos, device.frameCalls().find("present "));
    EXPECT_EQ("update ", eval("return trace"));
}

TEST_F(GameLuaControlTest, AnExitAskedForInUpdateLetsTheFramePresent)
{
    // Appended before start() so it is part of the loaded script. The update notes itself and asks
    // to quit once the global `leave` is true.
    gamelogic += "\nfunction update() note('update') if leave then requestExit() end end\n";
    start();
    frame(0.1f);
    // On the first frame `leave` is nil, so no exit is asked for.
    EXPECT_FALSE(app->isQuitRequested());
    eval("leave = true");
    device.clearCalls();
    frame(0.1f);
    // The quit flag is set by the update of this frame, and the frame still reaches its present
    // call.
    EXPECT_TRUE(app->isQuitRequested());
    EXPECT_NE(std::string::npos, device.frameCalls().find("present "));
}

TEST_F(GameLuaControlTest, ClearParticlesEmptiesEveryList)
{
    start();
    Particles* particles = host->getParticles();
    // One particle goes into each of the three lists, so each list is shown to be emptied.
    for (Particles::List* list : {&particles->getIngame(), &particles->getMenu(), &particles->getLevel()})
        list->add(Particles::Particle());
    eval("clearParticles()");
    EXPECT_EQ(0, particles->getIngame().size());
    EXPECT_EQ(0, particles->getMenu().size());
    EXPECT_EQ(0, particles->getLevel().size());
}

TEST_F(GameLuaControlTest, EntriesWithoutEffectHere)
{
    start();
    DebugCapture log;
    // The three calls return no value and write nothing to the debug log.
    EXPECT_EQ("nil", eval("return setGameOn(true), playVideo('intro.ogv'), enableMotion(true)"));
    EXPECT_EQ("", log.text());
    // Even without effect, enableMotion still rejects a non-boolean argument.
    EXPECT_NE(std::string::npos, failureOf([&] { eval("enableMotion('yes')"); }).find("Excepted type BOOLEAN"));
}

} // namespace
} // namespace test
