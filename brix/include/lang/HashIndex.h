// Bucket index of a hash-table key: the engine's key types through lang::Hash,
// any other functor through its operator()(key, bucketCount).
#ifndef LANG_HASHINDEX_H
#define LANG_HASHINDEX_H

#include <lang/Hash.h>
#include <lang/String.h>

#include <cstdint>

namespace lang
{

template <class H>
struct HashIndex
{
    template <class K>
    static int index(const K& key, int bucketCount)
    {
        return H()(key, bucketCount);
    }
};

// Saved files and later lookups rely on these exact indexes.
template <>
struct HashIndex<Hash>
{
    static int index(const String& key, int bucketCount)
    {
        return static_cast<int>((static_cast<uint32_t>(Hash::hash(key)) & 0x7fffffffu) %
                                static_cast<uint32_t>(bucketCount));
    }

    static int index(uint32_t key, int bucketCount)
    {
        return static_cast<int>((key & 0x7fffffffu) % static_cast<uint32_t>(bucketCount));
    }

    static int index(int32_t key, int bucketCount) { return index(static_cast<uint32_t>(key), bucketCount); }

    static int index(uint16_t key, int bucketCount)
    {
        return static_cast<int>(key % static_cast<uint32_t>(bucketCount));
    }
};

} // namespace lang

#endif
