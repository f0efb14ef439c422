// The files tests' fixture: a fresh folder that is also the player's
// folder, a key, and the cipher both ways.
#ifndef TESTS_COMMON_FILES_FILESFIXTURE_H
#define TESTS_COMMON_FILES_FILESFIXTURE_H

#include "support/LangText.h"
#include "support/TempDir.h"

#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Array.h>
#include <lang/Exception.h>
#include <util/FileCipher.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

class FilesTest : public ::testing::Test
{
protected:
    TempDir dir;
    lang::Array<char> key = lang::Array<char>(32, 5);
    lang::Array<char> otherKey = lang::Array<char>(32, 7);

    void SetUp() override
    {
        io::AppDataInputStream::setRoot(dir.path().c_str());
        io::AppDataOutputStream::setRoot(dir.path().c_str());
    }

    void TearDown() override
    {
        io::AppDataInputStream::setRoot("");
        io::AppDataOutputStream::setRoot("");
    }

    static lang::Array<char> bytesOf(const std::string& text)
    {
        lang::Array<char> bytes;
        for (char c : text)
            bytes.add(c);
        return bytes;
    }

    static std::string textOf(const lang::Array<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // randomPadding as another writer may pad: only the last byte is the count.
    static std::string encrypt(const std::string& text, const lang::Array<char>& key, bool randomPadding = false)
    {
        lang::Array<char> out;
        util::FileCipher cipher(randomPadding);
        util::FileCipher::encrypt(out, cipher, key, bytesOf(text));
        return textOf(out);
    }

    static std::string decrypt(const std::string& text, const lang::Array<char>& key)
    {
        lang::Array<char> out;
        util::FileCipher cipher;
        if (!util::FileCipher::decrypt(bytesOf(text), out, cipher, key))
            return "(not cipher text)";
        return textOf(out);
    }

    // The message of the lang::Exception f throws, "" when it throws none.
    static std::string failureOf(const std::function<void()>& f)
    {
        try
        {
            f();
        }
        catch (const lang::Exception& e)
        {
            return messageOf(e);
        }
        return "";
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }
};

#endif
