// Process-wide owner of the scratch pool: one 64 KB block handed out to
// lang::TempBuffer objects in stack order.
#ifndef LANG_GLOBALS_H
#define LANG_GLOBALS_H

namespace lang
{

class Globals
{
public:
    static const int POOL_SIZE = 65536;
    static const int MAX_BUFFERS = 32;

    // The record of one live or released scratch buffer.
    struct Slot
    {
        char* pointer;
        int size;
        int index;
    };

    // The singleton, created on first use. Throws lang::OutOfMemoryException
    // when the block cannot be allocated.
    static Globals& get();
    // Destroys an existing singleton and creates a new one.
    static Globals& create();
    // Frees the block and resets the singleton (program shutdown).
    static void destroy();
    // The singleton if it exists, else null; never creates it.
    static Globals* existing();

    // Bytes handed out from the start of the block.
    int used() const { return m_used; }
    int size() const { return m_size; }
    // Number of slots in use (the stack height).
    int count() const { return m_count; }

    // Takes size bytes (a multiple of 16) from the top of the block and records
    // them in the next slot; null when the block or the slots would run out.
    char* allocate(int size, int* slot);
    // Marks the slot released and pops every released slot at the top.
    void release(int slot, const char* pointer);

private:
    char* m_block;
    int m_used;
    int m_size;
    Slot m_slots[MAX_BUFFERS];
    int m_count;

    Globals();
    ~Globals();
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;
};

} // namespace lang

#endif
