// Canonical Huffman decoding of compressed NTX bodies. The tree lives in a pool
// sized from the table; every index and count that comes from the data is
// checked, so a malformed body is refused instead of read past its end.
#include <img/HuffmanDecoder.h>

#include "littleEndian.h"

#include <lang/debugPrint.h>

#include <algorithm>

namespace img
{

namespace
{

int s_largestLevelCounts = 0;
int s_largestNodePool = 0;

uint32_t reverseBits(uint64_t code, int length)
{
    uint32_t reversed = 0;
    for (int j = 0; j < length; ++j)
    {
        if ((code >> j) & 1)
            reversed |= 1u << (length - 1 - j);
    }
    return reversed;
}

bool bySortKey(const HuffmanDecoder::Node* a, const HuffmanDecoder::Node* b)
{
    return a->sortKey < b->sortKey;
}

} // namespace

HuffmanDecoder::HuffmanDecoder() : m_root(nullptr), m_used(0)
{
}

HuffmanDecoder::~HuffmanDecoder()
{
    reset();
}

void HuffmanDecoder::reset()
{
    m_root = nullptr;
}

int HuffmanDecoder::largestLevelCounts()
{
    return s_largestLevelCounts;
}

int HuffmanDecoder::largestNodePool()
{
    return s_largestNodePool;
}

bool HuffmanDecoder::decode(const uint8_t* data, int size, uint8_t* output, int words)
{
    const int tableBytes = buildTree(data, size);
    if (tableBytes < 0 || size - tableBytes < 4)
        return false;
    const uint8_t* p = data + tableBytes;
    const int64_t bitCount = readU32(p);
    const int64_t available = static_cast<int64_t>(size - tableBytes - 4) * 8;
    if (bitCount > available)
        return false;
    return decodeBits(p + 4, bitCount, output, words);
}

int HuffmanDecoder::buildTree(const uint8_t* data, int size)
{
    reset();
    m_leaves.clear();
    m_counts.clear();
    m_pool.clear();
    m_used = 0;

    if (size < 1)
        return -1;
    const int levels = data[0];
    int pos = 1;
    if (pos + 3 * levels > size)
        return -1;

    int64_t sum = 0;
    for (int i = 0; i < levels; ++i, pos += 3)
    {
        const int length = data[pos];
        const int number = readU16(data + pos + 1);
        if (length > MAX_CODE_LENGTH)
            return -1;
        if (m_counts.size() < length + 1)
            m_counts.resize(length + 1, 0);
        m_counts[length] = number; // a later entry for a length replaces the earlier one
        sum += number;
    }
    if (sum > MAX_SYMBOLS)
        return -1;

    if (m_counts.size() > s_largestLevelCounts)
    {
        s_largestLevelCounts = m_counts.size();
        lang::debugPrint("maxlevelcounts = %d\n", s_largestLevelCounts);
    }

    int leafSpan = 1;
    while (leafSpan < sum)
        leafSpan *= 2;
    const int poolSize = 2 * leafSpan;
    if (poolSize > s_largestNodePool)
    {
        s_largestNodePool = poolSize;
        lang::debugPrint("maxallocnodes = %d\n", s_largestNodePool);
    }
    m_pool.resize(poolSize);

    // Leaves in length order, symbols in file order within a length.
    int before = 0;
    for (int length = 0; length < m_counts.size(); ++length)
    {
        const int count = m_counts[length];
        if (pos + 2 * count > size)
            return -1;
        for (int j = 0; j < count; ++j, pos += 2)
        {
            Node* leaf = &m_pool[m_used++];
            leaf->value = readU16(data + pos);
            leaf->length = length;
            leaf->sortKey = (length << 16) + leaf->value;
            m_leaves.add(leaf);
        }
        m_counts[length] = before;
        before += count;
    }

    std::sort(m_leaves.begin(), m_leaves.end(), bySortKey);
    for (int length = 0; length < m_counts.size(); ++length)
        m_counts[length] = 0;
    for (Node* leaf : m_leaves)
        ++m_counts[leaf->length];

    // Canonical codes: consecutive values within a length, shifted left where
    // the length grows; stored reversed so that the stream's first bit picks
    // the first branch. Unsigned arithmetic: an over-full table wraps instead
    // of overflowing, and its colliding leaves are left out below.
    uint64_t code = ~uint64_t(0);
    int previousLength = 0;
    for (Node* leaf : m_leaves)
    {
        ++code;
        if (leaf->length > previousLength)
        {
            code <<= leaf->length - previousLength;
            previousLength = leaf->length;
        }
        leaf->code = reverseBits(code, leaf->length);
    }

    if (m_used >= poolSize)
        return -1;
    m_root = &m_pool[m_used++];
    m_root->value = -1;

    for (Node* leaf : m_leaves)
    {
        if (leaf->length == 0)
        {
            m_root->zero = leaf;
            leaf->parent = m_root;
            leaf->length = 1;
            break;
        }
        Node* node = m_root;
        for (int j = 0; j < leaf->length; ++j)
        {
            Node*& child = ((leaf->code >> j) & 1) ? node->one : node->zero;
            if (j == leaf->length - 1)
            {
                if (!child) // a place already taken leaves this leaf out
                {
                    child = leaf;
                    leaf->parent = node;
                }
                break;
            }
            if (!child)
            {
                if (m_used >= poolSize)
                    return -1; // the code is not complete: more internal nodes than the pool holds
                child = &m_pool[m_used++];
                child->value = -1;
                child->parent = node;
            }
            node = child;
        }
    }
    return pos;
}

bool HuffmanDecoder::decodeBits(const uint8_t* bits, int64_t bitCount, uint8_t* output, int words)
{
    if (!m_root)
        return bitCount == 0;
    const Node* node = m_root;
    int written = 0;
    for (int64_t i = 0; i < bitCount; ++i)
    {
        const int bit = (bits[i >> 3] >> (i & 7)) & 1;
        node = bit ? node->one : node->zero;
        if (!node)
            return false;
        if (node->value != -1)
        {
            if (written >= words)
                return false;
            output[2 * written] = static_cast<uint8_t>(node->value);
            output[2 * written + 1] = static_cast<uint8_t>(node->value >> 8);
            ++written;
            node = m_root;
        }
    }
    return true;
}

} // namespace img
