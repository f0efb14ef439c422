// Scoped scratch buffer from the 64 KB pool of lang::Globals, its size rounded
// up to 16 bytes. Buffers are meant to be released in reverse order of creation;
// one released out of order stays reserved until those above it are gone.
#ifndef LANG_TEMPBUFFER_H
#define LANG_TEMPBUFFER_H

namespace lang
{

class TempBuffer
{
public:
    // A request that the pool cannot hold (past 65536 bytes in use or 32 live
    // buffers) is served from the heap instead. Throws
    // lang::OutOfMemoryException for a negative size or when the heap fails.
    explicit TempBuffer(int size);
    ~TempBuffer();

    char* buffer() const { return m_pointer; }
    char* data() const { return m_pointer; }
    // The rounded size.
    int size() const { return m_size; }
    // Whether the buffer lives in the pool rather than on the heap.
    bool inPool() const { return m_slot >= 0; }

private:
    char* m_pointer;
    int m_size;
    int m_slot; // -1: heap buffer

    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;
};

} // namespace lang

#endif
