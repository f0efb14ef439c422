// The files beside the game's data: the shipped scripts and tables encrypted
// under the resource-file key, and the plain saves written there.
#ifndef COMMON_FILES_DATAFILES_H
#define COMMON_FILES_DATAFILES_H

#include <io/InputStream.h>
#include <lang/Array.h>
#include <lang/String.h>

class DataFiles
{
public:
    // key is not copied: the configuration's key as it is at each read.
    explicit DataFiles(const lang::Array<char>& key) : m_key(key) {}

    // The file at path decrypted; an empty file is an empty text. The
    // stream's failure as it comes; else the failures of decryptShipped.
    lang::Array<char> read(const lang::String& path) const;
    // cipherText of the file name decrypted with key; an empty file is an
    // empty text. lang::Exception naming the file when its length is not a
    // multiple of 16 (with a word when it is plain text). A wrong key is not
    // detected here: see wrongKeyLine.
    static lang::Array<char> decryptShipped(const lang::Array<char>& cipherText, const lang::Array<char>& key,
                                            const lang::String& name);
    // The line added to the failure of running plainText, what the file name
    // decrypted to: empty when it reads as Lua source or a precompiled chunk,
    // else a word that the key may not be the file's.
    static lang::String wrongKeyLine(const lang::Array<char>& plainText, const lang::String& name);
    // The first byte of a precompiled Lua chunk (the interpreter's signature).
    static const char PRECOMPILED_MARK = '\033';
    // Whether the file at path opens for reading.
    static bool exists(const lang::String& path);
    // The plain bytes at path, replacing the old file only with a complete
    // new one; io::IOException on failure.
    static void write(const lang::String& path, const lang::Array<char>& bytes);

    // Makes the folder at path; an existing one is as good as a new one, and
    // a failure is not reported.
    static void createFolder(const lang::String& path);
    // Whether anything (a file or a folder) is at path.
    static bool pathExists(const lang::String& path);

    // Every byte the stream has left.
    static lang::Array<char> readWhole(io::InputStream& in);

private:
    const lang::Array<char>& m_key;
};

#endif
