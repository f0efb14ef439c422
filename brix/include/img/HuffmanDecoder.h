// Canonical Huffman decoder of compressed NTX texture bodies: a code over
// 16-bit words, rebuilt from the table at the start of each compressed body.
#ifndef IMG_HUFFMANDECODER_H
#define IMG_HUFFMANDECODER_H

#include <lang/Array.h>

#include <cstdint>

namespace img
{

class HuffmanDecoder
{
public:
    // Longest code accepted; a table asking for more is malformed.
    static const int MAX_CODE_LENGTH = 32;
    // At most one leaf per 16-bit symbol.
    static const int MAX_SYMBOLS = 65536;

    struct Node
    {
        Node* zero; // child for bit 0
        Node* one;  // child for bit 1
        Node* parent;
        int value;     // -1 for an internal node, else the symbol
        uint32_t code; // canonical code, bit-reversed so bit 0 is the first bit of the stream
        int length;
        int sortKey; // (length << 16) + value

        Node() : zero(nullptr), one(nullptr), parent(nullptr), value(-1), code(0), length(0), sortKey(0) {}
    };

    HuffmanDecoder();
    ~HuffmanDecoder();

    HuffmanDecoder(const HuffmanDecoder&) = delete;
    HuffmanDecoder& operator=(const HuffmanDecoder&) = delete;

    // Builds the code from the table at the start of data, then decodes the
    // bits that follow the 4-byte bit count into at most words little-endian
    // 16-bit words at output. Returns false for a malformed body: a table or
    // bit count reaching past size, a code the node pool cannot hold, a bit
    // that leads nowhere or more than words symbols.
    bool decode(const uint8_t* data, int size, uint8_t* output, int words);

    // Reads the table and builds the tree; returns the table's byte count, or
    // -1 when the table is malformed.
    int buildTree(const uint8_t* data, int size);

    // Walks bitCount bits from the lowest bit of each byte up; returns false as
    // decode does.
    bool decodeBits(const uint8_t* bits, int64_t bitCount, uint8_t* output, int words);

    // Forgets the tree.
    void reset();

    const Node* root() const { return m_root; }
    const lang::Array<Node*>& leaves() const { return m_leaves; }

    // Diagnostics shared by all decoders: the largest per-length count array and
    // the largest node pool built so far, each logged when it grows.
    static int largestLevelCounts();
    static int largestNodePool();

private:
    lang::Array<Node*> m_leaves;
    Node* m_root;
    lang::Array<int> m_counts;
    lang::Array<Node> m_pool;
    int m_used; // pool nodes handed out
};

} // namespace img

#endif
