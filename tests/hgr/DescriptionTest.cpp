// Description files: the keys read from the generated base file, every read
// and validation failure with its text, and the limits.
#include "DescriptionFiles.h"

#include <hgr/ParticleSystemDescription.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using hgr::AnimationType;
using hgr::KillType;
using hgr::ValueDomain;
using hgr::ViewType;
using hgrtest::describe;
using hgrtest::KeyChanges;
using hgrtest::naming;
using hgrtest::readDescription;
// Reads particle-system description text through the hgrtest helpers and checks what a Description
// holds afterwards. describe builds the text from the base description with KeyChanges applied; a
// null value removes the key. readDescription writes the text into a TempDir, reads it and returns
// the error message, or an empty string when the read succeeds. naming puts a path or name in
// place of {file} in an expected message. Validation is checked apart from reading, by catching
// the io::IOException that validate throws. The table-driven tests build a fresh TempDir and
// Description for each case, so one case's read cannot leave fields behind for the next.
typedef hgr::ParticleSystem::Description Description;

// Pads the expected parameters with zeros up to MAX_PARAMETERS so every slot is compared, not only
// the ones given: {2} for a CONSTANT checks that p0 is 2 and every later slot is 0. p is taken by
// value, so the padding never reaches the caller's list. The key is streamed into each failure so
// the report names the field that differs.
void expectDomain(const ValueDomain& d, int kind, std::vector<float> p, const char* key)
{
    EXPECT_EQ(kind, d.kind) << key;
    p.resize(ValueDomain::MAX_PARAMETERS, 0.f);
    for (int i = 0; i < ValueDomain::MAX_PARAMETERS; ++i)
        EXPECT_FLOAT_EQ(p[i], d.p[i]) << key << " p" << i;
}

// Pins every field that the base file sets. Other tests change only a key or two of this base and
// expect nothing else to differ, so a change to the base file shows up here first.
TEST(Description, BaseFileSetsEveryKey)
{
    TempDir dir;
    Description d;
    // ASSERT stops the test on a read failure, because after a failed read the field checks below
    // would only report default values.
    ASSERT_EQ("", readDescription(dir, hgrtest::baseDescription(), d));
    EXPECT_EQ(4, d.systemMaxEmissions);
    expectDomain(d.systemRate, ValueDomain::CONSTANT, {2}, "systemrate");
    expectDomain(d.systemStopTime, ValueDomain::RANGE, {5, 10}, "systemstoptime");
    expectDomain(d.systemLifetime, ValueDomain::CONSTANT, {20}, "systemlifetime");
    EXPECT_EQ(50, d.emissionMaxParticles);
    // Kind words are upper-cased before lookup.
    expectDomain(d.emissionRate, ValueDomain::RANGE, {10, 20}, "emissionrate");
    expectDomain(d.emissionStopTime, ValueDomain::CONSTANT, {1}, "emissionstoptime");
    expectDomain(d.emissionLifetime, ValueDomain::CONSTANT, {3}, "emissionlifetime");
    expectDomain(d.emissionPosition, ValueDomain::BOX, {-1, -1, -1, 1, 1, 1}, "emissionposition");
    EXPECT_FALSE(d.particleAlignedToUserNormal);
    EXPECT_EQ(math::float3(0, 0, 1), d.particleUserNormal);
    expectDomain(d.particleLifetime, ValueDomain::RANGE, {1, 2}, "particlelifetime");
    expectDomain(d.particleStartVelocity, ValueDomain::SPHERE, {0, 0, 0, 1, 2}, "particlestartvelocity");
    expectDomain(d.particleStartPosition, ValueDomain::POINT, {0, 0, 0}, "particlestartposition");
    expectDomain(d.particleStartSize, ValueDomain::CONSTANT, {1.5f}, "particlestartsize");
    expectDomain(d.particleEndSize, ValueDomain::CONSTANT, {0.5f}, "particleendsize");
    expectDomain(d.particleStartAlpha, ValueDomain::CONSTANT, {1}, "particlestartalpha");
    expectDomain(d.particleEndAlpha, ValueDomain::CONSTANT, {0}, "particleendalpha");
    expectDomain(d.particleStartColor, ValueDomain::POINT, {1, 0.5f, 0.25f}, "particlestartcolor");
    expectDomain(d.particleEndColor, ValueDomain::POINT, {0, 0, 0}, "particleendcolor");
    expectDomain(d.particleSpriteElasticity, ValueDomain::CONSTANT, {0}, "particlespriteelasticity");
    expectDomain(d.particleSpriteRotation, ValueDomain::CONSTANT, {0}, "particlespriterotation");
    expectDomain(d.particleSpriteStartRotationSpeed, ValueDomain::CONSTANT, {0}, "startrotationspeed");
    expectDomain(d.particleSpriteEndRotationSpeed, ValueDomain::CONSTANT, {0}, "endrotationspeed");
    // Gravity, wind and the texture settings are plain numbers and enumerations, not value
    // domains, so they are compared directly.
    EXPECT_FLOAT_EQ(-9.8f, d.gravity);
    EXPECT_EQ(math::float3(0.5f, 0, 0), d.wind);
    EXPECT_FLOAT_EQ(10.f, d.textureFrameRate);
    EXPECT_EQ(4, d.textureFrames);
    EXPECT_EQ(AnimationType::LOOP, d.textureAnimation);
    EXPECT_EQ(ViewType::CAMERAUP, d.textureView);
    EXPECT_EQ(KillType::OLDEST, d.emissionLimitKill);
    EXPECT_EQ(KillType::NONE, d.systemLimitKill);
    EXPECT_TRUE(d.particleUpdateAlways);
    EXPECT_EQ("spark.png", toStd(d.textureName));
    EXPECT_EQ("particle.fx", toStd(d.shaderName));
    // The name passed to validate is what fills the {file} place in its messages; it throws
    // io::IOException when a check fails.
    EXPECT_NO_THROW(d.validate("fountain"));
}

// A default Description holds INVALID for the texture animation and view, but NONE for the
// emission kill type and the value-domain kind. A read that fails on an enumeration leaves these
// starting values in place, as ValuesReadAsWritten shows for textureView.
TEST(Description, FreshDescriptionHoldsTheInvalidEnumerations)
{
    Description d;
    EXPECT_EQ(AnimationType::INVALID, d.textureAnimation);
    EXPECT_EQ(ViewType::INVALID, d.textureView);
    EXPECT_EQ(KillType::NONE, d.emissionLimitKill);
    EXPECT_EQ(ValueDomain::NONE, d.systemRate.kind);
    EXPECT_TRUE(d.textureName.isEmpty());
}

// Each case edits the base text and compares readDescription's message, with {file} replaced by
// the temporary path, to the expected text; an empty message means the read succeeded. The wording
// and quoting differ by value type (value domain, 3-vector, enumeration, boolean, integer, number,
// text), so every reader's message is pinned exactly, for bad values and for absent keys alike.
TEST(Description, ReadFailuresAndOptionalKeys)
{
    // Both strings are longer than 255 characters. longConstant begins with the valid kind
    // CONSTANT and carries 292 more letters, so a reader that kept only a prefix of the word could
    // take it for a valid kind.
    const std::string longWord(300, 'X');
    const std::string longConstant = "CONSTANT" + std::string(292, 'T') + " 1";
    // The first two cases must read cleanly: "range" in lower case is accepted, and
    // particlealignedtousernormal and particleusernormal may both be absent. Enumeration words, by
    // contrast, must match in case: "loop" and "none" fail. The last case removes wind and breaks
    // systemrate; because systemrate is read before wind, its error is the one reported.
    const struct
    {
        KeyChanges changes;
        const char* message; // "" when the file reads
    } cases[] = {
        {{{"systemrate", "range 2 4"}}, ""},
        {{{"particlealignedtousernormal", nullptr}, {"particleusernormal", nullptr}}, ""},
        {{{"systemrate", ""}}, "Failed to value domain type string from variable systemrate in file {file}"},
        {{{"systemrate", "SPIRAL 1"}}, "Invalid value domain type string in variable systemrate in file {file}"},
        // A kind word is never cut to its first 255 characters and read on.
        {{{"systemrate", longWord.c_str()}}, "Invalid value domain type string in variable systemrate in file {file}"},
        {{{"systemrate", longConstant.c_str()}},
         "Invalid value domain type string in variable systemrate in file {file}"},
        {{{"emissionposition", "BOX 0 0 .x 1 1 1"}}, "Failed to parse value domain emissionposition in file {file}"},
        {{{"systemstoptime", "RANGE 1ex 2"}}, "Failed to parse value domain systemstoptime in file {file}"},
        {{{"wind", "1 .x 0"}}, "Failed to parse 3-vector wind in file {file}"},
        {{{"particleusernormal", "0 1 .x"}}, "Failed to parse 3-vector particleusernormal in file {file}"},
        {{{"textureanimation", "loop"}}, "Failed to read AnimationType textureanimation from {file}"},
        {{{"textureview", "SIDEWAYS"}}, "Failed to read ViewType textureview from {file}"},
        {{{"emissionlimitkill", "none"}}, "Failed to read KillType emissionlimitkill from {file}"},
        {{{"systemlimitkill", "ALL"}}, "Failed to read KillType systemlimitkill from {file}"},
        {{{"particleupdatealways", "maybe"}}, "Failed to parse boolean particleupdatealways from \"{file}\""},
        {{{"particlealignedtousernormal", "sure"}},
         "Failed to parse boolean particlealignedtousernormal from \"{file}\""},
        {{{"textureframes", "2.5"}}, "Failed to parse integer textureframes from \"{file}\" (number is not integer)"},
        {{{"gravity", ".e"}}, "Failed to parse number gravity from \"{file}\""},
        // Required keys that are absent.
        {{{"systemmaxemissions", nullptr}}, "Failed to parse number, no key systemmaxemissions in \"{file}\""},
        {{{"gravity", nullptr}}, "Failed to parse number, no key gravity in \"{file}\""},
        {{{"systemrate", nullptr}}, "Failed to parse value domain, no key systemrate in \"{file}\""},
        {{{"particlespriteendrotationspeed", nullptr}},
         "Failed to parse value domain, no key particlespriteendrotationspeed in \"{file}\""},
        {{{"wind", nullptr}}, "Failed to parse 3-vector, no key wind in \"{file}\""},
        {{{"textureanimation", nullptr}}, "Failed to parse AnimationType, no key textureanimation in \"{file}\""},
        {{{"textureview", nullptr}}, "Failed to parse ViewType, no key textureview in \"{file}\""},
        {{{"systemlimitkill", nullptr}}, "Failed to parse KillType, no key systemlimitkill in \"{file}\""},
        {{{"particleupdatealways", nullptr}}, "Failed to parse boolean, no key particleupdatealways in \"{file}\""},
        {{{"texturename", nullptr}}, "Failed to parse text, no key texturename in \"{file}\""},
        {{{"shadername", nullptr}}, "Failed to parse text, no key shadername in \"{file}\""},
        // Keys are read in their order: the first bad one is reported.
        {{{"wind", nullptr}, {"systemrate", "SPIRAL"}},
         "Invalid value domain type string in variable systemrate in file {file}"},
    };
    // The generated text is streamed on failure so the exact input of a failing case is visible.
    for (const auto& c : cases)
    {
        TempDir dir;
        Description d;
        const std::string text = describe(c.changes);
        // The file read is fountain.txt inside the case's TempDir, so its full path is what
        // replaces {file}.
        EXPECT_EQ(naming(c.message, dir.file("fountain.txt")), readDescription(dir, text, d)) << text;
    }
}

// One directory and one Description serve several reads here, so each block only checks fields
// that its own read sets.
TEST(Description, ValuesReadAsWritten)
{
    TempDir dir;
    Description d;
    // Without the particleusernormal key the normal reads as (0, 1, 0), while the base's alignment
    // flag stays false.
    ASSERT_EQ("", readDescription(dir, describe({{"systemrate", "range 2 4"}, {"particleusernormal", nullptr}}), d));
    expectDomain(d.systemRate, ValueDomain::RANGE, {2, 4}, "systemrate");
    EXPECT_EQ(math::float3(0, 1, 0), d.particleUserNormal);
    EXPECT_FALSE(d.particleAlignedToUserNormal);

    // Text after the kind's parameters is ignored; a kind takes only its count.
    ASSERT_EQ("", readDescription(dir, describe({{"systemrate", "CONSTANT 3 7 9"}, {"texturename", "a b.png"}}), d));
    expectDomain(d.systemRate, ValueDomain::CONSTANT, {3}, "systemrate");
    // The text value keeps its inner space; it is not cut at the first word.
    EXPECT_EQ("a b.png", toStd(d.textureName));

    // Numbers missing at the end read as 0, not as the last digit again.
    ASSERT_EQ("", readDescription(dir, describe({{"systemrate", "RANGE 45"}, {"wind", "7 8"}}), d));
    expectDomain(d.systemRate, ValueDomain::RANGE, {45, 0}, "systemrate");
    // "7 8" fills x and y, and the missing z reads as 0, like the missing second RANGE parameter
    // above.
    EXPECT_EQ(math::float3(7, 8, 0), d.wind);

    // An enumeration that fails is left at its invalid value.
    EXPECT_NE("", readDescription(dir, describe({{"textureview", "worldup"}}), d));
    EXPECT_EQ(ViewType::INVALID, d.textureView);
}

// Every case must read cleanly first, so any message comes from validate, called with the name
// "sparks". The emission limits pass from 1 to 10922 each, and their product must also stay at
// most 10922: 10922 x 1 and 2 x 5461 = 10922 pass, while 2 x 5462 = 10924 fails even though each
// factor passes alone.
TEST(Description, ValidationInOrder)
{
    // The sprite conflicts follow the domains given, not the values they can yield. Elasticity
    // RANGE 0 0 can only produce 0, yet it still conflicts with a rotation, and so does rotation
    // RANGE 0 0 with elasticity CONSTANT 1; the base CONSTANT 0 counts as unset. A start rotation
    // speed counts as rotation. The frame rate range 0 to 100 includes both ends. TextureFrames
    // must be a square, and 0 and -4 are refused as well as 12.
    const struct
    {
        KeyChanges changes;
        const char* message; // "" when it passes
    } cases[] = {
        {{{"systemmaxemissions", "10922"}, {"emissionmaxparticles", "1"}}, ""},
        {{{"systemmaxemissions", "1"}, {"emissionmaxparticles", "10922"}}, ""},
        {{{"systemmaxemissions", "2"}, {"emissionmaxparticles", "5461"}}, ""},
        {{{"systemmaxemissions", "0"}},
         "Invalid value in \"{file}\": SystemMaxEmissions=0 (out-of-range, max is 10922)"},
        {{{"systemmaxemissions", "10923"}, {"emissionmaxparticles", "1"}},
         "Invalid value in \"{file}\": SystemMaxEmissions=10923 (out-of-range, max is 10922)"},
        {{{"emissionmaxparticles", "0"}}, "Invalid value in \"{file}\": MaxParticles=0 (out-of-range, max is 10922)"},
        {{{"systemmaxemissions", "1"}, {"emissionmaxparticles", "10923"}},
         "Invalid value in \"{file}\": MaxParticles=10923 (out-of-range, max is 10922)"},
        // Each limit passes alone; together they would need more quads than 16-bit indices reach.
        {{{"systemmaxemissions", "2"}, {"emissionmaxparticles", "5462"}},
         "Invalid value in \"{file}\": SystemMaxEmissions*MaxParticles=10924 (out-of-range, max is 10922)"},
        {{{"systemmaxemissions", "10922"}, {"emissionmaxparticles", "10922"}},
         "Invalid value in \"{file}\": SystemMaxEmissions*MaxParticles=119290084 (out-of-range, max is 10922)"},
        // Elasticity against sprite rotation and user-normal alignment.
        {{{"particlespriteelasticity", "CONSTANT 1"}}, ""},
        {{{"particlespriteelasticity", "RANGE 0 0"}, {"particlespriterotation", "RANGE 0 1"}},
         "Invalid combination in \"{file}\": Sprite rotation and elasticity are mutually exclusive"},
        {{{"particlespriteelasticity", "CONSTANT 1"}, {"particlespritestartrotationspeed", "CONSTANT 0.5"}},
         "Invalid combination in \"{file}\": Sprite rotation and elasticity are mutually exclusive"},
        {{{"particlespriteelasticity", "CONSTANT 1"}, {"particlespriterotation", "RANGE 0 0"}},
         "Invalid combination in \"{file}\": Sprite rotation and elasticity are mutually exclusive"},
        {{{"particlespriteelasticity", "CONSTANT 1"}, {"particlealignedtousernormal", "true"}},
         "Invalid combination in \"{file}\": particleAlignedToUserNormal and elasticity are mutually exclusive"},
        {{{"particlespriterotation", "RANGE 0 3"}, {"particlealignedtousernormal", "true"}}, ""},
        {{{"textureframerate", "0"}}, ""},
        {{{"textureframerate", "100"}}, ""},
        {{{"textureframerate", "100.5"}}, "Invalid value in \"{file}\": textureFrameRate=100.5 (out-of-range 0-100)"},
        {{{"textureframerate", "-1"}}, "Invalid value in \"{file}\": textureFrameRate=-1 (out-of-range 0-100)"},
        {{{"textureframes", "1"}}, ""},
        {{{"textureframes", "16"}}, ""},
        {{{"textureframes", "12"}}, "Invalid value in \"{file}\": TextureFrames=12 (not square of integer)"},
        {{{"textureframes", "0"}}, "Invalid value in \"{file}\": TextureFrames=0 (not square of integer)"},
        {{{"textureframes", "-4"}}, "Invalid value in \"{file}\": TextureFrames=-4 (not square of integer)"},
        // The first failing check is the one reported.
        {{{"systemmaxemissions", "0"}, {"textureframes", "12"}},
         "Invalid value in \"{file}\": SystemMaxEmissions=0 (out-of-range, max is 10922)"},
        {{{"textureframerate", "101"}, {"textureframes", "12"}},
         "Invalid value in \"{file}\": textureFrameRate=101 (out-of-range 0-100)"},
        {{{"particlespriteelasticity", "CONSTANT 1"},
          {"particlespriterotation", "RANGE 0 1"},
          {"particlealignedtousernormal", "true"}},
         "Invalid combination in \"{file}\": Sprite rotation and elasticity are mutually exclusive"},
    };
    // message stays empty when validate returns normally, which is what the "" cases expect.
    for (const auto& c : cases)
    {
        TempDir dir;
        Description d;
        const std::string text = describe(c.changes);
        ASSERT_EQ("", readDescription(dir, text, d)) << text;
        std::string message;
        try
        {
            d.validate("sparks");
        }
        catch (const io::IOException& e)
        {
            message = messageOf(e);
        }
        // naming puts "sparks", the name given to validate, where {file} stands.
        EXPECT_EQ(naming(c.message, "sparks"), message) << text;
    }
}

// The invalid enumeration values that no successful read leaves behind.
TEST(Description, ValidationOfInvalidEnumerations)
{
    TempDir dir;
    Description base;
    // Confirms once that the base file reads, since the loop below reads it again without checking
    // the result.
    ASSERT_EQ("", readDescription(dir, hgrtest::baseDescription(), base));
    const struct
    {
        // A captureless lambda converts to this function pointer; each one damages a freshly read
        // base Description directly, reaching checks that a read cannot trigger.
        void (*spoil)(Description&);
        const char* message;
    } cases[] = {
        {[](Description& d) { d.systemLimitKill = KillType::INVALID; },
         "Invalid value  in \"sparks\": systemLimitKill invalid"},
        {[](Description& d) { d.emissionLimitKill = KillType::INVALID; },
         "Invalid value  in \"sparks\": emissionLimitKill invalid"},
        {[](Description& d) { d.textureAnimation = AnimationType::INVALID; },
         "Invalid value  in \"sparks\": textureAnimation invalid"},
        {[](Description& d) { d.textureView = ViewType::INVALID; },
         "Invalid value  in \"sparks\": particleView invalid"},
        // Order: the system kill comes before the particle limit, the emission kill after it.
        {[](Description& d)
         {
             d.systemLimitKill = KillType::INVALID;
             d.emissionMaxParticles = 0;
         },
         "Invalid value  in \"sparks\": systemLimitKill invalid"},
        {[](Description& d)
         {
             d.emissionLimitKill = KillType::INVALID;
             d.emissionMaxParticles = 0;
         },
         "Invalid value in \"sparks\": MaxParticles=0 (out-of-range, max is 10922)"},
        {[](Description& d)
         {
             // With view and animation both invalid, animation is the one reported, so its check
             // runs first. The view check's message names particleView.
             d.textureView = ViewType::INVALID;
             d.textureAnimation = AnimationType::INVALID;
         },
         "Invalid value  in \"sparks\": textureAnimation invalid"},
    };
    for (const auto& c : cases)
    {
        Description d;
        readDescription(dir, hgrtest::baseDescription(), d);
        c.spoil(d);
        std::string message;
        try
        {
            d.validate("sparks");
        }
        catch (const io::IOException& e)
        {
            message = messageOf(e);
        }
        EXPECT_EQ(c.message, message);
    }
}

// The stream claims 10 bytes available but hands out only three, one per read, then returns 0.
// Description::read must turn that shortfall into an IOException that names the stream by its
// toString().
TEST(Description, ShortReadNamesTheStream)
{
    // A stream that claims more bytes than it delivers.
    class ShortStream : public io::InputStream
    {
    public:
        int read(char* buffer, int n) override
        {
            // Returns 0 once the three bytes are spent, and also for a request of no bytes.
            if (m_left <= 0 || n <= 0)
                return 0;
            buffer[0] = 'a';
            --m_left;
            return 1;
        }
        // Seeking always fails, so the reader cannot recover by moving in the stream.
        bool seek(int, int) override { return false; }
        int available() override { return 10; }
        lang::String toString() const override { return "short.txt"; }

    private:
        int m_left = 3;
    };
    ShortStream in;
    Description d;
    try
    {
        d.read(in);
        // Reached only if read returns without throwing, which would fail the test.
        FAIL() << "read a short stream";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to read particle system short.txt", messageOf(e));
    }
}

// A description past the 64 KB scratch pool is read through the heap fallback.
TEST(Description, LargeFileReadsWhole)
{
    // TextureName is removed from the base and appended after more than 100 KB of comment lines,
    // so it is found only if the whole file is read.
    std::string text = describe({{"texturename", nullptr}});
    // Lines starting with "--" are comments to the parser. Padding stops once the text reaches 100
    // * 1024 bytes; the last line may take it a little past that.
    while (text.size() < 100 * 1024)
        text += "-- padding that the parser drops as a comment, line after line after line\n";
    text += "TextureName = last.png\n";
    TempDir dir;
    Description d;
    ASSERT_EQ("", readDescription(dir, text, d));
    EXPECT_EQ("last.png", toStd(d.textureName));
    // A key from the start of the file still reads alongside the one at the end.
    EXPECT_EQ(4, d.systemMaxEmissions);
}

} // namespace
