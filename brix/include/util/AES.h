// The AES block cipher (16-byte blocks; 128-, 192- and 256-bit keys) with
// table-driven, unrolled rounds and CBC chaining over whole buffers.
#ifndef UTIL_AES_H
#define UTIL_AES_H

#include <cstdint>

namespace util
{

class AES
{
public:
    // Room for the largest schedule used: 15 round keys of 4 words (256-bit keys).
    static const int MAX_ROUND_KEY_WORDS = 60;

    // The block that CBC chaining starts from, the same for every buffer and
    // both directions.
    static const uint8_t INITIAL_BLOCK[16];

    // Block size in 32-bit words (4).
    int Nb;
    // Key size in 32-bit words (4, 6 or 8).
    int Nk;
    // Number of rounds (10, 12 or 14).
    int Nr;
    // Round keys; each word holds four consecutive bytes, the first one lowest.
    uint32_t roundKeys[MAX_ROUND_KEY_WORDS];

    // Nb, Nk and Nr 0: the user sets them before building a schedule. Builds the
    // shared tables on first use; throws the bare text "Tables failed to
    // initialize" if they do not check out.
    AES();

    // Encryption schedule from the 4 * Nk bytes at key. Throws lang::Exception
    // when Nb, Nk and Nr are not an AES layout.
    static void expandKey(const uint8_t* key, AES& context);
    // Schedule for the equivalent inverse cipher: InvMixColumns applied to the
    // inner round keys and the round keys in reverse order.
    static void expandDecryptionKey(const uint8_t* key, AES& context);

    // One 16-byte block; in and out may be the same.
    static void encryptBlock(const AES& context, const uint8_t* in, uint8_t* out);
    static void decryptBlock(const AES& context, const uint8_t* in, uint8_t* out);

    // blockCount blocks chained from INITIAL_BLOCK; the output may be the input.
    static void encryptCBC(const AES& context, const uint8_t* plain, uint8_t* cipher, int blockCount);
    static void decryptCBC(const AES& context, const uint8_t* cipher, uint8_t* plain, int blockCount);
};

} // namespace util

#endif
