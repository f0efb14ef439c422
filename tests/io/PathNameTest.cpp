// Path joining, normalisation, splitting, limits and file-type codes.
#include <io/FileType.h>
#include <io/IOException.h>
#include <io/PathName.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

// One table row: the constructor inputs, the expected normalised path and its four expected parts.
struct PathCase
{
    const char* directory; // null: the one-argument constructor
    const char* name;
    const char* full;
    const char* drive;
    const char* dir;
    const char* base;
    const char* extension;
};

// Google Test uses this to name a failing row; it shows only the inputs.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << (c.directory ? c.directory : "(none)") << " + " << c.name;
}

class PathNameCases : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathNameCases, JoinsNormalisesAndSplits)
{
    const PathCase& c = GetParam();
    // A null directory selects the one-argument constructor.
    io::PathName path = c.directory ? io::PathName(c.directory, c.name) : io::PathName(c.name);
    EXPECT_STREQ(c.full, path.c_str());
    EXPECT_STREQ(c.full, path.toString().c_str());
    EXPECT_STREQ(c.drive, path.drive());
    EXPECT_STREQ(c.dir, path.directory());
    EXPECT_STREQ(c.base, path.baseName());
    EXPECT_STREQ(c.extension, path.extension());
    // The file name is the base name followed by the extension, e.g. "logo" + ".PNG".
    EXPECT_EQ(std::string(c.base) + c.extension, path.getFileName().c_str());
    EXPECT_STREQ(c.base, path.getBaseName().c_str());
}

// Backslashes become slashes. A name's leading slash is dropped after a non-empty directory but
// kept after an empty one, and "a" + "" gives "a/" with an empty base. A ".." removes the segment
// before it, and one with nothing to remove stays ("a/../../c" gives "../c"). A trailing "." or
// ".." is left alone and split at its last dot. Names split at their last dot ("archive.tar" +
// ".gz"), so ".hidden" is all extension. Only the first two characters of "c:x:y/z" form the
// drive.
INSTANTIATE_TEST_SUITE_P(
    Table, PathNameCases,
    ::testing::Values(
        PathCase{"data\\images", "logo.PNG", "data/images/logo.PNG", "", "data/images/", "logo", ".PNG"},
        PathCase{"c:\\game", "\\save.lua", "c:/game/save.lua", "c:", "/game/", "save", ".lua"},
        PathCase{"dir/", "/x.lua", "dir/x.lua", "", "dir/", "x", ".lua"},
        PathCase{"", "/x.lua", "/x.lua", "", "/", "x", ".lua"}, PathCase{"a", "", "a/", "", "a/", "", ""},
        PathCase{nullptr, "a/b/../../c", "c", "", "", "c", ""},
        PathCase{nullptr, "a/../../c", "../c", "", "../", "c", ""},
        PathCase{nullptr, "../x", "../x", "", "../", "x", ""},
        PathCase{nullptr, "../a/../b", "../a/../b", "", "../a/../", "b", ""},
        PathCase{nullptr, "dir/sub/../x", "dir/x", "", "dir/", "x", ""},
        PathCase{"dir/sub", "../x", "dir/x", "", "dir/", "x", ""}, PathCase{nullptr, "a/./b", "a/b", "", "a/", "b", ""},
        PathCase{nullptr, "./x", "x", "", "", "x", ""}, PathCase{nullptr, "x./y", "y", "", "", "y", ""},
        PathCase{nullptr, "p/ab../x", "x", "", "", "x", ""}, PathCase{nullptr, "a/..", "a/..", "", "a/", ".", "."},
        PathCase{nullptr, "a/.", "a/.", "", "a/", "", "."},
        PathCase{nullptr, "archive.tar.gz", "archive.tar.gz", "", "", "archive.tar", ".gz"},
        PathCase{nullptr, ".hidden", ".hidden", "", "", "", ".hidden"},
        PathCase{nullptr, "c:x:y/z", "c:x:y/z", "c:", "x:y/", "z", ""}, PathCase{nullptr, "", "", "", "", "", ""}));

// A default path has an empty text and every part empty.
TEST(PathName, DefaultIsEmpty)
{
    io::PathName path;
    EXPECT_STREQ("", path.c_str());
    EXPECT_STREQ("", path.drive());
    EXPECT_STREQ("", path.directory());
    EXPECT_STREQ("", path.baseName());
    EXPECT_STREQ("", path.extension());
}

// The parent drops the last segment and the slash before it; a trailing slash is ignored ("a/b/"
// gives "a"), and "/x" gives "" and not "/".
TEST(PathName, Parent)
{
    const struct
    {
        const char* path;
        const char* parent;
    } cases[] = {
        {"a/b/c.txt", "a/b"}, {"a/b/", "a"}, {"c.txt", ""}, {"/x", ""}, {"c:/game/save.lua", "c:/game"},
    };
    for (const auto& c : cases)
    {
        io::PathName parent = io::PathName(c.path).getParent();
        EXPECT_STREQ(c.parent, parent.c_str()) << c.path;
    }
}

// The parts are pointers into the object's own storage, so copying must re-aim them; otherwise
// they would point into the original after it is reassigned and then destroyed.
TEST(PathName, CopiesPointIntoTheirOwnBuffer)
{
    io::PathName copy;
    {
        io::PathName original("data/images", "logo.png");
        copy = original;
        io::PathName constructed(original);
        original = io::PathName("other/thing.txt");
        EXPECT_STREQ("data/images/", constructed.directory());
    }
    EXPECT_STREQ("data/images/logo.png", copy.c_str());
    EXPECT_STREQ("data/images/", copy.directory());
    EXPECT_STREQ("logo", copy.baseName());
    EXPECT_STREQ(".png", copy.extension());
    // These bounds prove the directory pointer lies inside the copy object itself.
    EXPECT_GE(copy.directory(), reinterpret_cast<const char*>(&copy));
    EXPECT_LT(copy.directory(), reinterpret_cast<const char*>(&copy + 1));
}

// The plain-text constructor takes 248 characters and rejects 250; the two-argument form quotes
// both parts in its message.
TEST(PathName, LengthChecks)
{
    EXPECT_NO_THROW(io::PathName(lang::String(std::string(248, 'a').c_str())));
    try
    {
        io::PathName(lang::String(std::string(250, 'a').c_str()));
        FAIL() << "a 250-character path was accepted";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Too long path name: \"" + std::string(250, 'a') + "\"", messageOf(e));
    }

    std::string dir(250, 'd');
    try
    {
        io::PathName(dir.c_str(), "x");
        FAIL() << "a 250-character directory was accepted";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Too long path name: \"" + dir + "\" and \"x\"", messageOf(e));
    }
    // 249 + 4 characters: over the 252 of directory plus name.
    dir.resize(249);
    EXPECT_THROW(io::PathName(dir.c_str(), "abcd"), io::IOException);
}

// The buffer holds the path as built plus its split copy: a plain name of 248
// characters uses exactly 500 bytes, and every longer one overflows even
// though it passes the length check.
TEST(PathName, BufferBudgetIsTheRealLimit)
{
    // Each character costs two bytes, one for the path as built and one for its split copy: 248
    // characters use 500 bytes, and 249 would use 502.
    io::PathName fits(std::string(248, 'a').c_str());
    EXPECT_EQ(500, fits.used());
    EXPECT_EQ(248, fits.getBaseName().length());

    std::string longest(249, 'a');
    try
    {
        io::PathName tooLong(longest.c_str());
        FAIL() << "a 249-character name fitted the buffer";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Path name buffer overflow, 502 bytes. Initial path name was \"" + longest + "\".", messageOf(e));
    }

    // A name with a dot is split in two even when the base name is empty, so
    // a leading dot costs a byte more than a plain name.
    std::string dotted = "." + std::string(247, 'a');
    try
    {
        io::PathName tooLong(dotted.c_str());
        FAIL() << "a 248-character name with a leading dot fitted the buffer";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Path name buffer overflow, 501 bytes. Initial path name was \"" + dotted + "\".", messageOf(e));
    }

    // Drive, directory, base name and extension each add a terminator.
    std::string four = "c:/" + std::string(239, 'd') + "/b.e"; // 246 characters
    ASSERT_EQ(246u, four.size());
    io::PathName allParts(four.c_str());
    EXPECT_EQ(499, allParts.used());
    EXPECT_STREQ("c:", allParts.drive());
    // One character more than the 246-character case costs 499 + 2 = 501 bytes, over the buffer.
    EXPECT_THROW(io::PathName(("c:/" + std::string(240, 'd') + "/b.e").c_str()), io::IOException);

    // Dot segments that shorten the path leave room: 249 characters that
    // normalise to 245.
    std::string reducible = "x/../" + std::string(244, 'a');
    ASSERT_EQ(249u, reducible.size());
    // The budget counts the normalised path, since 249 raw characters without dot segments
    // overflow as shown above.
    EXPECT_EQ(244, io::PathName(reducible.c_str()).getBaseName().length());
}

// ".png" gives 0 where "x.png" gives 6, and "xxbmp" matches bmp without a dot; "photo.JPEG" ends
// in "PEG" and gets 0, and upper and lower case give the same code.
TEST(FileType, CodesFromTheLastThreeLetters)
{
    const struct
    {
        const char* name;
        int code;
    } cases[] = {
        {"logo.PNG", 6}, {"x.png", 6},  {".png", 0},   {"photo.JPEG", 0}, {"xxbmp", 1},  {"a.bmp", 1}, {"a.tga", 2},
        {"a.jpg", 3},    {"a.dds", 4},  {"a.psd", 5},  {"a.pcx", 7},      {"a.pnm", 8},  {"a.gif", 9}, {"a.tif", 10},
        {"a.ntx", 11},   {"a.pvr", 12}, {"a.WAV", 13}, {"a.mp3", 14},     {"a.hgr", 15}, {"a.txt", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, io::getFileType(c.name)) << c.name;
}

} // namespace
