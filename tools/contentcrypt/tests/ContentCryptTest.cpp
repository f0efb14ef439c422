// contentcrypt: what it writes is what the game's reader decrypts, keys come
// from the configuration the game reads, and bad input fails with a message
// and no output file.
#include "ContentCrypt.h"

#include <framework/AppConfig.h>
#include <lang/Exception.h>
#include <util/FileCipher.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "support/TempDir.h"

namespace
{

namespace fs = std::filesystem;

// Two different keys in the 64-hex-digit form that the configuration takes; tests encrypt with one
// and decrypt with the other to get wrong-key failures.
const char KEY_A[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char KEY_B[] = "f0e0d0c0b0a090807060504030201000f1e1d1c1b1a191817161514131211101";

class ContentCryptTest : public ::testing::Test
{
protected:
    TempDir temp;
    fs::path dir;

    void SetUp() override
    {
        // ASSERT in SetUp ends the test before any path is built under an empty directory.
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    void write(const std::string& name, const std::string& bytes) const
    {
        // The file is written in binary mode, so the bytes reach the disk unchanged on every
        // platform.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Runs the built program; its standard error lands in err.
    int runProgram(const std::string& arguments, std::string& err) const
    {
#ifdef _WIN32
        // cmd.exe takes a leading slash for an option: the program in its own
        // separators. Its std::system gives the exit code itself.
        std::string program = fs::path(CONTENTCRYPT_EXECUTABLE).make_preferred().string();
        // Standard error goes to a file in the temporary directory and is read back, so tests can
        // search the program's messages.
        std::string command = program + " " + arguments + " 2>" + path("stderr.txt");
        int status = std::system(command.c_str());
        err = read("stderr.txt");
        return status;
#else
        std::string command = std::string(CONTENTCRYPT_EXECUTABLE) + " " + arguments + " 2>" + path("stderr.txt");
        int status = std::system(command.c_str());
        err = read("stderr.txt");
        // The wait status is decoded into the exit code; a program ended by a signal gives -1,
        // which matches no expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    }

    static lang::Array<char> key(const char* hex)
    {
        lang::Array<char> bytes;
        // EXPECT rather than ASSERT, since the helper returns a value; a bad hex string still
        // fails the test.
        EXPECT_TRUE(framework::parseKey(hex, bytes));
        return bytes;
    }

    static std::string gameDecrypts(const std::string& bytes, const lang::Array<char>& k)
    {
        // This decrypts the way the game's reader does, calling FileCipher directly, so it checks
        // the tool's output independently of decryptContent.
        lang::Array<char> in(static_cast<int>(bytes.size()), 0), out;
        std::copy(bytes.begin(), bytes.end(), in.begin());
        util::FileCipher cipher;
        EXPECT_TRUE(util::FileCipher::decrypt(in, out, cipher, k));
        return std::string(out.begin(), out.end());
    }
};

TEST_F(ContentCryptTest, WhatItEncryptsTheGameDecryptsAndItDecryptsBack)
{
    // Lengths around the 16-byte block, where padding adds a whole block.
    const std::string texts[] = {"", "x = 1", std::string(15, 'a'), std::string(16, 'b'), std::string(1000, 'c')};
    lang::Array<char> k = key(KEY_A);
    for (const std::string& plain : texts)
    {
        std::string cipherText = contentcrypt::encryptContent(plain, k);
        // The ciphertext length is (n / 16 + 1) * 16: 0, 5 and 15 bytes give 16, 16 bytes give 32,
        // and 1000 bytes give 1008.
        EXPECT_EQ((plain.size() / 16 + 1) * 16, cipherText.size()) << plain.size();
        EXPECT_EQ(plain, gameDecrypts(cipherText, k)) << plain.size();
        EXPECT_EQ(plain, contentcrypt::decryptContent(cipherText, k)) << plain.size();
    }
}

TEST_F(ContentCryptTest, KeysComeFromTheConfigurationOrAreTheBuiltInOnes)
{
    // A default GameConfig holds the built-in keys, which the last two cases expect.
    framework::GameConfig builtIn;
    write("keys.lua", std::string("resourceFileKey = \"") + KEY_A + "\"\nsaveFileKey = \"" + KEY_B + "\"\n");
    write("plain.lua", "name = \"a game\"\nrenderer = {\"gl2\", \"gl1\"}\n");

    struct Case
    {
        const char* config;
        contentcrypt::KeyKind kind;
        lang::Array<char> expected;
    } cases[] = {
        {"keys.lua", contentcrypt::KeyKind::RESOURCE, key(KEY_A)},
        {"keys.lua", contentcrypt::KeyKind::SAVE, key(KEY_B)},
        // A configuration read before must not leave its keys behind.
        {"plain.lua", contentcrypt::KeyKind::RESOURCE, builtIn.resourceFileKey},
        {"", contentcrypt::KeyKind::SAVE, builtIn.saveFileKey},
    };
    // The cases run in order: keys.lua is read before plain.lua and the empty path, so those later
    // cases check that loadKey drops keys left by the earlier read.
    for (const Case& c : cases)
    {
        // An empty config name becomes an empty path, which asks for the built-in keys.
        lang::Array<char> got = contentcrypt::loadKey(c.config[0] ? path(c.config) : "", c.kind);
        EXPECT_EQ(std::string(c.expected.begin(), c.expected.end()), std::string(got.begin(), got.end())) << c.config;
    }
}

TEST_F(ContentCryptTest, BadInputFailsWithItsReason)
{
    lang::Array<char> k = key(KEY_A);
    write("badkey.lua", "saveFileKey = \"abcd\"\n");
    write("broken.lua", "width = \n");
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"cut cipher text", [&] { contentcrypt::decryptContent(std::string(17, 'x'), k); },
         "17 bytes cannot be an encrypted file"},
        {"empty cipher text", [&] { contentcrypt::decryptContent("", k); }, "0 bytes cannot be an encrypted file"},
        {"plain text of a cut length", [&] { contentcrypt::decryptContent("x = 1\n", k); },
         "6 bytes cannot be an encrypted file: the length must be a positive multiple of 16; it is plain text"},
        // Longer than a block, so that what decryption gives keeps at least one.
        {"plain text of two blocks' length",
         [&] { contentcrypt::decryptContent("level = {x = 1, y = 2, z = 33}\n\n", k); },
         "The file is plain text, not an encrypted file"},
        {"cipher text of another key",
         [&] { contentcrypt::decryptContent(contentcrypt::encryptContent("level = {x = 1, y = 2}", key(KEY_B)), k); },
         "The file does not decrypt to text with this key: it was encrypted with another key"},
        {"a configuration key that is no key",
         [&] { contentcrypt::loadKey(path("badkey.lua"), contentcrypt::KeyKind::SAVE); },
         "\"saveFileKey\" must be 64 hexadecimal digits"},
        {"a configuration that is no Lua",
         [&] { contentcrypt::loadKey(path("broken.lua"), contentcrypt::KeyKind::SAVE); }, "unexpected symbol"},
        {"a missing configuration", [&] { contentcrypt::loadKey(path("none.lua"), contentcrypt::KeyKind::SAVE); },
         "none.lua"},
        {"a script with a syntax error",
         [] { contentcrypt::checkLuaText("a = 1\nb = 2\nc = = 3\nd = 4\n", "level1.lua"); }, "level1.lua:3:"},
        {"a precompiled chunk", [] { contentcrypt::checkLuaText("\x1bLua\x51", "x.lua"); }, "precompiled"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << c.what << ": no failure";
        }
        catch (const lang::Throwable& e)
        {
            // Each expected message is matched as a substring, so a case pins only the part of the
            // message it cares about.
            EXPECT_NE(std::string::npos, std::string(e.getMessage().toString().c_str()).find(c.message))
                << c.what << ": " << e.getMessage().toString().c_str();
        }
    }
}

TEST_F(ContentCryptTest, AFileDecryptedWithTheOtherKeyIsRefusedAsLua)
{
    write("keys.lua", std::string("resourceFileKey = \"") + KEY_A + "\"\nsaveFileKey = \"" + KEY_B + "\"\n");
    write("level.lua", "filename = \"level.lua\"\nworld = { box = { x = 1, y = 2 } }\n");
    std::string err;
    std::string config = "--config " + path("keys.lua");
    // With --lua, encrypting first compiles the plain level, then writes the file the game reads
    // with KEY_A.
    ASSERT_EQ(0, runProgram("encrypt --lua " + config + " " + path("level.lua") + " " + path("level.enc"), err)) << err;
    EXPECT_EQ("filename = \"level.lua\"\nworld = { box = { x = 1, y = 2 } }\n",
              gameDecrypts(read("level.enc"), key(KEY_A)));

    EXPECT_EQ(0, runProgram("decrypt --lua " + config + " " + path("level.enc") + " " + path("back.lua"), err)) << err;
    EXPECT_EQ(read("level.lua"), read("back.lua"));

    // The file was encrypted with the resource key (KEY_A), so decrypting with the save key
    // (KEY_B) must fail. Neither the output nor its ".part" neighbour may remain.
    EXPECT_EQ(
        1, runProgram("decrypt --lua --key save " + config + " " + path("level.enc") + " " + path("wrong.lua"), err));
    EXPECT_NE(std::string::npos, err.find("contentcrypt: ")) << err;
    EXPECT_FALSE(fs::exists(path("wrong.lua")));
    EXPECT_FALSE(fs::exists(path("wrong.lua.part")));

    // Without the Lua check too: no garbage written, and a failure to see.
    EXPECT_EQ(1, runProgram("decrypt --key save " + config + " " + path("level.enc") + " " + path("wrong.lua"), err));
    // Without --lua, decryptContent's own text check refuses the output, and run prefixes the
    // input's path to the message.
    EXPECT_NE(std::string::npos, err.find("level.enc: The file does not decrypt to text with this key")) << err;
    EXPECT_FALSE(fs::exists(path("wrong.lua")));
}

TEST_F(ContentCryptTest, AFileWithRandomPaddingDecryptsWithItsKey)
{
    // Another writer may fill the padding with random bytes and leave only the
    // count in the last one; every length of padding, so every count, is tried.
    write("keys.lua", std::string("resourceFileKey = \"") + KEY_A + "\"\n");
    std::string source = "filename = \"level.lua\"\n";
    // The source starts at 23 bytes and grows to 38, so the padding length, 16 minus the length
    // mod 16, takes each value from 1 to 16. For example, 23 bytes give 9 and 32 bytes give 16.
    for (int extra = 0; extra < 16; ++extra, source += " ")
    {
        SCOPED_TRACE(extra);
        lang::Array<char> plain(static_cast<int>(source.size()), 0), cipherText;
        std::copy(source.begin(), source.end(), plain.begin());
        util::FileCipher cipher(true);
        // The file is written by FileCipher built with true, then decrypted by the program under
        // test.
        util::FileCipher::encrypt(cipherText, cipher, key(KEY_A), plain);
        write("level.enc", std::string(cipherText.begin(), cipherText.end()));
        std::string err;
        // SCOPED_TRACE names the failing extra count, and ASSERT stops at the first failure.
        ASSERT_EQ(0, runProgram("decrypt --lua --config " + path("keys.lua") + " " + path("level.enc") + " " +
                                    path("back.lua"),
                                err))
            << err;
        EXPECT_EQ(source, read("back.lua"));
    }
}

TEST_F(ContentCryptTest, TheProgramKeepsAnExistingOutputWhenItFails)
{
    write("bad.lua", "x = = 1\n");
    write("out.enc", "previous");
    std::string err;
    EXPECT_EQ(1, runProgram("encrypt --lua " + path("bad.lua") + " " + path("out.enc"), err));
    EXPECT_NE(std::string::npos, err.find("bad.lua:1:")) << err;
    EXPECT_EQ("previous", read("out.enc"));

    // A missing input fails in readFile, before anything is written.
    EXPECT_EQ(1, runProgram("encrypt " + path("absent.lua") + " " + path("out.enc"), err));
    EXPECT_NE(std::string::npos, err.find("absent.lua")) << err;
    EXPECT_EQ("previous", read("out.enc"));
}

TEST_F(ContentCryptTest, UsageErrorsExitWithTwoAndTheUsage)
{
    // The commands fail as follows: "" and "encrypt onlyone" have missing arguments; "scramble" is
    // not a direction; "other" is not a key kind; "encrypt a b c" has too many arguments; and
    // "--frobnicate" is unknown.
    const char* commands[] = {
        "", "encrypt onlyone", "scramble a b", "encrypt --key other a b", "encrypt a b c", "decrypt --frobnicate a b"};
    for (const char* arguments : commands)
    {
        std::string err;
        EXPECT_EQ(2, runProgram(arguments, err)) << arguments;
        EXPECT_NE(std::string::npos, err.find("Usage: contentcrypt")) << arguments;
    }
}

} // namespace
