// A level file: the encrypted Lua source of one level, which must name the
// file it came from. Running the source is the script host's part; this
// checks what comes before and after the run.
#ifndef COMMON_FILES_LEVELFILE_H
#define COMMON_FILES_LEVELFILE_H

#include <lang/Array.h>
#include <lang/String.h>

#include <cstddef>

class LevelFile
{
public:
    // Decrypts cipherText with key (empty stays empty). Throws
    // lang::Exception "{0} is not an encrypted file: its length is not a
    // multiple of 16" and, for a precompiled chunk (the interpreter runs
    // those unchecked), "{0} is a precompiled chunk, not Lua source";
    // {0} is fileName, the file's name and extension.
    LevelFile(const lang::Array<char>& cipherText, const lang::Array<char>& key, const lang::String& fileName);

    // The file at path, read whole; the stream's failure as it comes.
    static lang::Array<char> readCipherText(const lang::String& path);

    const lang::Array<char>& source() const { return m_source; }
    const lang::String& fileName() const { return m_fileName; }

    // Checks the "filename" the run level set, named (length bytes) or null
    // for none or not a string. Throws lang::Exception "{0} does not set its
    // filename" or "{0} names another file"; the name is compared byte for
    // byte, so a name with a zero byte in it is another name.
    void checkNamed(const char* named, size_t length) const;

private:
    lang::Array<char> m_source;
    lang::String m_fileName;
};

#endif
