// The script host's files: the player's files as they are found at start-up
// and what the exit save makes of them, the loader entries, and saves that
// must never lose the last good file.
#include "HostFixture.h"

#include "support/DebugCapture.h"

#include <io/IOException.h>
#include <lua/LuaException.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace test
{
namespace
{

class GameLuaFilesTest : public HostTest
{
protected:
    // The exit save of settings.lua, decrypted and run: the value of "playtime".
    std::string savedPlaytime()
    {
        // The saved file is decrypted with the same key the host saves with and run into a fresh
        // state, so the check does not depend on the host that wrote it.
        std::string text = decrypt(readPlayer("settings.lua"), saveKey());
        lua::LuaState state;
        lua::LuaTable table(&state);
        io::ByteArrayInputStream in(text.data(), static_cast<int>(text.size()));
        state.runChunk(&table, &in, static_cast<int>(text.size()), "saved");
        return table.getString("playtime").c_str();
    }
};

TEST_F(GameLuaFilesTest, PlayerFilesAtStartAndAfterTheExitSave)
{
    // This is a 32-byte key of sevens. It is used to write a file that the host's own key cannot
    // read.
    lang::Array<char> otherKey(32, 7);
    struct Case
    {
        const char* what;
        bool present;
        std::string bytes;
        const char* fieldA; // settings.a after start-up
        const char* nuked;  // nuked.settings
        bool keptAsDamaged; // the old file survives as settings.lua.damaged
    };
    // Every case expects the exit save to write settings.lua with a playtime of 5 and bi_data.lua,
    // whatever the old file held. Only the cases marked true keep the old bytes beside it.
    const Case cases[] = {
        {"missing: a first start", false, "", "nil", "nil", false},
        {"15 bytes cannot be cipher text", true, "fifteen bytes!!", "nil", "nil", true},
        {"empty", true, "", "nil", "nil", false},
        {"a field, then a failure", true, encrypt("a = 1; undefined()", saveKey()), "1", "true", true},
        {"precompiled Lua", true, encrypt(std::string("\x1bLua\x51\x00\x01\x04\x04\x04", 10), saveKey()), "nil", "true",
         true},
        {"another build's key", true, encrypt("a = 1", otherKey), "nil", "true", true},
        {"a good file", true, encrypt("a = 2", saveKey()), "2", "nil", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The player folder is rebuilt for each case, so a file saved by the previous case cannot
        // be found at start-up.
        std::filesystem::remove_all(dir.file("appdata"));
        std::filesystem::create_directories(dir.file("appdata"));
        if (c.present)
            writePlayer("settings.lua", c.bytes);
        start();
        EXPECT_EQ(c.fieldA, eval("return settings.a"));
        EXPECT_EQ(c.nuked, eval("return nuked['settings.lua']"));
        // highscores and bi_data are tables after start-up even when the settings file was
        // missing, empty or refused.
        EXPECT_EQ("table", eval("return type(highscores) == 'table' and type(bi_data) == 'table' and 'table'"));
        // Resetting the application runs the exit save. The checks below read what that save left
        // on disk.
        app.reset();

        EXPECT_EQ(c.keptAsDamaged, playerFileExists("settings.lua.damaged"));
        if (c.keptAsDamaged)
        {
            EXPECT_EQ(c.bytes, readPlayer("settings.lua.damaged"));
        }
        EXPECT_EQ("5", savedPlaytime());
        EXPECT_TRUE(playerFileExists("bi_data.lua"));
        // No .tmp file may be left behind once the save has finished.
        EXPECT_FALSE(playerFileExists("settings.lua.tmp"));
    }
}

TEST_F(GameLuaFilesTest, ExitSaveHappensEvenWhenThePlaytimeScriptFails)
{
    // The playtime script fails after touching settings, which shows that its failure does not
    // stop the save.
    gamelogic += "function calculatePlaytime() settings.before = 1; _G.error('no clock') end";
    writePlayer("settings.lua", encrypt("playtime = 3", saveKey()));
    start();
    // The capture must be in place before the reset, because the exit save reports the error while
    // it runs.
    DebugCapture debug;
    app.reset();
    EXPECT_NE(std::string::npos, debug.text().find("no clock")) << debug.text();
    EXPECT_NE(std::string::npos, debug.text().find("stack")) << debug.text();
    // The playtime is saved as the file held it, 3, since the script never reached a new value.
    EXPECT_EQ("3", savedPlaytime());
}

// The disk is filled by a limit on the size of the files this process
// writes, which Windows has no form of.
#ifndef _WIN32
TEST_F(GameLuaFilesTest, ASaveThatCannotBeWrittenLeavesTheOldFile)
{
    std::string old = encrypt("playtime = 1", saveKey());
    writePlayer("settings.lua", old);
    start();
    // A 100000-byte field makes the saved file far larger than the 4096-byte limit set below.
    eval("settings.big = string.rep('x', 100000)");

    // The disk fills up while the new file is written.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    // SIGXFSZ is ignored so that writing past the limit fails with an error instead of ending the
    // process.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(host->saveTable("settings.lua", host->getTable("settings"), true), io::IOException);
    // The limit and the signal handler are restored before the checks, so the test's own file
    // reads and later tests are not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // The failed save throws, leaves the old file byte for byte and removes its temporary file.
    EXPECT_EQ(old, readPlayer("settings.lua"));
    EXPECT_FALSE(playerFileExists("settings.lua.tmp"));
}

TEST_F(GameLuaFilesTest, ASaveCutShortLeavesTheOldFile)
{
    std::string old = encrypt("playtime = 1", saveKey());
    writePlayer("settings.lua", old);
    start();
    // The death test runs the save in a child process. With the default signal action, the child
    // is killed partway through the write; reaching _Exit(0) would fail the expectation.
    eval("settings.big = string.rep('x', 100000)");
    // The process dies in the middle of writing the new file.
    EXPECT_EXIT(
        {
            struct rlimit small;
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 4096;
            std::signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &small);
            host->saveTable("settings.lua", host->getTable("settings"), true);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    // The parent then finds the old file whole.
    EXPECT_EQ(old, readPlayer("settings.lua"));
}
#endif

TEST_F(GameLuaFilesTest, PlainSavesGoBesideTheData)
{
    start();
    eval("saved = {x = 1, name = 'n'}");
    // Passing false writes plain text beside the data rather than into the player's folder, so the
    // saved fields can be read directly.
    host->saveTable("saved.lua", host->getTable("saved"), false);
    std::string text = dir.readBack("saved.lua");
    EXPECT_NE(std::string::npos, text.find("x = 1")) << text;
    EXPECT_NE(std::string::npos, text.find("name = \"n\"")) << text;
}

TEST_F(GameLuaFilesTest, LoaderEntries)
{
    // Shipped files are written encrypted, while dir.write files are plain. The cases below load
    // both kinds.
    writeShipped("scripts/into.lua", "loadedValue = 42");
    writeShipped("scripts/object.lua", "kind = 'crate'; back = gamelua");
    dir.write("scripts/empty.lua", "");
    dir.write("scripts/plain.lua", "not encrypted");
    start();
    struct Case
    {
        const char* what;
        const char* code;
        const char* expected;
    };
    // checkForLuaFile answers only whether a file exists, true even for empty and plain files. A
    // table name replaces what was there, even a number or an existing value.
    const Case cases[] = {
        {"the start-up files", "return starTable.level1 .. ' ' .. blockTable.stone.mass", "3 2"},
        {"an empty table name runs into the host", "loadLuaFile('scripts/into.lua', '') return loadedValue", "42"},
        {"a table name replaces what was there", "t = 5; loadLuaFile('scripts/into.lua', 't') return t.loadedValue",
         "42"},
        {"an object with a back reference",
         "x = {}; loadLuaFileToObject('scripts/object.lua', x, 'obj') return x.obj.kind .. tostring(x.obj.gamelua == "
         "x.obj.back and x.obj.back.loadLuaFile ~= nil)",
         "cratetrue"},
        {"an empty field name runs into the target",
         "y = {}; loadLuaFileToObject('scripts/object.lua', y, '') return y.kind", "crate"},
        {"an existing encrypted file", "return checkForLuaFile('scripts/into.lua')", "true"},
        {"an empty file exists", "return checkForLuaFile('scripts/empty.lua')", "true"},
        {"a plain file exists", "return checkForLuaFile('scripts/plain.lua')", "true"},
        {"a missing file", "return checkForLuaFile('scripts/none.lua')", "false"},
        {"an empty file runs as nothing", "z = 1; loadLuaFile('scripts/empty.lua', 'z') return type(z)", "table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case runs in the same host, so the globals set by earlier cases are still present.
        EXPECT_EQ(c.expected, eval(c.code));
    }
}

TEST_F(GameLuaFilesTest, LoaderFailuresAreReportedAndTheScriptGoesOn)
{
    dir.write("scripts/fifteen.lua", "fifteen bytes!!");
    writeShipped("scripts/broken.lua", "x = = 1");
    start();
    struct Case
    {
        const char* what;
        const char* code;
        const char* reported;
    };
    const Case cases[] = {
        {"a missing file", "loadLuaFile('scripts/none.lua', 't')", "Unable to load lua file scripts/none.lua"},
        {"a file that cannot be cipher text", "loadLuaFile('scripts/fifteen.lua', 't')",
         "Unable to load lua file scripts/fifteen.lua"},
        {"a compile error", "loadLuaFileToObject('scripts/broken.lua', {}, 'o')",
         "Unable to load lua file scripts/broken.lua"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DebugCapture debug;
        testing::internal::CaptureStdout();
        // A failed load is reported and not thrown. The rest of the chunk still runs and returns
        // nil.
        EXPECT_EQ("nil", eval(std::string(c.code) + " return nil"));
        std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, debug.text().find(c.reported)) << debug.text();
        EXPECT_NE(std::string::npos, shown.find("EXCEPTION:")) << shown;
    }
    testing::internal::CaptureStdout();
    // A file that cannot be cipher text also gets its own line on standard output.
    eval("loadLuaFile('scripts/fifteen.lua', 't')");
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, shown.find("fifteen.lua is not an encrypted file")) << shown;
}

TEST_F(GameLuaFilesTest, ShippedFilesWithRandomPaddingLoadAndRun)
{
    // Another writer pads with random bytes, only the last holding the count.
    randomPadding = true;
    writeShipped("scripts/starLimits.lua", "level1 = 3");
    writeShipped("scripts/blocks.lua", "stone = {mass = 2}");
    writeShipped("scripts/into.lua", "loadedValue = 42");
    testing::internal::CaptureStdout();
    start();
    std::string shown = testing::internal::GetCapturedStdout();
    // Files padded this way must load at start-up without any exception, and updateValues must run
    // before createStartUpAssets.
    EXPECT_EQ(std::string::npos, shown.find("EXCEPTION:")) << shown;
    EXPECT_TRUE(host->isScriptsReady());
    EXPECT_EQ("updateValues createStartUpAssets ", eval("return trace"));
    EXPECT_EQ("3 2 42", eval("loadLuaFile('scripts/into.lua', 't') return starTable.level1 .. ' ' .. "
                             "blockTable.stone.mass .. ' ' .. t.loadedValue"));
}

TEST_F(GameLuaFilesTest, AFileOfAnotherKeyFailsWithItsOwnMessageAndAWordOnTheKey)
{
    const lang::Array<char> otherKey(32, 7);
    dir.write("scripts/other.lua", encrypt("loadedValue = 42", otherKey));
    writeShipped("scripts/broken.lua", "x = = 1");
    // This plain file is 32 bytes long, which the case name calls a cipher text's length, so it
    // reaches the compiler and fails to compile.
    dir.write("scripts/plain.lua", "loadedValue = 1 -- a plain file\n");
    start();
    struct Case
    {
        const char* what;
        const char* code;
        bool aboutTheKey;
    };
    const Case cases[] = {
        {"another key", "loadLuaFile('scripts/other.lua', 't')", true},
        {"another key, into an object", "loadLuaFileToObject('scripts/other.lua', {}, 'o')", true},
        {"a plain file of a cipher text's length", "loadLuaFile('scripts/plain.lua', 't')", true},
        {"a syntax error under the right key", "loadLuaFile('scripts/broken.lua', 't')", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        eval(c.code);
        std::string shown = testing::internal::GetCapturedStdout();
        // Lua's own message stays: the compile error.
        EXPECT_NE(std::string::npos, shown.find("EXCEPTION: Error while compiling Lua: [string \"\"]:1:")) << shown;
        // The remark about another key appears for the unreadable and plain files, but not for a
        // real syntax error under the right key.
        EXPECT_EQ(c.aboutTheKey,
                  shown.find("may have been encrypted with another key, or not encrypted at all") != std::string::npos)
            << shown;
    }
    // None of these failing loads creates the target table t.
    EXPECT_EQ("nil", eval("return t"));
}

TEST_F(GameLuaFilesTest, LoaderArgumentsAreTypeChecked)
{
    start();
    // Each call passes a wrong type in one position, or leaves out an argument.
    for (const char* code : {"loadLuaFileToObject(1, {}, 'o')", "loadLuaFileToObject('f', 'x', 'o')",
                             "loadLuaFileToObject('f', {}, 3)", "loadLuaFile('f')", "checkForLuaFile({})"})
    {
        SCOPED_TRACE(code);
        try
        {
            eval(code);
            // A call that does not throw fails the case.
            ADD_FAILURE() << "no failure";
        }
        catch (const lua::LuaException& e)
        {
            // The expected text is matched exactly as the message spells it.
            EXPECT_NE(std::string::npos, std::string(e.getMessage().toString().c_str()).find("Excepted type"));
        }
    }
}

TEST_F(GameLuaFilesTest, AFailingGameLogicLeavesTheScriptsNotReady)
{
    gamelogic += "function updateValues() badValues() end";
    testing::internal::CaptureStdout();
    start();
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, shown.find("attempt to call global 'badValues'")) << shown;
    EXPECT_FALSE(host->isScriptsReady());
    // When the start-up scripts have failed, losing and regaining focus runs neither the pause
    // hook nor the resume hook.
    app->activate(false);
    app->activate(true);
    EXPECT_EQ(std::string::npos, eval("return trace").find("paused"));
    EXPECT_EQ(std::string::npos, eval("return trace").find("resumed"));
}

TEST_F(GameLuaFilesTest, ReadyScriptsArePausedAndResumed)
{
    start();
    EXPECT_TRUE(host->isScriptsReady());
    app->activate(false);
    app->activate(true);
    // The hooks follow the start-up calls in the order the application activates.
    EXPECT_EQ("updateValues createStartUpAssets paused resumed ", eval("return trace"));
}

TEST_F(GameLuaFilesTest, AMissingStartUpFunctionFailsTheConstruction)
{
    gamelogic += "createStartUpAssets = nil";
    // Start-up needs createStartUpAssets, so without it the construction throws.
    EXPECT_THROW(start(), lua::LuaException);
}

} // namespace
} // namespace test
