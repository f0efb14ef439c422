// The data files and the level files on their own: decryption under the
// resource key with its refusals, plain saves, the folder calls, and the
// level's checks before and after its run.
#include "FilesFixture.h"

#include "files/DataFiles.h"
#include "files/LevelFile.h"

#include <io/IOException.h>
#include <lang/Exception.h>

namespace
{

// Appended to the length refusal only when the bytes read as text: fifteen 0x01 bytes get the bare
// refusal, while "fifteen bytes!!" gets this hint too.
#define PLAIN_TEXT                                                                                                     \
    "; it is plain text, and the game reads its scripts and levels encrypted with its resource key (contentcrypt "     \
    "encrypt makes such a file): the game's folder is not staged; run tools/stage-game.py <folder> and start the "     \
    "staged copy it names"

using DataFilesTest = FilesTest;

// The tail of DataFiles::wrongKeyLine after the path, for text that decrypted to something other
// than Lua text.
#define WRONG_KEY                                                                                                      \
    " does not decrypt to Lua text with the configured key (the configuration's resourceFileKey): it may have been "   \
    "encrypted with another key, or not encrypted at all"

TEST_F(DataFilesTest, AShippedFileIsReadDecryptedOrRefused)
{
    // Only a length that cannot be cipher text is refused; what another key or
    // no encryption gives is read, and the line for its failed run says so.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* text;     // the decrypted text, null for what is not told
        const char* error;    // the failure after the path
        const char* wrongKey; // the line for a failed run after the path
    };
    // The 32-byte plain text ("blocks = {stone = {mass = 2}}" and three newlines) has a cipher
    // text's length, so it is read and decrypted to garbage; only the wrong-key line shows it. The
    // precompiled case is read and gets no wrong-key line.
    const Case cases[] = {
        {"encrypted", encrypt("blocks = {}", key), "blocks = {}", "", ""},
        {"encrypted with random padding", encrypt("blocks = {stone = 1}", key, true), "blocks = {stone = 1}", "", ""},
        {"empty", "", "", "", ""},
        {"precompiled", encrypt(std::string("\x1bLua\x51\x00\x01", 7), key), nullptr, "", ""},
        {"not of a cipher text's length", std::string(15, '\x01'), "",
         " is not an encrypted file: its length is not a multiple of 16", ""},
        {"plain text not of a cipher text's length", "fifteen bytes!!", "",
         " is not an encrypted file: its length is not a multiple of 16" PLAIN_TEXT, ""},
        {"plain text of a cipher text's length", "blocks = {stone = {mass = 2}}\n\n\n", nullptr, "", WRONG_KEY},
        // Longer than a block: garbage loses at most 16 bytes.
        {"encrypted with another key", encrypt("blocks = {stone = {mass = 2}}", otherKey), nullptr, "", WRONG_KEY},
    };
    // One DataFiles reads every case, and each case rewrites the same path.
    DataFiles files(key);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("blocks.lua", c.bytes);
        lang::Array<char> text;
        // When the read throws, text keeps its empty value and the failure is the path followed by
        // the case's error.
        std::string failure = failureOf([&] { text = files.read(path.c_str()); });
        EXPECT_EQ(*c.error ? path + c.error : "", failure);
        if (c.text)
        {
            EXPECT_EQ(c.text, textOf(text));
        }
        // The wrong-key line is checked only for reads that succeeded: the path plus WRONG_KEY for
        // garbage, and an empty string for good text or an empty file.
        if (!*c.error)
        {
            EXPECT_EQ(*c.wrongKey ? path + c.wrongKey : "", DataFiles::wrongKeyLine(text, path.c_str()).c_str());
        }
    }
    // A missing file must fail, but its wording is not fixed here.
    EXPECT_NE("", failureOf([&] { files.read(dir.file("missing.lua").c_str()); }));
    // Refused when opened, before a folder's bogus size is taken for its length.
    const std::string folder = dir.file("levels.lua");
    // A folder named like a Lua file.
    std::filesystem::create_directories(folder);
    EXPECT_EQ("Failed to open " + folder + ", it is a folder", failureOf([&] { files.read(folder.c_str()); }));
}

// DataFiles must use the caller's array as it is at the read, not as it was at construction.
TEST_F(DataFilesTest, TheKeyIsTheOneAtEachRead)
{
    lang::Array<char> configured = key;
    DataFiles files(configured);
    const std::string path = dir.write("a.lua", encrypt("x", otherKey));
    // Changed after construction; the read below gives "x" only with the new key.
    configured = otherKey;
    EXPECT_EQ("x", textOf(files.read(path.c_str())));
}

TEST_F(DataFilesTest, PlainWritesExistenceAndFolders)
{
    const std::string path = dir.write("level1.lua", "old level");
    // The write replaces the old text whole and leaves no temporary file behind.
    DataFiles::write(path.c_str(), bytesOf("new level"));
    EXPECT_EQ("new level", dir.readBack("level1.lua"));
    EXPECT_FALSE(exists("level1.lua.tmp"));
    // A write does not make missing folders; it throws io::IOException.
    EXPECT_THROW(DataFiles::write(dir.file("no/such/folder.lua").c_str(), bytesOf("x")), io::IOException);

    EXPECT_TRUE(DataFiles::exists(path.c_str()));
    EXPECT_FALSE(DataFiles::exists(dir.file("missing.lua").c_str()));

    const std::string folder = dir.file("levels");
    EXPECT_FALSE(DataFiles::pathExists(folder.c_str()));
    DataFiles::createFolder(folder.c_str());
    // A second createFolder on an existing folder is no error.
    DataFiles::createFolder(folder.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(DataFiles::pathExists(folder.c_str()));
    // Something is there, but no file that a read could use.
    EXPECT_FALSE(DataFiles::exists(folder.c_str()));
    EXPECT_TRUE(DataFiles::pathExists(path.c_str()));
    // Not reported, and nothing made.
    DataFiles::createFolder(dir.file("no/such/parent").c_str());
    EXPECT_FALSE(exists("no"));
}

TEST_F(DataFilesTest, ALevelFileIsSourceTextOrRefusedBeforeItRuns)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {"encrypted source", encrypt("filename = 'level1.lua'", key), "filename = 'level1.lua'", ""},
        {"an empty file is an empty source", "", "", ""},
        {"encrypted source with random padding", encrypt("filename = 'level1.lua'", key, true),
         "filename = 'level1.lua'", ""},
        {"not of a cipher text's length", "fifteen bytes!!", "",
         "level1.lua is not an encrypted file: its length is not a multiple of 16" PLAIN_TEXT},
        {"a precompiled chunk", encrypt(std::string("\x1bLua\x51\x00", 6), key), "",
         "level1.lua is a precompiled chunk, not Lua source"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("level1.lua", c.bytes);
        // readCipherText gives the bytes back unchanged, even those that are not cipher text;
        // every refusal comes later from source().
        lang::Array<char> cipherText = LevelFile::readCipherText(path.c_str());
        EXPECT_EQ(c.bytes, textOf(cipherText));
        std::string source;
        // The name passed in heads each message, and the path is not added, unlike
        // DataFiles::read. The precompiled chunk that DataFiles::read accepts is refused here.
        EXPECT_EQ(c.error, failureOf([&] { source = textOf(LevelFile(cipherText, key, "level1.lua").source()); }));
        EXPECT_EQ(c.source, source);
    }
    EXPECT_NE("", failureOf([&] { LevelFile::readCipherText(dir.file("missing.lua").c_str()); }));
}

TEST_F(DataFilesTest, ARunLevelMustNameItsOwnFile)
{
    // Empty content is enough, since checkNamed compares names only.
    LevelFile file(lang::Array<char>(), key, "level1.lua");
    struct Case
    {
        const char* what;
        const char* named;
        // The byte count of named, given apart from it, so bytes after a zero byte still count and
        // "level1.lua\0" with 11 differs from the file's name.
        size_t length;
        const char* error;
    };
    // A null name reads as not set, while the empty name of length 0 counts as another file.
    const Case cases[] = {
        {"its own name", "level1.lua", 10, ""},
        {"no name", nullptr, 0, "level1.lua does not set its filename"},
        {"another name", "level2.lua", 10, "level1.lua names another file"},
        {"a prefix of it", "level1", 6, "level1.lua names another file"},
        {"its name with a zero byte after it", "level1.lua\0", 11, "level1.lua names another file"},
        {"the empty name", "", 0, "level1.lua names another file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, failureOf([&] { file.checkNamed(c.named, c.length); })) << c.what;
}

} // namespace
