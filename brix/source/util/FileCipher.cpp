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
    checkKey(key);
    const int length = in.size();
    if (length <= 0 || length % 16 != 0)
        return false;

    if (state.scheduleState == 0)
    {
        AES::expandDecryptionKey(bytes(key), state.aes);
        state.scheduleState = 2;
    }
    // Resizing a separate out leaves in alone; when they are the same array the
    // size does not change and the blocks are decrypted in place.
    out.resize(length);
    AES::decryptCBC(state.aes, bytes(in), bytes(out), length / 16);

    // Only the last byte decides what is removed, and any value is taken:
    // files padded with random bytes carry only the count, 0 removes nothing
    // and anything above 16 a whole block.
    const int last = bytes(out)[length - 1];
    out.resize(length - (last < 16 ? last : 16));
    return true;
}

namespace
{

// The length of the UTF-8 sequence that lead starts, 0 when it starts none.
int sequenceLength(uint8_t lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

} // namespace

bool FileCipher::startsAsText(const lang::Array<char>& text)
{
    const int n = text.size() < 16 ? text.size() : 16;
    const uint8_t* p = bytes(text);
    int textBytes = 0;
    for (int i = 0; i < n;)
    {
        const uint8_t b = p[i];
        if (b == 0)
            return false;
        if ((b >= 0x20 && b < 0x7f) || b == '\t' || b == '\n' || b == '\r')
        {
            ++textBytes;
            ++i;
            continue;
        }
        // A sequence that the block's end cuts counts by its bytes inside.
        int length = sequenceLength(b);
        int j = 1;
        while (length > 0 && j < length && i + j < text.size() && (p[i + j] & 0xc0) == 0x80)
            ++j;
        if (length == 0 || (j < length && i + j < text.size()))
        {
            ++i;
            continue;
        }
        const int inside = i + j < n ? j : n - i;
        textBytes += inside;
        i += inside;
    }
    return textBytes * 8 >= n * 7;
}

} // namespace util
