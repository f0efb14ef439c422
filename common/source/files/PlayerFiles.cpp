// The player's files: the save-file cipher, the damaged list and its copies.
#include "PlayerFiles.h"

#include "DataFiles.h"

#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/replaceFile.h>
#include <lang/Exception.h>
#include <util/FileCipher.h>

#include <algorithm>

namespace
{

// The player's files are written with padding bytes that all hold the count,
// so a file decrypted with its own key encrypts back to exactly itself;
// decrypted with another key, it does not.
bool writtenWithKey(const lang::Array<char>& cipherText, const lang::Array<char>& plainText,
                    const lang::Array<char>& key)
{
    lang::Array<char> again;
    util::FileCipher cipher;
    util::FileCipher::encrypt(again, cipher, key, plainText);
    return again.size() == cipherText.size() && std::equal(again.begin(), again.end(), cipherText.begin());
}

} // namespace

PlayerFiles::Read PlayerFiles::read(const lang::String& name) const
{
    Read result;
    const lang::String root = io::AppDataInputStream::root();
    // Missing is a first start: asked first, so that an ordinary first start
    // logs no failed open.
    if (!DataFiles::pathExists(root.isEmpty() ? name : root + "/" + name))
        return result;
    lang::Array<char> cipherText;
    try
    {
        io::AppDataInputStream in(name);
        cipherText = DataFiles::readWhole(in);
    }
    catch (const lang::Exception&)
    {
        // Present but unreadable must survive the next save.
        result.found = DAMAGED;
        return result;
    }

    util::FileCipher cipher;
    if (!util::FileCipher::decrypt(cipherText, result.text, cipher, m_key))
    {
        if (!cipherText.isEmpty())
            result.found = DAMAGED;
        return result;
    }
    if (!writtenWithKey(cipherText, result.text, m_key))
    {
        result.found = FOREIGN;
        result.text.clear();
        return result;
    }
    result.found = TEXT;
    return result;
}

void PlayerFiles::noteDamaged(const lang::String& name)
{
    if (m_damaged.indexOf(name) < 0)
        m_damaged.add(name);
}

void PlayerFiles::write(const lang::String& name, const lang::Array<char>& text)
{
    lang::Array<char> cipherText;
    util::FileCipher cipher;
    util::FileCipher::encrypt(cipherText, cipher, m_key, text);
    keepDamagedCopy(name);
    io::replaceFile(name, cipherText,
                    [](const lang::String& file)
                    { return lang::Ptr<io::OutputStream>(new io::AppDataOutputStream(file)); });
}

void PlayerFiles::keepDamagedCopy(const lang::String& name)
{
    int index = m_damaged.indexOf(name);
    if (index < 0)
        return;
    lang::String path = io::AppDataOutputStream::root() + "/" + name;
    if (DataFiles::pathExists(path))
        io::moveFile(path, damagedCopyName(path));
    m_damaged.remove(index);
}
