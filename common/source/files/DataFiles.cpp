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
    util::FileCipher cipher;
    const util::FileCipher::Decrypted result = util::FileCipher::decryptChecked(cipherText, plainText, cipher, key);
    if (result == util::FileCipher::Decrypted::OK)
        return plainText;
    // A plain file where an encrypted one belongs is the likeliest cause of both.
    const char* hint = util::FileCipher::readsAsPlainText(cipherText)
                           ? "; it is plain text, and the game reads its scripts and levels "
                             "encrypted with its resource key (contentcrypt encrypt makes "
                             "such a file): the game's folder is not staged; run "
                             "tools/stage-game.py <folder> and start the staged copy it names"
                           : "";
    if (result == util::FileCipher::Decrypted::NOT_CIPHER_TEXT)
    {
        throw lang::Exception(
            lang::Format("{0} is not an encrypted file: its length is not a multiple of 16{1}", name, hint));
    }
    if (hint[0])
        throw lang::Exception(lang::Format("{0} is not an encrypted file{1}", name, hint));
    throw lang::Exception(lang::Format("{0} cannot be decrypted with the configured key (bad padding): it was "
                                       "encrypted with another key (the configuration's resourceFileKey) or is "
                                       "damaged",
                                       name));
}

lang::Array<char> DataFiles::read(const lang::String& path) const
{
    io::FileInputStream in(path);
    return decryptShipped(readWhole(in), m_key, path);
}

bool DataFiles::exists(const lang::String& path)
{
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
    io::replaceFile(path, bytes,
                    [](const lang::String& name)
                    { return lang::Ptr<io::OutputStream>(new io::FileOutputStream(name)); });
}

void DataFiles::createFolder(const lang::String& path)
{
    (void)mkdir(path.c_str(), 0777);
}

bool DataFiles::pathExists(const lang::String& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
