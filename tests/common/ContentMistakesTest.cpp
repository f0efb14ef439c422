// What a content author's mistakes at start-up give: the side tables and the
// effect files say what they are and where they were looked for, a missing
// script function is named once, and a game logic script that failed is
// shown once, its knock-on ending the game without a second box.
#include "HostFixture.h"

#include "support/DebugCapture.h"

#include <framework/ReportedFailure.h>
#include <io/FileInputStream.h>
#include <lua/LuaException.h>

namespace test
{
namespace
{

// A device that reads its effect files, as the real ones do.
class EffectReadingDevice : public RecordingDevice
{
public:
    // Opening the stream is the point: for a missing file its failure, "Failed to open ... with
    // errno 2", starts the text the effect-file test expects. No shader is built.
    gr::Shader* createShader(const lang::String& name, int) override
    {
        io::FileInputStream in(name + ".fx");
        return nullptr;
    }
};

class ContentMistakesTest : public HostTest
{
protected:
    // The message boxes and the log of one start.
    struct Outcome
    {
        std::string boxes;
        std::string log;
        std::string failure;
        bool reported = false;
    };

    // Runs one start on the given context, the fixture's recording device by default, and gathers
    // everything a content mistake can produce: the message boxes, which arrive on stderr, each
    // marked "[message box]"; the debug log; and the failure's message. reported is set only for a
    // framework::ReportedFailure.
    Outcome startWith(gr::Context* screen = nullptr)
    {
        Outcome outcome;
        // Both captures begin before the try, so they also cover a start that throws.
        DebugCapture debug;
        testing::internal::CaptureStderr();
        try
        {
            startOn(screen ? screen : &device, &os);
        }
        catch (const framework::ReportedFailure& e)
        {
            outcome.failure = e.getMessage().toString().c_str();
            outcome.reported = true;
        }
        catch (const lang::Throwable& e)
        {
            outcome.failure = e.getMessage().toString().c_str();
        }
        // Read after both catch blocks, so the stderr capture is ended whichever way the start
        // went.
        outcome.boxes = testing::internal::GetCapturedStderr();
        outcome.log = debug.text();
        return outcome;
    }

    // The search resumes one character after each match, so overlapping matches count too; used to
    // show that a mistake raises exactly one box.
    static int count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(ContentMistakesTest, AMissingSideTableSaysWhatItIsAndWhereItWasLookedFor)
{
    struct Case
    {
        const char* file;
        const char* shown;
        const char* failure; // what ends the start after the box, "" when it goes on
    };
    // A missing starLimits.lua gives a box and the start goes on. A missing blocks.lua gives a box
    // as well, then ends the start when blockTable is read.
    const Case cases[] = {
        {"scripts/starLimits.lua",
         "starLimits.lua is the star limits, which the engine loads at start into the table starTable; every game "
         "has one, in the folder that the configuration key scriptPath names (scriptPath is \"scripts\")",
         ""},
        // No level can be played without the block definitions.
        {"scripts/blocks.lua",
         "blocks.lua is the block definitions, which the engine loads at start and with every level into the table "
         "blockTable; every game has one, in the folder that the configuration key scriptPath names (scriptPath is "
         "\"scripts\")",
         "Tried to get value blockTable from table, but type was NIL instead of TABLE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The app is dropped and SetUp runs again, so each case starts from the fixture's own
        // files and not from the state the previous case left.
        app.reset();
        SetUp();
        std::filesystem::remove(dir.file(c.file));
        const Outcome outcome = startWith();
        // Compares only the start of the failure. For an empty expected text this always passes,
        // so the next check requires that there was no failure at all.
        EXPECT_EQ(c.failure, outcome.failure.substr(0, std::string(c.failure).size()));
        if (!*c.failure)
        {
            EXPECT_EQ("", outcome.failure);
        }
        // The stream's own text first, then what the file is.
        EXPECT_NE(std::string::npos,
                  outcome.boxes.find("Failed to open " + dir.path() + "/" + c.file + " with errno 2\n" + c.shown))
            << outcome.boxes;
        EXPECT_EQ(1, count(outcome.boxes, "[message box]")) << outcome.boxes;
    }
}

TEST_F(ContentMistakesTest, MissingEffectFilesSayThatEveryGameNeedsThemAndHowAFolderIsStaged)
{
    EffectReadingDevice reading;
    // Set before the start, so the effect files are sought under the game folder's shaders/GL2;
    // the expected text names the first one the device failed to open and the staging tool to run.
    framework::gameConfig().shaderPath = "shaders";
    const Outcome outcome = startWith(&reading);
    EXPECT_EQ("Failed to open " + dir.path() + "/shaders/GL2/2d-sprite-alpha-masked.fx with errno 2\n" +
                  "The engine draws with the renderer's effect files (such as 2d-sprite.fx and "
                  "2d-sprite-alpha-masked.fx): every game needs them in the folder " +
                  dir.path() +
                  "/shaders/GL2, that is the folder that the configuration key shaderPath names with GL2 after it (a "
                  "copy of the engine's shaders/GL2 folder)\n" +
                  dir.path() + " is not staged: run tools/stage-game.py " + dir.path() +
                  " (it encrypts the scripts and adds the effect files) and start the staged copy it names",
              outcome.failure);
}

TEST_F(ContentMistakesTest, AMissingScriptFunctionIsNamed)
{
    struct Case
    {
        const char* what;
        std::string gamelogic;
        bool atStart;
        const char* failure;
    };
    // createStartUpAssets is called during the start, so its failure ends startWith. update is
    // called only by a frame, so those cases start cleanly and fail in frame().
    const Case cases[] = {
        // Lua's own text and the call stack first, then the name.
        {"createStartUpAssets not defined", "function updateValues() end", true,
         "attempt to call a nil value (call stack not available)\nThe engine calls the script function "
         "createStartUpAssets, which the game's scripts do not define"},
        {"update made a number", std::string(DEFAULT_GAMELOGIC) + "update = 3", false,
         "attempt to call a number value (call stack not available)\nThe engine calls the script function update, "
         "but the game's scripts made it a number value"},
        {"update not defined", std::string(DEFAULT_GAMELOGIC) + "update = nil", false,
         "attempt to call a nil value (call stack not available)\nThe engine calls the script function update, which "
         "the game's scripts do not define"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        app.reset();
        // gamelogic is the fixture's script text; set after app.reset() so that the next start
        // loads it.
        gamelogic = c.gamelogic;
        const Outcome outcome = startWith();
        if (c.atStart)
        {
            EXPECT_EQ(c.failure, outcome.failure);
            continue;
        }
        EXPECT_EQ("", outcome.failure);
        try
        {
            frame(0.01f);
            ADD_FAILURE() << "no failure";
        }
        catch (const lua::MissingFunctionException& e)
        {
            // The message keeps Lua's own text first and adds a line that names the function and
            // says whether it is undefined or of another type.
            EXPECT_EQ(c.failure, std::string(e.getMessage().toString().c_str()));
        }
    }
    // A callable table is as good as a function.
    app.reset();
    // A table whose metatable has __call stands in for update; calling it leaves "called" in
    // trace, which shows the engine accepted it as callable.
    gamelogic = std::string(DEFAULT_GAMELOGIC) +
                "update = _G.setmetatable({}, {__call = function(self, dt) note('called') end})";
    startWith();
    frame(0.01f);
    EXPECT_NE(std::string::npos, eval("return trace").find("called"));
}

TEST_F(ContentMistakesTest, AFailedGameLogicIsShownOnceAndItsKnockOnIsNoSecondBox)
{
    gamelogic = "function updateValues() end\nfunction createStartUpAssets( end\n";
    const Outcome outcome = startWith();
    EXPECT_EQ(1, count(outcome.boxes, "[message box]")) << outcome.boxes;
    EXPECT_NE(std::string::npos, outcome.boxes.find("gamelogic.lua\"]:2:")) << outcome.boxes;
    // The entry logs this one and ends the program as after a failure, without a box.
    EXPECT_TRUE(outcome.reported);
    EXPECT_EQ("attempt to call a nil value (call stack not available)\nThe engine calls the script function "
              "createStartUpAssets, which the game's scripts do not define; the game logic script failed before, so "
              "the game ends here",
              outcome.failure);
}

TEST_F(ContentMistakesTest, AnEntrysFailureInTheStartUpScriptNamesTheScript)
{
    // setTheme('nosuch') fails inside updateValues, and the box adds which script was running and
    // where in it.
    gamelogic = std::string(DEFAULT_GAMELOGIC) + "function updateValues() setTheme('nosuch') end\n";
    const Outcome outcome = startWith();
    EXPECT_EQ(1, count(outcome.boxes, "[message box]")) << outcome.boxes;
    EXPECT_NE(std::string::npos,
              outcome.boxes.find("from table, but type was NIL instead of TABLE, while the start-up script " +
                                 dir.path() + "/common/gamelogic.lua ran (its top level or updateValues())"))
        << outcome.boxes;
}

TEST_F(ContentMistakesTest, AnUnknownBodyOrSpriteNameIsLoggedOncePerName)
{
    start();
    // A body named "crate" with no sprite name, so the first case acts on a known body and logs
    // nothing.
    eval("createBox('crate', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)");
    struct Case
    {
        const char* what;
        const char* code;
        const char* log;
    };
    // An unknown name is logged once, however many entries use it, and a repeat of the same name
    // logs nothing. The polygon path adds its own "Sprite not found" line on every call, beside
    // the one-time line.
    const Case cases[] = {
        {"a body entry on a known body", "setPosition('crate', 1, 2) setRotation('crate', 1)", ""},
        {"body entries on an unknown name",
         "setPosition('crat', 1, 2) setVelocity('crat', 1, 1) setRotation('crat', 1) setSprite('crat', 'x')"
         " getAngle('crat') setObjectParameter('crat', 1, 1) applyForceNative('crat', 1, 1, 0, 0)",
         "No body is named \"crat\": setPosition and the other body entries do nothing for that name\n"},
        {"the same name again", "setPosition('crat', 1, 2)", ""},
        {"another name", "setAngularVelocity('krate', 1)",
         "No body is named \"krate\": setPosition and the other body entries do nothing for that name\n"},
        {"a sprite no sheet has",
         "createBox('b1', 'CRATE', 0, 0, 1, 1, 1, 0, 0, true, false, 0)"
         " createCircle('b2', 'CRATE', 0, 0, 1, 1, 0, 0, false, 0) setSprite('crate', 'CRATE')",
         "No sprite sheet has a sprite named \"CRATE\": the bodies given it are not drawn\n"},
        {"a polygon keeps its own line beside it",
         "clearVertices() addVertex(0, 0) addVertex(1, 0) addVertex(0, 1)"
         " createPolygon('p', 'LID', 0, 0, 1, 1, 1, 0, 0, true, false, 0)"
         " clearVertices() addVertex(0, 0) addVertex(1, 0) addVertex(0, 1)"
         " createPolygon('q', 'LID', 0, 0, 1, 1, 1, 0, 0, true, false, 0)",
         "No sprite sheet has a sprite named \"LID\": the bodies given it are not drawn\nSprite not found: LID\n"
         "Sprite not found: LID\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new capture per case, so each expected text covers only that case's eval. The memory
        // of names already logged outlives it, which is why "crat" again gives no line.
        DebugCapture debug;
        eval(c.code);
        EXPECT_EQ(c.log, debug.text());
    }
}

} // namespace
} // namespace test
