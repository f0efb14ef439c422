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

lang::Array<char> DataFiles::read(const lang::String& path) const
{
    io::FileInputStream in(path);
    lang::Array<char> cipherText = readWhole(in);
    lang::Array<char> plainText;
    // An empty file is an empty chunk; a length that cannot be cipher text
    // means the file is not what it should be.
    if (cipherText.isEmpty())
        return plainText;
    util::FileCipher cipher;
    if (!util::FileCipher::decrypt(cipherText, plainText, cipher, m_key))
        throw lang::Exception(lang::Format("{0} is not an encrypted file: its length is not a multiple of 16", path));
    return plainText;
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
