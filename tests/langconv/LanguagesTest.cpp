// Export, import and adding a language, through real files.
#include "LanguageFileFixture.h"

#include <langconv/FileBytes.h>
#include <langconv/LanguageDat.h>
#include <langconv/Languages.h>

#include <gtest/gtest.h>

#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace langconv;
using namespace langconv_test;

namespace
{

// The expected export of en_EN: signature, CR LF line ends, and the line feed and backslash
// escaped.
const std::string EN_EXPORT = "\xEF\xBB\xBF"
                              "MENU_PLAY=Play\r\n"
                              "MENU_QUIT=Quit = leave\r\n"
                              "HELP=Line one\\0ALine two\\5Cend\r\n"
                              "EMPTY=\r\n";

// Each test gets a fresh scratch folder that holds the fixture as TEXTS_BASIC.dat. `console`
// collects the messages `ImportLanguage` prints, so tests can check them exactly.
class LanguagesTest : public ::testing::Test
{
protected:
    void SetUp() override { dir.write("TEXTS_BASIC.dat", fixtureFile()); }

    bool exportTo(const std::string& language, const std::string& text = "out.txt")
    {
        // Arguments are the language file, the text file to write, and the language id to export.
        return ExportLanguage(dat(), dir.file(text), language);
    }
    bool importFrom(const std::string& text, const std::string& language)
    {
        // in.txt is left in the folder after the import, which is why later folder listings
        // include it.
        dir.write("in.txt", toBytes(text));
        return ImportLanguage(dat(), dir.file("in.txt"), language, console);
    }
    std::string dat() const { return dir.file("TEXTS_BASIC.dat"); }
    Quillstorm_DAT_Type parsedDat() const
    {
        Quillstorm_DAT_Type parsed;
        // Reads back the file the import wrote and fails the test if it no longer parses.
        EXPECT_TRUE(ParseLanguageDat(dir.read("TEXTS_BASIC.dat"), parsed));
        return parsed;
    }

    ScratchDir dir;
    std::ostringstream console;
};

std::vector<std::string> texts(const Quillstorm_TXGP_blockType& block)
{
    std::vector<std::string> out;
    for (const auto& text : block.texts)
        out.push_back(text.bytes);
    return out;
}

} // namespace

TEST_F(LanguagesTest, ExportWritesTheLanguageAsEscapedLines)
{
    ASSERT_TRUE(exportTo("en_EN"));
    // Unlike `BuildLanguageText` with `false`, the export always starts with the signature, for
    // both languages.
    EXPECT_EQ(toText(dir.read("out.txt")), EN_EXPORT);
    ASSERT_TRUE(exportTo("hu_HU"));
    EXPECT_EQ(toText(dir.read("out.txt")), "\xEF\xBB\xBF"
                                           "MENU_PLAY=J\xC3\xA1t\xC3\xA9k\r\n"
                                           "MENU_QUIT=Kil\xC3\xA9p\xC3\xA9s\r\n"
                                           "HELP=\xE2\x82\xAC 5 \xF0\x9F\x98\x80\r\n"
                                           "EMPTY=\\09\r\n");
}

TEST_F(LanguagesTest, ExportThenImportGivesAnIdenticalFile)
{
    const TArrayOfByte original = dir.read("TEXTS_BASIC.dat");
    for (const char* language : {"en_EN", "hu_HU"})
    {
        ASSERT_TRUE(exportTo(language, "round.txt"));
        ASSERT_TRUE(ImportLanguage(dat(), dir.file("round.txt"), language, console));
        // Exporting and then importing the same text must give back the language file byte for
        // byte.
        EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), original) << language;
    }
    // An empty console means the round trip printed no message.
    EXPECT_EQ(console.str(), "");
}

TEST_F(LanguagesTest, ImportReplacesOnlyTheNamedTexts)
{
    // Imported into hu_HU. The second value is "é", "=" and \5C, which unescapes to a backslash.
    // Only MENU_QUIT and HELP of block 1 change; en_EN and the other hu_HU texts stay.
    ASSERT_TRUE(importFrom("MENU_QUIT=Exit\\0Anow\nHELP=\xC3\xA9=\\5C\n", "hu_HU"));
    const Quillstorm_DAT_Type result = parsedDat();
    EXPECT_EQ(texts(result.blocks[0]), fixtureLanguages()[0].texts);
    EXPECT_EQ(texts(result.blocks[1]),
              (std::vector<std::string>{"J\xC3\xA1t\xC3\xA9k", "Exit\nnow", "\xC3\xA9=\\", "\t"}));
}

TEST_F(LanguagesTest, ImportOfANewLanguageStartsFromLanguageZero)
{
    // de_DE is not in the file. It is added as a third language whose texts start as copies of
    // language 0, and the imported line is then applied on top.
    ASSERT_TRUE(importFrom("MENU_PLAY=Spielen\r\n", "de_DE"));
    const Quillstorm_DAT_Type result = parsedDat();
    ASSERT_EQ(result.languageCount, 3);
    EXPECT_EQ(result.languages[2].bytes, "de_DE");
    std::vector<std::string> expected = fixtureLanguages()[0].texts;
    expected[0] = "Spielen";
    EXPECT_EQ(texts(result.blocks[2]), expected);
    EXPECT_EQ(texts(result.blocks[0]), fixtureLanguages()[0].texts);
    EXPECT_EQ(texts(result.blocks[1]), fixtureLanguages()[1].texts);

    // The file is exactly what the documented layout gives for three languages.
    auto languages = fixtureLanguages();
    languages.push_back({"de_DE", expected});
    // The whole file, including every size and the LDAT count of 3, must equal what the fixture
    // writer produces for three languages.
    EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), makeLanguageFile(languages, fixtureIds()));
}

TEST_F(LanguagesTest, LanguageIdsMatchExactly)
{
    // Language ids are compared exactly, so another case or a trailing blank finds nothing to
    // export.
    EXPECT_FALSE(exportTo("EN_en"));
    EXPECT_FALSE(exportTo("en_EN "));
    // "EN_EN" matches no existing id, so the import adds it as a new, third language instead of
    // changing en_EN.
    ASSERT_TRUE(importFrom("MENU_PLAY=x\n", "EN_EN"));
    EXPECT_EQ(parsedDat().languageCount, 3);
}

TEST(AddLanguage, RefusesRecordsItCannotExtend)
{
    Quillstorm_DAT_Type empty;
    // A record with no languages has no language 0 to copy texts from, so `AddLanguage` refuses
    // it.
    ASSERT_TRUE(ParseLanguageDat(makeLanguageFile({}, {"A"}), empty));
    EXPECT_FALSE(AddLanguage(empty, "en_EN"));

    Quillstorm_DAT_Type dat;
    ASSERT_TRUE(ParseLanguageDat(fixtureFile(), dat));
    auto broken = dat;
    // Each broken copy makes the counts disagree: one block fewer than languages, one language
    // entry fewer than blocks, or an `idCount` of 3 against four ids.
    broken.blocks.pop_back();
    EXPECT_FALSE(AddLanguage(broken, "de_DE"));
    broken = dat;
    broken.languages.pop_back();
    EXPECT_FALSE(AddLanguage(broken, "de_DE"));
    broken = dat;
    broken.idCount = 3;
    EXPECT_FALSE(AddLanguage(broken, "de_DE"));
    broken = dat;
    // A 32000-byte language id is refused, the same limit as for texts. The count staying at 2
    // shows the refusal leaves the record as it was.
    EXPECT_FALSE(AddLanguage(broken, std::string(32000, 'x')));
    EXPECT_EQ(broken.languageCount, 2);

    EXPECT_TRUE(AddLanguage(dat, std::string(31999, 'x')));
    EXPECT_EQ(dat.languageCount, 3);
}

TEST_F(LanguagesTest, ImportIntoAFileWithoutLanguagesFailsAndWritesNothing)
{
    // The default `SetUp` file is replaced with one that has no languages, so the import has no
    // language 0 to start from.
    dir.write("TEXTS_BASIC.dat", makeLanguageFile({}, {"A"}));
    const TArrayOfByte before = dir.read("TEXTS_BASIC.dat");
    EXPECT_FALSE(importFrom("A=x\n", "en_EN"));
    EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), before);
}

TEST_F(LanguagesTest, FailuresLeaveTheFilesAlone)
{
    const TArrayOfByte original = dir.read("TEXTS_BASIC.dat");

    // Export of a language the file lacks writes no text file.
    EXPECT_FALSE(exportTo("fr_FR"));
    // The failed export created no out.txt.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"TEXTS_BASIC.dat"}));

    // Import from a missing text file.
    EXPECT_FALSE(ImportLanguage(dat(), dir.file("missing.txt"), "en_EN", console));
    // de_DE takes the path that adds a new language, and it must also fail on the missing text
    // file without touching the language file.
    EXPECT_FALSE(ImportLanguage(dat(), dir.file("missing.txt"), "de_DE", console));
    EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), original);

    // A language file that does not parse is neither exported nor imported into.
    TArrayOfByte broken = original;
    // A trailing byte is one of the broken layouts that the parse refuses.
    broken.push_back(0);
    dir.write("TEXTS_BASIC.dat", broken);
    EXPECT_FALSE(exportTo("en_EN"));
    EXPECT_FALSE(importFrom("MENU_PLAY=x\n", "en_EN"));
    EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), broken);

    // A missing language file.
    EXPECT_FALSE(ExportLanguage(dir.file("none.dat"), dir.file("out.txt"), "en_EN"));
    EXPECT_FALSE(ImportLanguage(dir.file("none.dat"), dir.file("in.txt"), "en_EN", console));
    // in.txt remains from `importFrom` above. Neither out.txt nor none.dat has been created.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"TEXTS_BASIC.dat", "in.txt"}));
}

TEST_F(LanguagesTest, ImportNamesEachIdWhoseTextIsTooLong)
{
    ASSERT_TRUE(
        importFrom("MENU_PLAY=" + std::string(32000, 'a') + "\nMENU_QUIT=" + std::string(31999, 'b') + "\n", "en_EN"));
    const Quillstorm_DAT_Type result = parsedDat();
    EXPECT_EQ(result.blocks[0].texts[0].bytes, "Play");
    EXPECT_EQ(result.blocks[0].texts[1].bytes, std::string(31999, 'b'));
    // The message names the refused id; MENU_QUIT, with 31999 bytes, is accepted and is not
    // mentioned.
    EXPECT_EQ(console.str(), " Text too long (32000 bytes or more), old text kept for id: MENU_PLAY\n");
}

TEST(FileBytes, WritesThroughATemporaryFileAndKeepsTheOldOneOnFailure)
{
    ScratchDir dir;
    const TArrayOfByte first = toBytes("first"), second = toBytes("second, longer");
    // Each write replaces the whole file, even with a shorter or empty content. The listing shows
    // no temporary file left beside a.dat.
    ASSERT_TRUE(WriteBytesToFile(dir.file("a.dat"), first));
    ASSERT_TRUE(WriteBytesToFile(dir.file("a.dat"), second));
    EXPECT_EQ(dir.read("a.dat"), second);
    ASSERT_TRUE(WriteBytesToFile(dir.file("a.dat"), {}));
    EXPECT_TRUE(dir.read("a.dat").empty());
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.dat"}));

    // A target that cannot be replaced (a folder) stays, and no temporary is left.
    std::filesystem::create_directory(dir.path() / "folder");
    // A folder cannot be replaced by a file, so the write fails; the folder survives and no
    // temporary is left.
    EXPECT_FALSE(WriteBytesToFile(dir.file("folder"), first));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.dat", "folder"}));

    // A folder that does not exist.
    EXPECT_FALSE(WriteBytesToFile(dir.file("nowhere/a.dat"), first));
}

#ifdef _WIN32
// A file another program holds open cannot be replaced on Windows: the write
// fails, and the old file stays as it was, read-only still if it was, with
// no temporary left beside it.
TEST(FileBytes, AFileHeldOpenStaysWholeAndAlone)
{
    namespace fs = std::filesystem;
    for (const bool readOnly : {false, true})
    {
        // Tags failures with the case, since both cases run the same checks.
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        ScratchDir dir;
        dir.write("real.dat", toBytes("old"));
        const fs::path real = dir.path() / "real.dat";
        if (readOnly)
            fs::permissions(real, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        // Held as a reader holds it: sharing reads and writes, not its removal.
        HANDLE held = CreateFileW(real.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        // This write must fail while the handle is still open.
        EXPECT_FALSE(WriteBytesToFile(dir.file("real.dat"), toBytes("new")));
        CloseHandle(held);

        EXPECT_EQ(dir.read("real.dat"), toBytes("old"));
        // The read-only state afterwards must equal what it was before the failed write.
        EXPECT_EQ(readOnly, (fs::status(real).permissions() & fs::perms::owner_write) == fs::perms::none);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"real.dat"}));
        // The scratch folder goes only with its files writable.
        fs::permissions(real, fs::perms::owner_write, fs::perm_options::add);
    }
}
#else
TEST(FileBytes, KeepsThePermissionsOfTheReplacedFile)
{
    namespace fs = std::filesystem;
    // One writable and one read-only set of rights. Each must come back unchanged on the replaced
    // file.
    const fs::perms cases[] = {
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
        // Read-only: the folder's rights decide, as for any replacement.
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
    };
    for (const fs::perms perms : cases)
    {
        SCOPED_TRACE(static_cast<int>(perms));
        ScratchDir dir;
        dir.write("real.dat", toBytes("old"));
        fs::permissions(dir.path() / "real.dat", perms);
        // Even the read-only file is replaced, and it must come out with exactly its earlier
        // permissions.
        ASSERT_TRUE(WriteBytesToFile(dir.file("real.dat"), toBytes("new")));
        EXPECT_EQ(dir.read("real.dat"), toBytes("new"));
        EXPECT_EQ(fs::status(dir.path() / "real.dat").permissions(), perms);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"real.dat"}));
    }
}

TEST(FileBytes, WritesThroughASymbolicLinkAndKeepsTheLink)
{
    namespace fs = std::filesystem;
    ScratchDir dir;
    dir.write("real.dat", toBytes("old"));
    // The link target is relative to the folder, so the link resolves to real.dat beside it.
    fs::create_symlink("real.dat", dir.path() / "link.dat");

    ASSERT_TRUE(WriteBytesToFile(dir.file("link.dat"), toBytes("new")));
    // The link stays a link, its target receives the new bytes, and no temporary remains in the
    // folder.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.dat"));
    EXPECT_EQ(dir.read("real.dat"), toBytes("new"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.dat", "real.dat"}));
}
#endif

TEST(FileBytes, ReadsWholeFilesAndRefusesWhatIsNoFile)
{
    ScratchDir dir;
    // 300000 bytes, with a pattern of `i * 7` kept to its low byte. The pattern repeats every 256
    // bytes, so any lost, doubled or reordered stretch changes the result.
    TArrayOfByte big(300000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    dir.write("big.bin", big);
    TArrayOfByte read;
    ASSERT_TRUE(ReadFileToBytes(dir.file("big.bin"), read));
    EXPECT_EQ(read, big);

    EXPECT_FALSE(ReadFileToBytes(dir.file("missing"), read));
    // A folder path is refused just like a missing file.
    EXPECT_FALSE(ReadFileToBytes(dir.path().string(), read));
    // After the failed reads the output is empty, no longer holding the 300000 bytes read before.
    EXPECT_TRUE(read.empty());
}
