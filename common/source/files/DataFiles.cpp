// The data files: whole reads, the resource cipher and the replacing write.
#include "DataFiles.h"

#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <io/FileOutputStream.h>
#include <io/replaceFile.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <util/FileCipher.h>

#include <sys/stat.h>

lang::Array<char> DataFiles::readWhole(io::InputStream& in)
{
    // content holds every byte in had left; bytes is sized first and then filled from content's
    // buffer, so an empty stream gives an empty array.
    io::ByteArrayInputStream content(in);
    lang::Array<char> bytes;
    bytes.resize(content.size());
    for (int i = 0; i < content.size(); ++i)
        bytes[i] = content.data()[i];
    return bytes;
}

lang::Array<char> DataFiles::decryptShipped(const lang::Array<char>& cipherText, const lang::Array<char>& key,
                                            const lang::String& name)
{
    lang::Array<char> plainText;
    // An empty file is an empty chunk.
    if (cipherText.isEmpty())
        return plainText;
    // decrypt returns false when the length does not fit the cipher; a wrong key still succeeds
    // here and yields noise, which wrongKeyLine judges after the run.
    util::FileCipher cipher;
    if (util::FileCipher::decrypt(cipherText, plainText, cipher, key))
        return plainText;
    // Run as the empty chunk it decrypts to, the file would silently be a
    // script that does nothing; a plain file is the likeliest cause.
    const char* hint = util::FileCipher::startsAsText(cipherText)
                           ? "; it is plain text, and the game reads its scripts and levels "
                             "encrypted with its resource key (contentcrypt encrypt makes "
                             "such a file): the game's folder is not staged; run "
                             "tools/stage-game.py <folder> and start the staged copy it names"
                           : "";
    // {1} is the plain-text hint or empty, so the message always starts with the file's name and
    // the length rule.
    throw lang::Exception(
        lang::Format("{0} is not an encrypted file: its length is not a multiple of 16{1}", name, hint));
}

lang::String DataFiles::wrongKeyLine(const lang::Array<char>& plainText, const lang::String& name)
{
    // An empty text, the precompiled mark or a text-like start all pass as a correct decryption
    // and add nothing; only other first bytes suggest a foreign key.
    if (plainText.isEmpty() || plainText[0] == PRECOMPILED_MARK || util::FileCipher::startsAsText(plainText))
        return lang::String();
    return lang::Format("{0} does not decrypt to Lua text with the configured key (the configuration's "
                        "resourceFileKey): it may have been encrypted with another key, or not encrypted at all",
                        name)
        .toString();
}

lang::Array<char> DataFiles::read(const lang::String& path) const
{
    // An open failure leaves this method unchanged; path doubles as the name in decryptShipped's
    // messages.
    io::FileInputStream in(path);
    return decryptShipped(readWhole(in), m_key, path);
}

bool DataFiles::exists(const lang::String& path)
{
    // Opening is the whole test: any lang::Exception from the open, missing or unreadable, counts
    // as absent.
    try
    {
        io::FileInputStream in(path);
        return true;
    }
    catch (const lang::Exception&)
    {
        return false;
    }
}

void DataFiles::write(const lang::String& path, const lang::Array<char>& bytes)
{
    // replaceFile calls the factory with each name it writes to, so the output stream is made by
    // replaceFile, not here.
    io::replaceFile(path, bytes,
                    [](const lang::String& name)
                    { return lang::Ptr<io::OutputStream>(new io::FileOutputStream(name)); });
}

void DataFiles::createFolder(const lang::String& path)
{
#ifdef _WIN32
    // Windows folders carry no permission bits.
    (void)mkdir(path.c_str());
#else
    (void)mkdir(path.c_str(), 0777);
#endif
}

bool DataFiles::pathExists(const lang::String& path)
{
    struct stat info;
    // stat needs no read permission on the target itself, so a folder or an unreadable file still
    // counts; a path it cannot search through counts as absent.
    return stat(path.c_str(), &info) == 0;
}
