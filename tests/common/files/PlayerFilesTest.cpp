// The player's files on their own: what a read finds in each kind of file,
// the damaged list and its copies, and saves that replace a file whole.
#include "FilesFixture.h"

#include "files/PlayerFiles.h"
#include "support/DebugCapture.h"

#include <io/IOException.h>

namespace
{

using PlayerFilesTest = FilesTest;

TEST_F(PlayerFilesTest, AReadTellsWhatItFound)
{
    struct Case
    {
        const char* what;
        bool present;
        std::string bytes;
        PlayerFiles::Found found;
        const char* text;
    };
    // Both a missing and an empty file are ABSENT, but an encrypted empty text is TEXT. 15 bytes
    // are DAMAGED by length, while another key and a cipher text cut to its first 16 bytes are
    // FOREIGN: they have a cipher text's length but do not decrypt under the key.
    const Case cases[] = {
        {"missing: a first start", false, "", PlayerFiles::ABSENT, ""},
        {"empty", true, "", PlayerFiles::ABSENT, ""},
        {"15 bytes cannot be cipher text", true, "fifteen bytes!!", PlayerFiles::DAMAGED, ""},
        {"another build's key", true, encrypt("a = 1", otherKey), PlayerFiles::FOREIGN, ""},
        {"cipher text cut short", true, encrypt("a = 1 and more text", key).substr(0, 16), PlayerFiles::FOREIGN, ""},
        {"a good file", true, encrypt("a = 2", key), PlayerFiles::TEXT, "a = 2"},
        {"a good empty text", true, encrypt("", key), PlayerFiles::TEXT, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, so the missing case holds wherever it stands in the list.
        std::filesystem::remove(dir.file("settings.lua"));
        if (c.present)
            dir.write("settings.lua", c.bytes);
        // A fresh PlayerFiles for each case, so no mark carries over between them.
        PlayerFiles files(key);
        PlayerFiles::Read read = files.read("settings.lua");
        EXPECT_EQ(c.found, read.found);
        EXPECT_EQ(c.text, textOf(read.text));
        // A read alone marks nothing.
        EXPECT_FALSE(files.isDamaged("settings.lua"));
    }
}

TEST_F(PlayerFilesTest, AFirstStartsMissingFileLogsNoFailure)
{
    // Captures the log for the test; a first start must leave it empty.
    DebugCapture log;
    EXPECT_EQ(PlayerFiles::ABSENT, PlayerFiles(key).read("settings.lua").found);
    EXPECT_EQ("", log.text());
}

TEST_F(PlayerFilesTest, AWriteIsEncryptedUnderTheKeyAndReadsBack)
{
    PlayerFiles files(key);
    dir.write("settings.lua", "old");
    files.write("settings.lua", bytesOf("volume = 3"));
    EXPECT_EQ("volume = 3", decrypt(dir.readBack("settings.lua"), key));
    // Without random padding the same key and text give the same bytes, so the save matches the
    // fixture's own encryption byte for byte.
    EXPECT_EQ(encrypt("volume = 3", key), dir.readBack("settings.lua"));
    EXPECT_FALSE(exists("settings.lua.tmp"));
    EXPECT_FALSE(exists("settings.lua.damaged"));
    EXPECT_EQ("volume = 3", textOf(files.read("settings.lua").text));
}

TEST_F(PlayerFilesTest, TheFirstWriteOfADamagedFileKeepsTheOldOneOnce)
{
    // 15 bytes: not a cipher text's length.
    const std::string damaged = "fifteen bytes!!";
    dir.write("settings.lua", damaged);
    dir.write("highscores.lua", "also damaged, but not noted");
    PlayerFiles files(key);
    files.noteDamaged("settings.lua");
    // Noting the same file twice is the same as noting it once.
    files.noteDamaged("settings.lua");
    EXPECT_TRUE(files.isDamaged("settings.lua"));

    // The first save moves the old bytes aside to the .damaged name and clears the mark.
    files.write("settings.lua", bytesOf("a = 1"));
    EXPECT_EQ(damaged, dir.readBack("settings.lua.damaged"));
    EXPECT_EQ("a = 1", decrypt(dir.readBack("settings.lua"), key));
    EXPECT_FALSE(files.isDamaged("settings.lua"));

    // Noted once (twice over): the second save replaces the file, not the copy.
    files.write("settings.lua", bytesOf("a = 2"));
    EXPECT_EQ(damaged, dir.readBack("settings.lua.damaged"));
    EXPECT_EQ("a = 2", decrypt(dir.readBack("settings.lua"), key));

    // The file was never noted, so its save replaces it without a copy, whatever it held.
    files.write("highscores.lua", bytesOf("b = 1"));
    EXPECT_FALSE(exists("highscores.lua.damaged"));
    EXPECT_EQ(PlayerFiles::damagedCopyName("settings.lua"), "settings.lua.damaged");
}

TEST_F(PlayerFilesTest, AFolderInTheFilesPlaceIsDamagedAndKeptWholeByTheSave)
{
    // Whatever the player keeps in it must survive the save that takes its name.
    std::filesystem::create_directories(dir.file("settings.lua"));
    dir.write("settings.lua/kept.lua", "playtime = 7");
    PlayerFiles files(key);
    // A folder in the file's place reads as DAMAGED with no text.
    PlayerFiles::Read read = files.read("settings.lua");
    EXPECT_EQ(PlayerFiles::DAMAGED, read.found);
    EXPECT_EQ("", textOf(read.text));

    files.noteDamaged("settings.lua");
    files.write("settings.lua", bytesOf("a = 1"));
    // The folder is moved whole under the .damaged name, so the file inside it survives.
    EXPECT_EQ("playtime = 7", dir.readBack("settings.lua.damaged/kept.lua"));
    EXPECT_EQ("a = 1", textOf(files.read("settings.lua").text));
}

TEST_F(PlayerFilesTest, ADamagedFileGoneBeforeTheSaveLeavesNoCopy)
{
    PlayerFiles files(key);
    // Noted though no such file was ever written.
    files.noteDamaged("bi_data.lua");
    files.write("bi_data.lua", bytesOf("x = 1"));
    EXPECT_FALSE(exists("bi_data.lua.damaged"));
    EXPECT_FALSE(files.isDamaged("bi_data.lua"));
    EXPECT_EQ("x = 1", decrypt(dir.readBack("bi_data.lua"), key));
}

TEST_F(PlayerFilesTest, AWriteThatFailsLeavesTheOldFile)
{
    const std::string old = encrypt("playtime = 1", key);
    dir.write("settings.lua", old);
    // The temporary file's name is taken by a folder: the new file cannot be made.
    std::filesystem::create_directories(dir.file("settings.lua.tmp"));
    PlayerFiles files(key);
    // The write fails with io::IOException and the old file is left as it was.
    EXPECT_THROW(files.write("settings.lua", bytesOf("playtime = 2")), io::IOException);
    EXPECT_EQ(old, dir.readBack("settings.lua"));
}

} // namespace
