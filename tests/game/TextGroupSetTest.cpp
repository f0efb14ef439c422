// Language files: loading by language, both layouts, the lenient reader's
// accepted and refused layouts, and the set's bookkeeping of groups.
#include "ChunkBytes.h"
#include "support/LangText.h"

#include <game/ChunkReader.h>
#include <game/TextGroup.h>
#include <game/TextGroupSet.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace chunkbytes;

namespace
{

// Language names in file order; the list read back must match this order exactly.
const Strings LANGUAGES = {"en_EN", "hu_HU"};
// Ids shared by both languages; each TXGP holds one text per id in this order.
const Strings IDS = {"MENU_PLAY", "HELP_TEXT", "PATH_HINT", "EQUATION", "GREETING"};
// Texts with a newline, backslashes, equals signs and bytes outside ASCII, which must all come
// back byte for byte.
const Strings ENGLISH = {"Play", "Line one\nLine two", "C:\\games\\save\\", "a=b=c",
                         "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAF"};
// The last text is split into two literals because a hex escape takes every hex digit that follows
// it, and the next character is one.
const Strings HUNGARIAN = {"J\xC3\xA1t\xC3\xA9k", "Els\xC5\x91 sor\nM\xC3\xA1sodik sor\n", "\\\\server\\share",
                           "=x = 1=",
                           "\xC3\x9C"
                           "dv \xF0\x9F\x98\x80"};

// A current-layout file with both languages, all five ids and each language's texts in list order.
std::string fixture()
{
    return languageFile(LANGUAGES, IDS, {ENGLISH, HUNGARIAN});
}

// Checks that a group holds exactly one text per id with the given texts; a null group ends the
// helper, not the whole test.
void expectTexts(game::TextGroup* group, const Strings& texts)
{
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->size(), static_cast<int>(IDS.size()));
    for (size_t i = 0; i < IDS.size(); ++i)
        EXPECT_EQ(std::string(group->getString(IDS[i].c_str()).c_str()), texts[i]) << IDS[i];
}

// Copies the set's language list into plain strings, keeping its order.
Strings languagesOf(const game::TextGroupSet& set)
{
    Strings out;
    for (const lang::String& s : set.getLanguages())
        out.push_back(s.c_str());
    return out;
}

} // namespace

// The helper follows the layout to the byte: one language, one id, one text.
TEST(LanguageFileBytes, SmallestFileIsLaidOutByTheBook)
{
    // Sizes are big-endian and count the bytes after the size field; a string is a 2-byte length
    // and its bytes; LDAT and LIDS start with a 2-byte count, TXGP does not. So LDAT holds 2 + 2 +
    // 1 = 5 bytes, TXGP 2 + 1 = 3, TEXT 2 + 13 + 13 + 11 = 39 and the container 39 + 8 = 47.
    std::string expected = std::string("BRIX") + std::string("\x00\x00\x00\x2F", 4) + "TEXT" +
                           std::string("\x00\x00\x00\x27", 4) + std::string("\x00\x01", 2) + "LDAT" +
                           std::string("\x00\x00\x00\x05\x00\x01\x00\x01", 8) + "e" + "LIDS" +
                           std::string("\x00\x00\x00\x05\x00\x01\x00\x01", 8) + "k" + "TXGP" +
                           std::string("\x00\x00\x00\x03\x00\x01", 6) + "v";
    std::string bytes = languageFile({"e"}, {"k"}, {{"v"}});
    EXPECT_EQ(bytes, expected);
    // total size = 30 + LDAT strings + LIDS strings + per language (8 + its strings)
    EXPECT_EQ(bytes.size() - 8, 30u + 3 + 3 + (8 + 3));
}

TEST(TextGroupSet, LoadsEachLanguageOfTheFixtureByName)
{
    TempDir dir;
    game::TextGroupSet set(dir.write("TEXTS_BASIC.dat", fixture()).c_str());
    // The constructor only records the path; the language list stays empty until readLanguages
    // runs.
    EXPECT_TRUE(set.getLanguages().isEmpty());
    set.readLanguages();
    EXPECT_EQ(languagesOf(set), LANGUAGES);

    // Loading one language leaves the other unloaded, as the failing get of en_EN shows.
    game::TextGroup* hungarian = set.loadLanguage("hu_HU");
    expectTexts(hungarian, HUNGARIAN);
    EXPECT_EQ(set.getTextGroup("hu_HU"), hungarian);
    EXPECT_THROW(set.getTextGroup("en_EN"), lang::Exception);

    game::TextGroup* english = set.loadLanguage("en_EN");
    expectTexts(english, ENGLISH);
    EXPECT_EQ(set.getTextGroup("en_EN"), english);
    // Loading English leaves the Hungarian group already loaded in place.
    EXPECT_EQ(set.getTextGroup("hu_HU"), hungarian);
}

TEST(TextGroupSet, AllLoadsEveryLanguageAndReturnsTheFirst)
{
    TempDir dir;
    game::TextGroupSet set(dir.write("t.dat", fixture()).c_str());
    set.readLanguages();
    // ALL loads every listed language and returns the group of the first one in list order.
    game::TextGroup* first = set.loadLanguage("ALL");
    EXPECT_EQ(first, set.getTextGroup("en_EN"));
    expectTexts(set.getTextGroup("en_EN"), ENGLISH);
    expectTexts(set.getTextGroup("hu_HU"), HUNGARIAN);

    // Releasing ALL drops every loaded group.
    set.releaseLanguage("ALL");
    EXPECT_THROW(set.getTextGroup("en_EN"), lang::Exception);
    EXPECT_THROW(set.getTextGroup("hu_HU"), lang::Exception);
}

TEST(TextGroupSet, OlderLayoutFindsEachLanguageThroughItsOffset)
{
    TempDir dir;
    game::TextGroupSet set(dir.write("old.dat", olderFile(LANGUAGES, IDS, {ENGLISH, HUNGARIAN}, 7)).c_str());
    set.readLanguages();
    EXPECT_EQ(languagesOf(set), LANGUAGES);
    // Loaded in reverse list order, so each language's texts must be found on their own and not by
    // reading on from the previous one.
    expectTexts(set.loadLanguage("hu_HU"), HUNGARIAN);
    expectTexts(set.loadLanguage("en_EN"), ENGLISH);
}

TEST(TextGroupSet, SameFileFromMemory)
{
    std::string bytes = fixture();
    game::ChunkReader file(bytes.data(), static_cast<int>(bytes.size()), "memory");
    // The path given here goes unused, since both calls below take the reader.
    game::TextGroupSet set("unused");
    set.readLanguages(file);
    // The same reader serves the list read and the load, so the load does not depend on where the
    // list read stopped.
    game::TextGroup* first = set.loadLanguage("ALL", file);
    EXPECT_EQ(first, set.getTextGroup("en_EN"));
    expectTexts(first, ENGLISH);
    expectTexts(set.getTextGroup("hu_HU"), HUNGARIAN);
}

TEST(TextGroup, UnknownIdComesBackAsItselfAndIsNotAdded)
{
    game::TextGroup group;
    group.setString("HELLO", "Hello");
    EXPECT_EQ(group.getString("HELLO"), "Hello");
    // An unknown id comes back as the id itself.
    EXPECT_EQ(group.getString("MISSING_ID"), "MISSING_ID");
    // Looking it up did not add it.
    EXPECT_FALSE(group.hasString("MISSING_ID"));
    EXPECT_EQ(group.size(), 1);
    // Setting an existing id replaces its text without adding an entry.
    group.setString("HELLO", "Hi");
    EXPECT_EQ(group.getString("HELLO"), "Hi");
    EXPECT_EQ(group.size(), 1);
}

TEST(TextGroupSet, LanguageNotInTheListFailsBeforeTheFileIsOpened)
{
    TempDir dir;
    std::string path = dir.write("t.dat", fixture());
    game::TextGroupSet set(path.c_str());
    set.readLanguages();
    // The file is deleted after the list is read, so any attempt to open it would fail.
    std::remove(path.c_str());
    try
    {
        // de_DE is not in the list read earlier.
        set.loadLanguage("de_DE");
        FAIL() << "no exception";
    }
    catch (const io::IOException& e)
    {
        // An IOException here means loadLanguage went to the deleted file instead of refusing by
        // the list first.
        FAIL() << "the file was opened: " << messageOf(e);
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ(messageOf(e), "Trying to load TextGroup for language not present in data file. Language: \"de_DE\"");
    }
}

TEST(TextGroupSet, ReleaseAndGetReportWhatIsMissing)
{
    TempDir dir;
    game::TextGroupSet set(dir.write("t.dat", fixture()).c_str());
    set.readLanguages();
    set.releaseLanguage("en_EN"); // listed, not loaded: no error

    // Each case runs one call that must throw, with the exact message it must give.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"get unloaded", [&] { set.getTextGroup("en_EN"); },
         "Trying to get TextGroup for language which is not loaded. Language: \"en_EN\""},
        {"get unknown", [&] { set.getTextGroup("xx"); },
         "Trying to get TextGroup for language not present in data file. Language: \"xx\""},
        {"release unknown", [&] { set.releaseLanguage("xx"); },
         "Trying to release TextGroup for language not present in data file. Language: \"xx\""},
        {"load unknown", [&] { set.loadLanguage("EN_en"); },
         "Trying to load TextGroup for language not present in data file. Language: \"EN_en\""},
    };
    // The messages tell a listed but unloaded language apart from one not in the list; names match
    // with their case, so EN_en counts as unknown.
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << c.what << ": no exception";
        }
        catch (const lang::Exception& e)
        {
            EXPECT_EQ(messageOf(e), c.message) << c.what;
        }
    }

    // After a real load, release removes the group, so getting it fails again.
    set.loadLanguage("en_EN");
    set.releaseLanguage("en_EN");
    EXPECT_THROW(set.getTextGroup("en_EN"), lang::Exception);
}

TEST(TextGroupSet, AllOnAnEmptyListLoadsNothing)
{
    TempDir dir;
    // A file with ids but no languages and no texts.
    game::TextGroupSet set(dir.write("t.dat", languageFile({}, IDS, {})).c_str());
    set.readLanguages();
    EXPECT_TRUE(set.getLanguages().isEmpty());
    // With nothing listed, ALL loads nothing and returns null.
    EXPECT_EQ(set.loadLanguage("ALL"), nullptr);
}

TEST(TextGroupSet, EachLoadRereadsTheFileAndReplacesTheGroup)
{
    TempDir dir;
    std::string path = dir.write("t.dat", fixture());
    game::TextGroupSet set(path.c_str());
    set.readLanguages();
    // Held in a Ptr so the first group survives being replaced in the set.
    lang::Ptr<game::TextGroup> before = set.loadLanguage("en_EN");

    // The file is rewritten with one id and new texts before the second load.
    dir.write("t.dat", languageFile(LANGUAGES, {"MENU_PLAY"}, {{"Start"}, {"Indul"}}));
    // The second load reads the rewritten file, not anything kept from the first load.
    game::TextGroup* after = set.loadLanguage("en_EN");
    ASSERT_NE(after, nullptr);
    // A new group replaces the old one instead of the old one being updated.
    EXPECT_NE(after, before.get());
    EXPECT_EQ(after->getString("MENU_PLAY"), "Start");
    EXPECT_EQ(set.getTextGroup("en_EN"), after);
    // A group still referenced elsewhere outlives its replacement in the set.
    EXPECT_EQ(before->getString("MENU_PLAY"), "Play");
    // A count of 1 means the set no longer holds the old group; only before does.
    EXPECT_EQ(before->referenceCount(), 1);
}

TEST(TextGroupSet, LanguageNamedAllInTheListIsLoadedLikeAnyOther)
{
    TempDir dir;
    game::TextGroupSet set(dir.write("t.dat", languageFile({"ALL", "en_EN"}, {"K"}, {{"first"}, {"second"}})).c_str());
    set.readLanguages();
    // ALL still loads every language and returns the first in the list, which here is the language
    // named ALL.
    game::TextGroup* first = set.loadLanguage("ALL");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getString("K"), "first");
    // The other listed language was loaded by the same call.
    EXPECT_EQ(set.getTextGroup("en_EN")->getString("K"), "second");
}

// Layouts the lenient reader accepts: what it finds for each language.
TEST(TextGroupSet, AcceptedLayouts)
{
    // List and ids shared by several cases: both languages and the ids A and B.
    const std::string langsAndIds = ldat(LANGUAGES) + lids({"A", "B"});
    // A well-formed TEXT body: one TXGP per language, in list order.
    const std::string good = langsAndIds + txgp({"a1", "b1"}) + txgp({"a2", "b2"});
    struct Case
    {
        const char* what;
        std::string bytes;
        // Languages readLanguages must find, in order.
        Strings languages;
        Strings english; // empty: no texts for it
        // Expected Hungarian texts, in the order of the ids A and B.
        Strings hungarian;
    } cases[] = {
        {"header size equals the bytes that follow", container(textChunk(good)), LANGUAGES, {"a1", "b1"}, {"a2", "b2"}},
        {"header size smaller than the bytes",
         containerSized(3, textChunk(good)),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        {"other top-level chunk before TEXT",
         container(chunk("SPRT", "xyz") + textChunk(good)),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        {"TEXT of another version before the one of version 1",
         container(textChunk(ldat({"de_DE"}) + lids({"Z"}) + txgp({"z"}), 2) + textChunk(good)),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        {"other sub-chunk between LIDS and the first TXGP",
         container(textChunk(ldat(LANGUAGES) + lids({"A", "B"}) + chunk("XTRA", std::string(9, '\0')) +
                             txgp({"a1", "b1"}) + txgp({"a2", "b2"}))),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        {"later LDAT and LIDS replace earlier ones",
         container(textChunk(ldat({"xx"}) + lids({"Q"}) + ldat(LANGUAGES) + lids({"A", "B"}) + txgp({"a1", "b1"}) +
                             txgp({"a2", "b2"}))),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        // The list is read by its content, the texts are found by skipping
        // LDAT by its size, which lands inside LIDS: no texts.
        {"LDAT size one too large",
         container(textChunk(chunkSized("LDAT", 2 + 7 + 7 + 1, u16(2) + strs(LANGUAGES)) + lids({"A", "B"}) +
                             txgp({"a1", "b1"}) + txgp({"a2", "b2"}))),
         LANGUAGES,
         {},
         {}},
        // Reading goes by the fields, not by the sizes of the chunks read:
        // the sub-chunks are found past a "TEXT" size that ends early, and
        // the strings past an "LDAT" or "TXGP" size that cuts them.
        {"TEXT size smaller than its sub-chunks",
         container(chunkSized("TEXT", 2, u16(1) + good)),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        {"TEXT of another version holding one of version 1",
         container(chunk("TEXT", u16(2) + textChunk(good))),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        // Skipping LDAT by its size lands inside its strings: no texts.
        {"LDAT size smaller than its strings",
         container(textChunk(chunkSized("LDAT", 2, u16(2) + strs(LANGUAGES)) + lids({"A", "B"}) + txgp({"a1", "b1"}) +
                             txgp({"a2", "b2"}))),
         LANGUAGES,
         {},
         {}},
        // Skipping the first TXGP by its size lands on the last byte of its
        // texts, which starts a header whose size runs past the end.
        {"TXGP size cutting its last text",
         container(textChunk(langsAndIds + chunkSized("TXGP", 7, strs({"a1", "b1"})) + txgp({"a2", "b2"}))),
         LANGUAGES,
         {"a1", "b1"},
         {}},
        {"TEXT size running past the end of the file",
         container(chunkSized("TEXT", 100000, u16(1) + good)),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        {"skipped chunk whose size runs past the end",
         container(textChunk(good) + chunkSized("JUNK", 0xFFFFFFFFu, "abc")),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
        {"fewer TXGP chunks than languages",
         container(textChunk(ldat(LANGUAGES) + lids({"A", "B"}) + txgp({"a1", "b1"}))),
         LANGUAGES,
         {"a1", "b1"},
         {}},
        {"repeated id keeps its last text, extra texts ignored",
         container(textChunk(ldat(LANGUAGES) + lids({"A", "A"}) + txgp({"x", "a1", "spare"}) + txgp({"y", "a2"}))),
         LANGUAGES,
         {"a1"},
         {"a2"}},
        {"empty texts",
         container(textChunk(ldat(LANGUAGES) + lids({"A"}) + txgp({""}) + txgp({""}))),
         LANGUAGES,
         {""},
         {""}},
        {"older layout",
         olderFile(LANGUAGES, {"A", "B"}, {{"a1", "b1"}, {"a2", "b2"}}, 3),
         LANGUAGES,
         {"a1", "b1"},
         {"a2", "b2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory and file.
        TempDir dir;
        game::TextGroupSet set(dir.write("t.dat", c.bytes).c_str());
        set.readLanguages();
        EXPECT_EQ(languagesOf(set), c.languages);
        // Indexed like LANGUAGES, so entry 0 is English and entry 1 Hungarian.
        const Strings* expected[] = {&c.english, &c.hungarian};
        for (int i = 0; i < 2; ++i)
        {
            // A language whose TXGP was not found loads as null and stays unloaded.
            game::TextGroup* group = set.loadLanguage(LANGUAGES[i].c_str());
            if (expected[i]->empty())
            {
                EXPECT_EQ(group, nullptr) << LANGUAGES[i];
                EXPECT_THROW(set.getTextGroup(LANGUAGES[i].c_str()), lang::Exception);
                continue;
            }
            ASSERT_NE(group, nullptr) << LANGUAGES[i];
            // Texts are checked by the ids A and B in turn; no case expects more than two texts.
            const char* keys[] = {"A", "B"};
            // The size counts distinct ids: with ids A, A and texts x, a1, spare, A takes x and
            // then a1, and spare has no id, so the size is 1.
            EXPECT_EQ(group->size(), static_cast<int>(expected[i]->size()));
            for (size_t k = 0; k < expected[i]->size(); ++k)
                EXPECT_EQ(std::string(group->getString(keys[k]).c_str()), (*expected[i])[k]) << LANGUAGES[i];
        }
    }
}

// The older layout's language list is read by its count; the block length
// only serves to skip the list when texts are loaded.
TEST(TextGroupSet, OlderLayoutListIsReadPastAShortBlockLength)
{
    TempDir dir;
    // Count 2 with a block length of 3, fewer bytes than the two names take; both names are still
    // read.
    game::TextGroupSet set(dir.write("old.dat", u8(1) + u32(3) + u8(2) + str("en_EN") + str("hu_HU")).c_str());
    set.readLanguages();
    EXPECT_EQ(languagesOf(set), LANGUAGES);
}

// Layouts the reader refuses, each with its message ("{path}" stands for the
// file's path). A refused load or list read leaves the set as it was.
TEST(TextGroupSet, RefusedLayouts)
{
    // Parts of a good TEXT body that the broken files reuse.
    const std::string langs = ldat(LANGUAGES);
    const std::string ids = lids({"A", "B"});
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* language; // null: readLanguages fails
        // Expected message; "{path}" is replaced by the file's path before comparing.
        std::string message;
    } cases[] = {
        {"header size one more than the bytes",
         containerSized(static_cast<uint32_t>(textChunk(langs).size() + 1), textChunk(langs)), nullptr,
         "Malformed BRIX file: {path}"},
        {"file shorter than the magic", "BRI", nullptr, "Unexpected end of file in {path}."},
        {"TEXT too short for its version", container(chunk("TEXT", "\x01")), nullptr,
         "Unexpected end of file in {path}."},
        {"truncated chunk header at the top level", container(chunk("SPRT", "ab") + "SPR"), nullptr,
         "Unexpected end of file in {path}."},
        {"truncated sub-chunk header", container(textChunk(langs + "LI")), nullptr,
         "Unexpected end of file in {path}."},
        // The third string's count is read from the "LI" of "LIDS".
        {"LDAT count larger than its strings", container(textChunk(chunk("LDAT", u16(3) + strs(LANGUAGES)) + ids)),
         nullptr, "Unexpected end of file in {path}."},
        {"language string running past the end of the file",
         container(textChunk(ids + chunk("LDAT", u16(1) + u16(40) + "en"))), nullptr,
         "Unexpected end of file in {path}."},
        {"negative string count", container(textChunk(chunk("LDAT", u16(1) + u16(0x8000)))), nullptr,
         "Invalid UTF-8 data in {path}."},
        {"older layout with more languages than the file holds", u8(1) + u32(15) + u8(3) + str("en_EN") + str("hu_HU"),
         nullptr, "Unexpected end of file in {path}."},
        {"TXGP before LIDS", container(textChunk(langs + txgp({"a1", "b1"}) + ids)), "en_EN",
         "Missing LIDS chunk before TXGP chunk in file {path}"},
        {"TXGP after an LIDS of count 0", container(textChunk(langs + lids({}) + txgp({"a1", "b1"}))), "hu_HU",
         "Missing LIDS chunk before TXGP chunk in file {path}"},
        // The second text's count is read from the "TX" of the next "TXGP".
        {"TXGP with too few texts, the next TXGP right behind",
         container(textChunk(langs + ids + txgp({"a1"}) + txgp({"a2", "b2"}))), "en_EN",
         "Unexpected end of file in {path}."},
        {"text running past the end of the file",
         container(textChunk(langs + ids + txgp({"a1"}) + chunk("TXGP", str("a2") + u16(40) + "b2"))), "hu_HU",
         "Unexpected end of file in {path}."},
        {"LIDS count larger than its strings",
         container(textChunk(langs + chunk("LIDS", u16(3) + strs({"A", "B"})) + txgp({"a", "b", "c"}))), "en_EN",
         "Unexpected end of file in {path}."},
        {"older layout with an offset past the end",
         olderFile(LANGUAGES, {"A"}, {{"a1"}, {"a2"}}).substr(0, 29) + u32(1000) + str("a1") + str("a2"), "hu_HU",
         "Unexpected end of file in {path}."},
        {"older layout with too few texts", olderFile(LANGUAGES, {"A", "B"}, {{"a1", "b1"}, {"a2"}}), "hu_HU",
         "Unexpected end of file in {path}."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Files not starting with BRIX use the older layout, except the three-byte "BRI", which is
        // a cut current-layout file; the good file written first uses the same layout as the
        // broken one.
        bool older = c.bytes.compare(0, 4, "BRIX") != 0 && c.bytes != "BRI";
        std::string good = older ? olderFile(LANGUAGES, {"A", "B"}, {{"a1", "b1"}, {"a2", "b2"}})
                                 : languageFile(LANGUAGES, {"A", "B"}, {{"a1", "b1"}, {"a2", "b2"}});
        std::string path = dir.write("t.dat", good);
        game::TextGroupSet set(path.c_str());
        // The list is read and a group loaded from a good file first, giving state the refused
        // call must leave alone.
        set.readLanguages();
        // Cases that break the list read load en_EN, so there is still a group to check
        // afterwards.
        game::TextGroup* loaded = set.loadLanguage(c.language ? c.language : "en_EN");
        ASSERT_NE(loaded, nullptr);

        // The broken bytes replace the good file at the same path, so the message names that path.
        dir.write("t.dat", c.bytes);
        std::string message = c.message;
        // Each expected message holds "{path}" once, and only that one is replaced.
        message.replace(message.find("{path}"), 6, path);
        try
        {
            // A case with a language makes loadLanguage fail; one without makes readLanguages
            // fail.
            if (c.language)
                set.loadLanguage(c.language);
            else
                set.readLanguages();
            ADD_FAILURE() << "no exception";
        }
        catch (const lang::Exception& e)
        {
            EXPECT_EQ(messageOf(e), message);
        }
        // The language list read from the good file survives a failed reread.
        EXPECT_EQ(languagesOf(set), LANGUAGES);
        // A failed load keeps the group that was loaded before it.
        EXPECT_EQ(set.getTextGroup(c.language ? c.language : "en_EN"), loaded);
        // That group still has the good file's text for A: a2 for Hungarian, a1 for English.
        EXPECT_EQ(loaded->getString("A"), c.language && std::string(c.language) == "hu_HU" ? "a2" : "a1");
    }
}
