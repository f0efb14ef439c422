// AES from tables computed at first use: the S-boxes from inverses in GF(2^8),
// the round tables that fold SubBytes and MixColumns into one lookup per byte,
// the key schedules, the unrolled block rounds and CBC chaining.
#include <util/AES.h>

#include <lang/Exception.h>
#include <lang/Format.h>

namespace util
{

// Any fixed value works as long as both directions use it; this one is arbitrary.
const uint8_t AES::INITIAL_BLOCK[16] = {0x5a, 0x1e, 0xc3, 0x77, 0x09, 0xb4, 0x62, 0xd8,
                                        0x3f, 0xa0, 0x14, 0xe9, 0x86, 0x2b, 0xf5, 0x4c};

namespace
{

// One set for the process. te/td combine (Inv)SubBytes with (Inv)MixColumns for
// a byte of row r of the state: te[r] and td[r] are te[0] and td[0] rotated by r
// bytes. te4/td4 hold the plain S-box values shifted into row r, for the last round.
struct Tables
{
    uint8_t inverse[256];
    uint8_t sbox[256];
    uint8_t invSbox[256];
    uint32_t rcon[16];
    uint32_t te[4][256];
    uint32_t td[4][256];
    uint32_t te4[4][256];
    uint32_t td4[4][256];
};

Tables tables;
bool tablesBuilt = false;

uint8_t xtime(uint8_t a)
{
    return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Product in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1 (0x11B).
uint8_t gfMultiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b)
    {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

uint8_t rotateByte(uint8_t b, int n)
{
    return static_cast<uint8_t>((b << n) | (b >> (8 - n)));
}

uint32_t rotateLeft(uint32_t w, int n)
{
    return n == 0 ? w : (w << n) | (w >> (32 - n));
}

// Little-endian: the first byte is the lowest.
uint32_t packWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint32_t(b0) | (uint32_t(b1) << 8) | (uint32_t(b2) << 16) | (uint32_t(b3) << 24);
}

uint32_t loadWord(const uint8_t* p)
{
    return packWord(p[0], p[1], p[2], p[3]);
}

void storeWord(uint8_t* p, uint32_t w)
{
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}

bool buildTables(Tables& t)
{
    // Inverses through powers of the generator 3: a^-1 = 3^(255 - log a).
    uint8_t power[255];
    uint8_t logarithm[256] = {0};
    uint8_t x = 1;
    for (int i = 0; i < 255; ++i)
    {
        power[i] = x;
        logarithm[x] = uint8_t(i);
        x = gfMultiply(x, 3);
    }
    t.inverse[0] = 0;
    for (int a = 1; a < 256; ++a)
        t.inverse[a] = power[(255 - logarithm[a]) % 255];

    for (int a = 0; a < 256; ++a)
    {
        const uint8_t b = t.inverse[a];
        const uint8_t s = b ^ rotateByte(b, 1) ^ rotateByte(b, 2) ^ rotateByte(b, 3) ^ rotateByte(b, 4) ^ 0x63;
        t.sbox[a] = s;
        t.invSbox[s] = uint8_t(a);
    }

    uint8_t rc = 1;
    for (int i = 0; i < 16; ++i)
    {
        t.rcon[i] = rc;
        rc = xtime(rc);
    }

    for (int a = 0; a < 256; ++a)
    {
        const uint8_t s = t.sbox[a];
        const uint8_t i = t.invSbox[a];
        // MixColumns sends a row-0 byte to rows 0..3 times 2, 1, 1, 3;
        // InvMixColumns times 14, 9, 13, 11.
        const uint32_t e = packWord(gfMultiply(s, 2), s, s, gfMultiply(s, 3));
        const uint32_t d = packWord(gfMultiply(i, 14), gfMultiply(i, 9), gfMultiply(i, 13), gfMultiply(i, 11));
        for (int r = 0; r < 4; ++r)
        {
            t.te[r][a] = rotateLeft(e, 8 * r);
            t.td[r][a] = rotateLeft(d, 8 * r);
            t.te4[r][a] = uint32_t(s) << (8 * r);
            t.td4[r][a] = uint32_t(i) << (8 * r);
        }
    }

    // Self-check against known values and the inverse relations.
    if (t.sbox[0x00] != 0x63 || t.sbox[0x01] != 0x7c || t.sbox[0x53] != 0xed || t.rcon[9] != 0x36)
        return false;
    for (int a = 0; a < 256; ++a)
    {
        if (t.invSbox[t.sbox[a]] != a)
            return false;
        if (a != 0 && gfMultiply(uint8_t(a), t.inverse[a]) != 1)
            return false;
    }
    return true;
}

uint32_t subWord(uint32_t w)
{
    return packWord(tables.sbox[w & 0xff], tables.sbox[(w >> 8) & 0xff], tables.sbox[(w >> 16) & 0xff],
                    tables.sbox[w >> 24]);
}

// InvMixColumns of one round-key word: td of the S-box value undoes the
// inverse S-box folded into td.
uint32_t invMixColumn(uint32_t w)
{
    const Tables& t = tables;
    return t.td[0][t.sbox[w & 0xff]] ^ t.td[1][t.sbox[(w >> 8) & 0xff]] ^ t.td[2][t.sbox[(w >> 16) & 0xff]] ^
           t.td[3][t.sbox[w >> 24]];
}

// One inner round. ShiftRows: column c takes row r from column c + r.
inline void encryptRound(const uint32_t* s, uint32_t* d, const uint32_t* rk)
{
    const Tables& t = tables;
    d[0] =
        t.te[0][s[0] & 0xff] ^ t.te[1][(s[1] >> 8) & 0xff] ^ t.te[2][(s[2] >> 16) & 0xff] ^ t.te[3][s[3] >> 24] ^ rk[0];
    d[1] =
        t.te[0][s[1] & 0xff] ^ t.te[1][(s[2] >> 8) & 0xff] ^ t.te[2][(s[3] >> 16) & 0xff] ^ t.te[3][s[0] >> 24] ^ rk[1];
    d[2] =
        t.te[0][s[2] & 0xff] ^ t.te[1][(s[3] >> 8) & 0xff] ^ t.te[2][(s[0] >> 16) & 0xff] ^ t.te[3][s[1] >> 24] ^ rk[2];
    d[3] =
        t.te[0][s[3] & 0xff] ^ t.te[1][(s[0] >> 8) & 0xff] ^ t.te[2][(s[1] >> 16) & 0xff] ^ t.te[3][s[2] >> 24] ^ rk[3];
}

inline void encryptLastRound(const uint32_t* s, uint32_t* d, const uint32_t* rk)
{
    const Tables& t = tables;
    d[0] = t.te4[0][s[0] & 0xff] ^ t.te4[1][(s[1] >> 8) & 0xff] ^ t.te4[2][(s[2] >> 16) & 0xff] ^ t.te4[3][s[3] >> 24] ^
           rk[0];
    d[1] = t.te4[0][s[1] & 0xff] ^ t.te4[1][(s[2] >> 8) & 0xff] ^ t.te4[2][(s[3] >> 16) & 0xff] ^ t.te4[3][s[0] >> 24] ^
           rk[1];
    d[2] = t.te4[0][s[2] & 0xff] ^ t.te4[1][(s[3] >> 8) & 0xff] ^ t.te4[2][(s[0] >> 16) & 0xff] ^ t.te4[3][s[1] >> 24] ^
           rk[2];
    d[3] = t.te4[0][s[3] & 0xff] ^ t.te4[1][(s[0] >> 8) & 0xff] ^ t.te4[2][(s[1] >> 16) & 0xff] ^ t.te4[3][s[2] >> 24] ^
           rk[3];
}

// InvShiftRows: column c takes row r from column c - r.
inline void decryptRound(const uint32_t* s, uint32_t* d, const uint32_t* rk)
{
    const Tables& t = tables;
    d[0] =
        t.td[0][s[0] & 0xff] ^ t.td[1][(s[3] >> 8) & 0xff] ^ t.td[2][(s[2] >> 16) & 0xff] ^ t.td[3][s[1] >> 24] ^ rk[0];
    d[1] =
        t.td[0][s[1] & 0xff] ^ t.td[1][(s[0] >> 8) & 0xff] ^ t.td[2][(s[3] >> 16) & 0xff] ^ t.td[3][s[2] >> 24] ^ rk[1];
    d[2] =
        t.td[0][s[2] & 0xff] ^ t.td[1][(s[1] >> 8) & 0xff] ^ t.td[2][(s[0] >> 16) & 0xff] ^ t.td[3][s[3] >> 24] ^ rk[2];
    d[3] =
        t.td[0][s[3] & 0xff] ^ t.td[1][(s[2] >> 8) & 0xff] ^ t.td[2][(s[1] >> 16) & 0xff] ^ t.td[3][s[0] >> 24] ^ rk[3];
}

inline void decryptLastRound(const uint32_t* s, uint32_t* d, const uint32_t* rk)
{
    const Tables& t = tables;
    d[0] = t.td4[0][s[0] & 0xff] ^ t.td4[1][(s[3] >> 8) & 0xff] ^ t.td4[2][(s[2] >> 16) & 0xff] ^ t.td4[3][s[1] >> 24] ^
           rk[0];
    d[1] = t.td4[0][s[1] & 0xff] ^ t.td4[1][(s[0] >> 8) & 0xff] ^ t.td4[2][(s[3] >> 16) & 0xff] ^ t.td4[3][s[2] >> 24] ^
           rk[1];
    d[2] = t.td4[0][s[2] & 0xff] ^ t.td4[1][(s[1] >> 8) & 0xff] ^ t.td4[2][(s[0] >> 16) & 0xff] ^ t.td4[3][s[3] >> 24] ^
           rk[2];
    d[3] = t.td4[0][s[3] & 0xff] ^ t.td4[1][(s[2] >> 8) & 0xff] ^ t.td4[2][(s[1] >> 16) & 0xff] ^ t.td4[3][s[0] >> 24] ^
           rk[3];
}

// The state in s (input whitened with the first round key), result in s.
// Rounds are unrolled in pairs; 10, 12 or 14 rounds. Reads at most 60 key words
// whatever Nr holds.
inline void encryptState(const AES& context, uint32_t* s)
{
    const uint32_t* rk = context.roundKeys;
    uint32_t t[4];
    encryptRound(s, t, rk + 4);
    encryptRound(t, s, rk + 8);
    encryptRound(s, t, rk + 12);
    encryptRound(t, s, rk + 16);
    encryptRound(s, t, rk + 20);
    encryptRound(t, s, rk + 24);
    encryptRound(s, t, rk + 28);
    encryptRound(t, s, rk + 32);
    encryptRound(s, t, rk + 36);
    int last = 40;
    if (context.Nr > 10)
    {
        encryptRound(t, s, rk + 40);
        encryptRound(s, t, rk + 44);
        last = 48;
        if (context.Nr > 12)
        {
            encryptRound(t, s, rk + 48);
            encryptRound(s, t, rk + 52);
            last = 56;
        }
    }
    encryptLastRound(t, s, rk + last);
}

inline void decryptState(const AES& context, uint32_t* s)
{
    const uint32_t* rk = context.roundKeys;
    uint32_t t[4];
    decryptRound(s, t, rk + 4);
    decryptRound(t, s, rk + 8);
    decryptRound(s, t, rk + 12);
    decryptRound(t, s, rk + 16);
    decryptRound(s, t, rk + 20);
    decryptRound(t, s, rk + 24);
    decryptRound(s, t, rk + 28);
    decryptRound(t, s, rk + 32);
    decryptRound(s, t, rk + 36);
    int last = 40;
    if (context.Nr > 10)
    {
        decryptRound(t, s, rk + 40);
        decryptRound(s, t, rk + 44);
        last = 48;
        if (context.Nr > 12)
        {
            decryptRound(t, s, rk + 48);
            decryptRound(s, t, rk + 52);
            last = 56;
        }
    }
    decryptLastRound(t, s, rk + last);
}

void checkLayout(const AES& context)
{
    const bool keySizeOk = context.Nk == 4 || context.Nk == 6 || context.Nk == 8;
    const bool roundsOk = context.Nr == 10 || context.Nr == 12 || context.Nr == 14;
    if (context.Nb != 4 || !keySizeOk || !roundsOk || context.Nr != context.Nk + 6)
        throw lang::Exception(
            lang::Format("AES: unsupported layout Nb={0} Nk={1} Nr={2}", context.Nb, context.Nk, context.Nr));
}

} // namespace

AES::AES() : Nb(0), Nk(0), Nr(0), roundKeys()
{
    if (!tablesBuilt)
    {
        if (!buildTables(tables))
            throw "Tables failed to initialize";
        tablesBuilt = true;
    }
}

void AES::expandKey(const uint8_t* key, AES& context)
{
    checkLayout(context);
    const int nk = context.Nk;
    const int words = context.Nb * (context.Nr + 1);
    uint32_t* w = context.roundKeys;
    for (int i = 0; i < nk; ++i)
        w[i] = loadWord(key + 4 * i);
    for (int i = nk; i < words; ++i)
    {
        uint32_t temp = w[i - 1];
        if (i % nk == 0)
            // RotWord moves the first (lowest) byte to the top.
            temp = subWord((temp >> 8) | (temp << 24)) ^ tables.rcon[i / nk - 1];
        else if (nk > 6 && i % nk == 4)
            temp = subWord(temp);
        w[i] = w[i - nk] ^ temp;
    }
}

void AES::expandDecryptionKey(const uint8_t* key, AES& context)
{
    expandKey(key, context);
    const int nb = context.Nb;
    const int nr = context.Nr;
    uint32_t* w = context.roundKeys;
    for (int i = nb; i < nb * nr; ++i)
        w[i] = invMixColumn(w[i]);
    for (int j = 0; j < nr - j; ++j)
    {
        for (int c = 0; c < nb; ++c)
        {
            const uint32_t swap = w[j * nb + c];
            w[j * nb + c] = w[(nr - j) * nb + c];
            w[(nr - j) * nb + c] = swap;
        }
    }
}

void AES::encryptBlock(const AES& context, const uint8_t* in, uint8_t* out)
{
    const uint32_t* rk = context.roundKeys;
    uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = loadWord(in + 4 * c) ^ rk[c];
    encryptState(context, s);
    for (int c = 0; c < 4; ++c)
        storeWord(out + 4 * c, s[c]);
}

void AES::decryptBlock(const AES& context, const uint8_t* in, uint8_t* out)
{
    const uint32_t* rk = context.roundKeys;
    uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = loadWord(in + 4 * c) ^ rk[c];
    decryptState(context, s);
    for (int c = 0; c < 4; ++c)
        storeWord(out + 4 * c, s[c]);
}

void AES::encryptCBC(const AES& context, const uint8_t* plain, uint8_t* cipher, int blockCount)
{
    const uint32_t* rk = context.roundKeys;
    uint32_t chain[4];
    for (int c = 0; c < 4; ++c)
        chain[c] = loadWord(INITIAL_BLOCK + 4 * c);
    for (int b = 0; b < blockCount; ++b)
    {
        const uint8_t* in = plain + 16 * b;
        uint8_t* out = cipher + 16 * b;
        for (int c = 0; c < 4; ++c)
            chain[c] ^= loadWord(in + 4 * c) ^ rk[c];
        encryptState(context, chain);
        for (int c = 0; c < 4; ++c)
            storeWord(out + 4 * c, chain[c]);
    }
}

void AES::decryptCBC(const AES& context, const uint8_t* cipher, uint8_t* plain, int blockCount)
{
    const uint32_t* rk = context.roundKeys;
    uint32_t previous[4];
    for (int c = 0; c < 4; ++c)
        previous[c] = loadWord(INITIAL_BLOCK + 4 * c);
    for (int b = 0; b < blockCount; ++b)
    {
        const uint8_t* in = cipher + 16 * b;
        uint8_t* out = plain + 16 * b;
        // Read the whole cipher block before writing, so out may be in.
        uint32_t current[4], s[4];
        for (int c = 0; c < 4; ++c)
        {
            current[c] = loadWord(in + 4 * c);
            s[c] = current[c] ^ rk[c];
        }
        decryptState(context, s);
        for (int c = 0; c < 4; ++c)
        {
            storeWord(out + 4 * c, s[c] ^ previous[c]);
            previous[c] = current[c];
        }
    }
}

} // namespace util
