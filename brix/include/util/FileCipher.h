// AES-256-CBC over whole in-memory buffers with 1 to 16 bytes of padding: the
// format of the encrypted scripts, levels and application-data files.
#ifndef UTIL_FILECIPHER_H
#define UTIL_FILECIPHER_H

#include <lang/Array.h>
#include <util/AES.h>

namespace util
{

class FileCipher
{
public:
    // Bytes of key material used; a key must hold at least this many.
    static const int KEY_SIZE = 32;

    // When true, padding bytes other than the last one are random; otherwise
    // every padding byte holds the pad count.
    bool randomPadding;
    // 0 no key schedule yet, 1 encryption schedule built, 2 decryption schedule built.
    int scheduleState;
    // Nb 4, Nk 8, Nr 14.
    AES aes;

    // One record per operation: a record keeps the first schedule it builds, so
    // never use one record for both directions.
    explicit FileCipher(bool randomPadding = false);

    // Pads in to the next multiple of 16 (adding 16 bytes when it already is one)
    // and encrypts it into out; out and in may be the same array. Throws
    // lang::Exception when the key holds fewer than 32 bytes.
    static void encrypt(lang::Array<char>& out, FileCipher& state, const lang::Array<char>& key,
                        const lang::Array<char>& in);

    // Decrypts in into out and removes min(last byte, 16) bytes of padding; a
    // wrong key is not detected. False, with out untouched, when the length of in
    // is not a positive multiple of 16. out and in may be the same array. Throws
    // lang::Exception when the key holds fewer than 32 bytes.
    static bool decrypt(const lang::Array<char>& in, lang::Array<char>& out, FileCipher& state,
                        const lang::Array<char>& key);

    // Whether the first block of bytes (all of them when fewer) reads as text a
    // person wrote: no zero byte, and at least seven eighths of it printable
    // ASCII, tab, line feed, carriage return or whole UTF-8 sequences. What a
    // wrong key decrypts to, and what a file that was never encrypted decrypts
    // to, practically never does; a plain file itself does.
    static bool startsAsText(const lang::Array<char>& bytes);
};

} // namespace util

#endif
