// The start-up configuration: every key with its lenient types, the cases
// where a key is ignored, the file keys and the failures that must name what
// is wrong.
#include "support/DebugCapture.h"
#include "support/Environment.h"
#include "support/TempDir.h"

#include <framework/AppConfig.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lua/LuaException.h>
#include <platform/ExecutablePath.h>
#include <platform/ProcessLauncher.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using framework::AppConfig;
using framework::GameConfig;

// The record as the entry hands it to the reader.
AppConfig entryDefaults()
{
    // Each field a test reads is set to the entry's value, so a key that is ignored or absent
    // shows up as 800 by 600, no frame cap, not fullscreen and a shown cursor, which are the
    // values the cases below expect to survive.
    AppConfig config;
    config.width = 800;
    config.height = 600;
    config.framerate = 0;
    config.fullscreen = false;
    config.showCursor = true;
    return config;
}

// Every test starts and ends with a fresh global GameConfig and the working folder restored.
// readAppConfig writes paths, editions and keys into the shared framework::gameConfig(), and with
// no argument it moves the current folder to the executable's folder.
class AppConfigTest : public ::testing::Test
{
protected:
    // Holds the config.lua that read() writes, and is the unrelated working folder in the
    // executable-folder test.
    TempDir dir;
    std::string savedFolder;

    void SetUp() override
    {
        // Saved before any read: the no-argument case leaves the process in the executable's
        // folder, and TearDown puts it back so later tests find their relative paths.
        savedFolder = std::filesystem::current_path().string();
        framework::gameConfig() = GameConfig();
    }
    void TearDown() override
    {
        std::filesystem::current_path(savedFolder);
        framework::gameConfig() = GameConfig();
    }

    // Starts from entryDefaults so each key's effect shows against known values. The GameConfig
    // half of what the file sets lands in framework::gameConfig(), not in the returned record.
    AppConfig read(const std::string& text)
    {
        AppConfig config = entryDefaults();
        lang::Array<lang::String> arguments;
        arguments.add(dir.write("config.lua", text).c_str());
        // The file to read is the only entry of the argument list; AMissingFileIsAnIOException and
        // the relative-path case use the same call.
        framework::readAppConfig(nullptr, &config, arguments);
        return config;
    }

    // Catches any lang::Throwable, so a Lua, IO or configuration failure all yield their message
    // text for searching. A read that succeeds yields "no failure", which contains none of the
    // expected texts.
    std::string failure(const std::string& text)
    {
        try
        {
            read(text);
        }
        catch (const lang::Throwable& e)
        {
            return e.getMessage().toString().c_str();
        }
        return "no failure";
    }
};

// A std::vector so that EXPECT_EQ can compare the list and print both sides when they differ.
std::vector<int> renderers(const AppConfig& config)
{
    return std::vector<int>(config.renderers.begin(), config.renderers.end());
}

TEST_F(AppConfigTest, KeysAndTheirLenientTypes)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::function<void(const AppConfig&, const GameConfig&)> check;
    };
    // Each case reads one file text, then checks the AppConfig and the global GameConfig it
    // leaves. For example, height 599.9 truncates to 599, width "1024" counts as the number 1024,
    // and name = 5 becomes the text "5".
    const Case cases[] = {
        {"an empty file keeps the entry's defaults: 800 by 600, no frame cap", "",
         [](const AppConfig& c, const GameConfig& g)
         {
             EXPECT_EQ(800, c.width);
             EXPECT_EQ(600, c.height);
             EXPECT_EQ(0, c.framerate);
             EXPECT_TRUE(c.showCursor);
             EXPECT_TRUE(c.renderers.isEmpty());
             EXPECT_FALSE(g.isHDVersion);
             EXPECT_FALSE(g.isLiteVersion);
         }},
        {"every string and number key", R"(
            name = "Game"; width = 1024; height = 768; framerate = 30; showCursor = false; icon = 7
            product = "P"; publisher = "Q"; singleton = true; datapath = "data"
            imagePath = "i"; fontPath = "f"; audioPath = "a"; localizationPath = "l"; levelPath = "lv"
            scriptPath = "s"; commonScriptPath = "c"; shaderPath = "sh"; deviceModel = "m"
            isLiteVersion = true; isBetaVersion = true)",
         [](const AppConfig& c, const GameConfig& g)
         {
             EXPECT_STREQ("Game", c.name.c_str());
             EXPECT_EQ(1024, c.width);
             EXPECT_EQ(768, c.height);
             EXPECT_EQ(30, c.framerate);
             EXPECT_FALSE(c.showCursor);
             EXPECT_EQ(7, c.icon);
             EXPECT_STREQ("P", c.product.c_str());
             EXPECT_STREQ("Q", c.publisher.c_str());
             EXPECT_TRUE(c.singleton);
             EXPECT_STREQ("data", g.dataPath.c_str());
             EXPECT_STREQ("i", g.imagePath.c_str());
             EXPECT_STREQ("f", g.fontPath.c_str());
             EXPECT_STREQ("a", g.audioPath.c_str());
             EXPECT_STREQ("l", g.localizationPath.c_str());
             EXPECT_STREQ("lv", g.levelPath.c_str());
             EXPECT_STREQ("s", g.scriptPath.c_str());
             EXPECT_STREQ("c", g.commonScriptPath.c_str());
             EXPECT_STREQ("sh", g.shaderPath.c_str());
             EXPECT_STREQ("m", g.deviceModel.c_str());
             EXPECT_TRUE(g.isLiteVersion);
             EXPECT_TRUE(g.isBetaVersion);
         }},
        {"a numeric string is a number, a number is a string, fractions truncate",
         R"(width = "1024"; height = 599.9; name = 5)",
         [](const AppConfig& c, const GameConfig&)
         {
             EXPECT_EQ(1024, c.width);
             EXPECT_EQ(599, c.height);
             EXPECT_STREQ("5", c.name.c_str());
         }},
        {"wrong types are ignored", R"(width = "wide"; showCursor = 0; singleton = "yes"; isLiteVersion = 1)",
         [](const AppConfig& c, const GameConfig& g)
         {
             EXPECT_EQ(800, c.width);
             EXPECT_TRUE(c.showCursor);
             EXPECT_FALSE(c.singleton);
             EXPECT_FALSE(g.isLiteVersion);
         }},
        {"any boolean marks the HD edition, false too", "isHDVersion = false",
         [](const AppConfig&, const GameConfig& g) { EXPECT_TRUE(g.isHDVersion); }},
        {"huge numbers saturate instead of overflowing", "framerate = 1e30; icon = -1e30",
         [](const AppConfig& c, const GameConfig&)
         {
             // 1e30 and -1e30 clamp to the int limits instead of wrapping or being ignored.
             EXPECT_EQ(2147483647, c.framerate);
             EXPECT_EQ(-2147483647 - 1, c.icon);
         }},
        {"orientation 90.5 truncates to 90", "orientation = 90.5",
         [](const AppConfig& c, const GameConfig&) { EXPECT_EQ(1, c.orientation); }},
        {"orientation 180", "orientation = 180",
         [](const AppConfig& c, const GameConfig&) { EXPECT_EQ(2, c.orientation); }},
        {"orientation 270", "orientation = 270",
         [](const AppConfig& c, const GameConfig&) { EXPECT_EQ(3, c.orientation); }},
        {"orientation -90 is none", "orientation = -90",
         [](const AppConfig& c, const GameConfig&) { EXPECT_EQ(0, c.orientation); }},
        {"renderers in the order given", R"(renderer = {"gl1", "gl2"})",
         [](const AppConfig& c, const GameConfig&) {
             // The list keeps the table's order; these are the values the reader gives for "gl1"
             // and "gl2".
             EXPECT_EQ((std::vector<int>{6, 7}), renderers(c));
         }},
        {"renderer names are case-sensitive", R"(renderer = {"GL2"})",
         [](const AppConfig& c, const GameConfig&) { EXPECT_TRUE(renderers(c).empty()); }},
        {"a number is read as its text and matches no name", R"(renderer = {"gl2", 5, "gl1"})",
         [](const AppConfig& c, const GameConfig&) {
             // 5 is read as the text "5", which names no renderer, so it is skipped and reading
             // goes on to "gl1"; a table entry ends the list instead, as the next case shows.
             EXPECT_EQ((std::vector<int>{7, 6}), renderers(c));
         }},
        {"the list ends at the first entry that is no string", R"(renderer = {"gl2", {}, "gl1"})",
         [](const AppConfig& c, const GameConfig&) { EXPECT_EQ((std::vector<int>{7}), renderers(c)); }},
        {"a renderer that is no table is ignored", R"(renderer = "gl2")",
         [](const AppConfig& c, const GameConfig&) { EXPECT_TRUE(renderers(c).empty()); }},
        {"both file keys", R"(
            resourceFileKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
            saveFileKey = "FFFEFDFCFBFAF9F8F7F6F5F4F3F2F1F0EFEEEDECEBEAE9E8E7E6E5E4E3E2E1E0")",
         [](const AppConfig&, const GameConfig& g)
         {
             // 64 hex digits give 32 bytes, two digits per byte. The loop checks each byte against
             // its position in the text, and the saveFileKey text is written in capitals, so both
             // letter cases are read.
             ASSERT_EQ(32, g.resourceFileKey.size());
             ASSERT_EQ(32, g.saveFileKey.size());
             for (int i = 0; i < 32; ++i)
             {
                 EXPECT_EQ(i, static_cast<unsigned char>(g.resourceFileKey[i]));
                 EXPECT_EQ(255 - i, static_cast<unsigned char>(g.saveFileKey[i]));
             }
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Reset inside the loop as well as in SetUp, because the cases share one fixture and a key
        // set by one case (an edition, a path or a file key) would otherwise still hold in the
        // next.
        framework::gameConfig() = GameConfig();
        AppConfig config = read(c.text);
        // No case sets fullscreen, so in every case it must stay as entryDefaults left it.
        EXPECT_FALSE(config.fullscreen);
        c.check(config, framework::gameConfig());
    }
}

TEST_F(AppConfigTest, BuiltInKeysAreDistinctAndKeptWithoutKeyEntries)
{
    // A default-constructed GameConfig already holds both 32-byte keys, and they differ from each
    // other.
    GameConfig builtIn;
    ASSERT_EQ(32, builtIn.resourceFileKey.size());
    ASSERT_EQ(32, builtIn.saveFileKey.size());
    EXPECT_NE(std::string(builtIn.resourceFileKey.data(), 32), std::string(builtIn.saveFileKey.data(), 32));
    // A file without key entries: the save key in the global record must still equal the built-in
    // one afterwards.
    read("width = 640");
    EXPECT_EQ(std::string(builtIn.saveFileKey.data(), 32), std::string(framework::gameConfig().saveFileKey.data(), 32));
}

TEST_F(AppConfigTest, FailuresNameTheProblemButNeverAKey)
{
    // 64 characters whose last one is not a hexadecimal digit, so the key is refused; each case
    // below also checks that no message repeats this text.
    const std::string secret = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeZ";
    struct Case
    {
        const char* what;
        std::string text;
        const char* expected;
    };
    // 0.9 truncates to 0 before the at-least-1 check, so it fails like width = 0. The last text
    // starts with Lua's precompiled-chunk signature and holds a zero byte, hence the explicit
    // length of 8.
    const Case cases[] = {
        {"zero width", "width = 0", "Configuration key \"width\" must be at least 1"},
        {"negative height", "height = -3", "Configuration key \"height\" must be at least 1"},
        {"a width that truncates to zero", "width = 0.9", "Configuration key \"width\" must be at least 1"},
        {"a key with a digit that is not hexadecimal", "saveFileKey = \"" + secret + "\"",
         "Configuration key \"saveFileKey\" must be 64 hexadecimal digits"},
        {"a short key", "resourceFileKey = \"abcd\"",
         "Configuration key \"resourceFileKey\" must be 64 hexadecimal digits"},
        {"a Lua error", "width = 640; undefined()", "attempt to call global 'undefined'"},
        {"a syntax error", "width = ", "Error while compiling Lua"},
        {"a precompiled chunk", std::string("\x1bLua\x51\x00\x01\x04", 8), "precompiled chunks are not accepted"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string message = failure(c.text);
        // Only the expected part is searched for, since Lua's messages carry the chunk name and
        // position around it.
        EXPECT_NE(std::string::npos, message.find(c.expected)) << message;
        EXPECT_EQ(std::string::npos, message.find(secret)) << message;
    }
}

TEST_F(AppConfigTest, AKeyALetterOrTwoFromOneTheEngineReadsGetsOneLogLine)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* log; // after the file's name
    };
    // "framrat" is two edits from framerate and gets a suggestion, while "wdh" and "nm" are two
    // edits from width and name and get none, so how many edits are forgiven depends on the name's
    // length. A path key's note says what an empty path does to the names built from it. Known
    // keys and globals the scripts define log nothing.
    const Case cases[] = {
        {"two letters swapped", "widht = 1024",
         ": \"widht\" is no key the engine reads; did you mean \"width\"? That setting keeps its default.\n"},
        {"a letter left out of a path key", "imagPath = \"images\"",
         ": \"imagPath\" is no key the engine reads; did you mean \"imagePath\"? That path stays empty, so the names "
         "built from it start at the root folder (\"/\").\n"},
        {"another case", "ScriptPath = \"scripts\"",
         ": \"ScriptPath\" is no key the engine reads; did you mean "
         "\"scriptPath\"? That path stays empty, so the names built from "
         "it start at the root folder (\"/\").\n"},
        {"two edits in a long name", "framrat = 30",
         ": \"framrat\" is no key the engine reads; did you mean \"framerate\"? That setting keeps its default.\n"},
        {"the keys themselves", "width = 640 imagePath = 'i' renderer = {'gl2'}", ""},
        {"the scripts' own globals", "levelCount = 12 startLevel = 1 title = 'Crates'", ""},
        {"two edits in a short name", "wdh = 5 nm = 'x'", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DebugCapture log;
        read(c.text);
        // An empty expected text means no line at all; otherwise the line begins with config.lua's
        // full path, known only at run time, so it is joined here.
        EXPECT_EQ(*c.log ? dir.file("config.lua") + c.log : "", log.text());
    }
}

TEST_F(AppConfigTest, AKeyOfTheWrongTypeIsIgnoredWithOneLogLine)
{
    struct Case
    {
        const char* text;
        const char* log; // after the file's name; "" for none
    };
    // Each log line states the value the key keeps. isHDVersion is the exception: any boolean
    // marks the HD edition, so a wrong type is described as taken as false, and the check on
    // isHDVersion below confirms that the string did not set it.
    const Case cases[] = {
        {"width = 'wide'", ": width = \"wide\" (a string) is not a number, so it is ignored: it stays 800\n"},
        {"singleton = 'yes'",
         ": singleton = \"yes\" (a string) is not true or false, so it is ignored: it stays false\n"},
        {"showCursor = 0", ": showCursor = 0 (a number) is not true or false, so it is ignored: it stays true\n"},
        {"framerate = {}", ": framerate = a table is not a number, so it is ignored: it stays 0\n"},
        {"name = true", ": name = true is not a string, so it is ignored: it stays \"\"\n"},
        {"orientation = function() end", ": orientation = a function is not a number, so it is ignored: it stays 0\n"},
        {"isHDVersion = 'no'", ": isHDVersion = \"no\" (a string) is not true or false, so it is ignored: it is taken "
                               "as false\n"},
        {"renderer = 'gl2'", ": renderer = \"gl2\" (a string) is not a table of renderer names, so it is ignored: "
                             "OpenGL 2.0, then OpenGL 1.x, are tried\n"},
        {"saveFileKey = true",
         ": saveFileKey = true is not a string of 64 hexadecimal digits, so it is ignored: the built-in key is used\n"},
        // The lenient types are the right ones, and an absent key is no mistake.
        {"height = '700' name = 5 singleton = false renderer = {} imagePath = 7", ""},
        {"width = nil", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        framework::gameConfig() = GameConfig();
        DebugCapture log;
        const AppConfig config = read(c.text);
        EXPECT_EQ(*c.log ? dir.file("config.lua") + c.log : "", log.text());
        // In every case these four keep their entry or GameConfig defaults: wrong-typed keys are
        // dropped, and the lenient cases set none of them to another value.
        EXPECT_EQ(800, config.width);
        EXPECT_FALSE(config.singleton);
        EXPECT_TRUE(config.showCursor);
        EXPECT_FALSE(framework::gameConfig().isHDVersion);
    }
}

TEST_F(AppConfigTest, ADataPathTooLongForAPathNameIsRefusedByItsKey)
{
    // 100000 bytes is too long for a path name, and the failure adds which key held it and how
    // many bytes. 200 bytes is accepted and stored whole in dataPath.
    const std::string path(100000, 'd');
    const std::string message = failure("datapath = '" + path + "'");
    EXPECT_EQ("Too long path name: \"" + path + "\"\n" + dir.file("config.lua") +
                  ": the key datapath holds 100000 bytes, more than a path name takes",
              message);
    read("datapath = '" + std::string(200, 'd') + "'");
    EXPECT_EQ(std::string(200, 'd'), framework::gameConfig().dataPath.c_str());
}

TEST_F(AppConfigTest, AMissingFileIsAnIOException)
{
    // The argument names a file that does not exist, and the failure is an io::IOException, not a
    // Lua or configuration error.
    AppConfig config = entryDefaults();
    lang::Array<lang::String> arguments;
    arguments.add(dir.file("absent.lua").c_str());
    EXPECT_THROW(framework::readAppConfig(nullptr, &config, arguments), io::IOException);
}

// Set in the copy of this program that the test below starts.
const char* const IN_OWN_FOLDER = "BRIX_APPCONFIG_IN_OWN_FOLDER";

TEST_F(AppConfigTest, FilesAreFoundFromTheExecutablesFolder)
{
    // Started from elsewhere, with no argument and with a relative one. The
    // files go beside the executable, so the checks run in a copy of this
    // program in a folder of its own: a crashed run leaves nothing in the
    // build's folders that a later run would trip over.
    if (!std::getenv(IN_OWN_FOLDER))
    {
        // The copy is a hard link where one can be made and a full copy otherwise; either way the
        // child's executable folder is this temporary folder, removed when own goes out of scope.
        TempDir own;
        const std::string self = platform::executablePath();
        std::string copy = own.file(std::filesystem::path(self).filename().string());
        std::error_code linked;
        std::filesystem::create_hard_link(self, copy, linked);
        if (linked)
        {
            ASSERT_TRUE(std::filesystem::copy_file(self, copy)) << "cannot copy " << self;
        }
        // Only the child sees the variable: it is cleared again once the
        // child has started.
        test::setEnv(IN_OWN_FOLDER, "1");
        // The child runs only this test, finds IN_OWN_FOLDER set and so takes the second branch;
        // its exit code tells whether those checks passed.
        std::unique_ptr<platform::Process> child = platform::ProcessLauncher::current().start(
            copy, {copy, "--gtest_filter=AppConfigTest.FilesAreFoundFromTheExecutablesFolder"}, nullptr);
        test::unsetEnv(IN_OWN_FOLDER);
        ASSERT_NE(nullptr, child) << "cannot start " << copy;
        // Generous: a child under an emulator may take seconds to start.
        ASSERT_TRUE(child->waitForExit(120000)) << copy << " did not end";
        int code = -1;
        ASSERT_TRUE(child->exitCode(code));
        EXPECT_EQ(0, code) << "the checks failed in " << copy;
        return;
    }

    // Both files go beside the executable, and the working folder then moves elsewhere, so finding
    // them shows that the lookup starts from the executable's folder and not the working one.
    std::string folder = platform::executableFolder();
    {
        std::FILE* out = std::fopen((folder + "/config.lua").c_str(), "w");
        ASSERT_NE(nullptr, out);
        std::fputs("width = 320", out);
        std::fclose(out);
        out = std::fopen((folder + "/host-test-config.lua").c_str(), "w");
        ASSERT_NE(nullptr, out);
        std::fputs("width = 480", out);
        std::fclose(out);
    }
    std::filesystem::current_path(dir.path());

    AppConfig config = entryDefaults();
    lang::Array<lang::String> none;
    EXPECT_NO_THROW(framework::readAppConfig(nullptr, &config, none));
    // With no arguments the reader reads config.lua beside the executable and leaves the working
    // folder there, as the next check shows.
    EXPECT_EQ(320, config.width);
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::current_path());

    // Moved away again because the previous read changed the working folder; the relative name
    // must still resolve against the executable's folder.
    std::filesystem::current_path(dir.path());
    lang::Array<lang::String> relative;
    relative.add("host-test-config.lua");
    EXPECT_NO_THROW(framework::readAppConfig(nullptr, &config, relative));
    EXPECT_EQ(480, config.width);
}

TEST_F(AppConfigTest, RecordsCopyEveryField)
{
    AppConfig config = read(R"(name = "Copied"; renderer = {"gl1"}; product = "P")");
    // Assigning into the global record must copy the renderer list as well as the plain fields.
    framework::appConfig() = config;
    EXPECT_STREQ("Copied", framework::appConfig().name.c_str());
    EXPECT_EQ((std::vector<int>{6}), renderers(framework::appConfig()));
    // A default-constructed AppConfig shows the record's own defaults (60 frames, fullscreen, no
    // renderers), which differ from entryDefaults.
    framework::appConfig() = AppConfig();
    EXPECT_EQ(60, framework::appConfig().framerate);
    EXPECT_TRUE(framework::appConfig().fullscreen);
    EXPECT_TRUE(framework::appConfig().renderers.isEmpty());
}

} // namespace
