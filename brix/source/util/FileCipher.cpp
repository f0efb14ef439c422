// Whole-buffer AES-256-CBC with the padding of the encrypted files: 1 to 16
// bytes, the last holding the count.
#include <util/FileCipher.h>

#include <lang/Exception.h>
#include <lang/Format.h>
#include <platform/CrtRandom.h>

#include <climits>
#include <cstring>

namespace util
{

namespace
{

const uint8_t* bytes(const lang::Array<char>& a)
{
    return reinterpret_cast<const uint8_t*>(a.data());
}

uint8_t* bytes(lang::Array<char>& a)
{
    return reinterpret_cast<uint8_t*>(a.data());
}

// The schedule reads 32 bytes; a shorter key would be read past its end.
void checkKey(const lang::Array<char>& key)
{
    if (key.size() < FileCipher::KEY_SIZE)
        throw lang::Exception(
            lang::Format("FileCipher: key has {0} bytes, needs {1}", key.size(), FileCipher::KEY_SIZE));
}

} // namespace

FileCipher::FileCipher(bool random) : randomPadding(random), scheduleState(0)
{
    aes.Nb = 4;
    aes.Nk = 8;
    aes.Nr = 14;
}

void FileCipher::encrypt(lang::Array<char>& out, FileCipher& state, const lang::Array<char>& key,
                         const lang::Array<char>& in)
{
    checkKey(key);
    const int length = in.size();
    if (length > INT_MAX - 16)
        lang::throwOutOfMemory();
    const int n = (length + 16) & ~15;

    lang::Array<char> work(n, 0);
    if (length > 0)
        std::memcpy(work.data(), in.data(), static_cast<size_t>(length));
    uint8_t* w = bytes(work);
    const uint8_t pad = static_cast<uint8_t>(n - length);
    w[n - 1] = pad;
    for (int i = n - 2; i >= length; --i)
        w[i] = state.randomPadding ? static_cast<uint8_t>(brix_crt_rand() & 0xff) : pad;

    if (state.scheduleState == 0)
    {
        AES::expandKey(bytes(key), state.aes);
        state.scheduleState = 1;
    }
    out.resize(n);
    AES::encryptCBC(state.aes, w, bytes(out), n / 16);
}

bool FileCipher::decrypt(const lang::Array<char>& in, lang::Array<char>& out, FileCipher& state,
                         const lang::Array<char>& key)
{
    return decryptChecked(in, out, state, key) != Decrypted::NOT_CIPHER_TEXT;
}

FileCipher::Decrypted FileCipher::decryptChecked(const lang::Array<char>& in, lang::Array<char>& out, FileCipher& state,
                                                 const lang::Array<char>& key)
{
    checkKey(key);
    const int length = in.size();
    if (length <= 0 || length % 16 != 0)
        return Decrypted::NOT_CIPHER_TEXT;

    if (state.scheduleState == 0)
    {
        AES::expandDecryptionKey(bytes(key), state.aes);
        state.scheduleState = 2;
    }
    // Resizing a separate out leaves in alone; when they are the same array the
    // size does not change and the blocks are decrypted in place.
    out.resize(length);
    AES::decryptCBC(state.aes, bytes(in), bytes(out), length / 16);

    // Only the last byte decides what is removed: stored files rely on any
    // value working, 0 removing nothing and anything above 16 removing a
    // whole block. The other padding bytes only tell whether it fits.
    const uint8_t* plain = bytes(out);
    const int last = plain[length - 1];
    bool fits = last >= 1 && last <= 16;
    for (int i = length - 2; fits && !state.randomPadding && i >= length - last; --i)
        fits = plain[i] == last;
    out.resize(length - (last < 16 ? last : 16));
    return fits ? Decrypted::OK : Decrypted::BAD_PADDING;
}

bool FileCipher::readsAsPlainText(const lang::Array<char>& bytes)
{
    for (char c : bytes)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f)
            return false;
    }
    return true;
}

} // namespace util
