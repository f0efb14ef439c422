// The level file's checks around the run of its source.
#include "LevelFile.h"

#include "DataFiles.h"

#include <io/FileInputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <util/FileCipher.h>

#include <cstring>

LevelFile::LevelFile(const lang::Array<char>& cipherText, const lang::Array<char>& key, const lang::String& fileName) :
    m_fileName(fileName)
{
    // A cipher text of the wrong length throws before the precompiled check; an empty source stays
    // empty and passes it.
    m_source = DataFiles::decryptShipped(cipherText, key, fileName);
    // The emptiness test comes first so that m_source[0] is never read from an empty array.
    if (!m_source.isEmpty() && m_source[0] == DataFiles::PRECOMPILED_MARK)
        throw lang::Exception(lang::Format("{0} is a precompiled chunk, not Lua source", fileName));
}

lang::Array<char> LevelFile::readCipherText(const lang::String& path)
{
    // Only read here, not decrypted: the constructor does that with the key.
    io::FileInputStream in(path);
    return DataFiles::readWhole(in);
}

void LevelFile::checkNamed(const char* named, size_t length) const
{
    if (!named)
        throw lang::Exception(lang::Format("{0} does not set its filename", m_fileName));
    // Lengths are compared before memcmp, so memcmp never reads past either name; "a.lua" against
    // "a.lu" fails on length alone.
    if (static_cast<int>(length) != m_fileName.length() || std::memcmp(named, m_fileName.c_str(), length) != 0)
        throw lang::Exception(lang::Format("{0} names another file", m_fileName));
}
