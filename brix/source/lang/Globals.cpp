// The scratch pool: allocation and release are a few additions on one block.
#include <lang/Globals.h>
#include <lang/OutOfMemoryException.h>

#include <cstdlib>
#include <new>

namespace lang
{

namespace
{

// The single pool, made by get() on first use. existing() returns it without creating one.
Globals* instance = nullptr;

} // namespace

Globals::Globals() : m_block(nullptr), m_used(0), m_size(POOL_SIZE), m_count(0)
{
    m_block = static_cast<char*>(malloc(POOL_SIZE));
    if (!m_block)
        throwOutOfMemory();
    for (int i = 0; i < MAX_BUFFERS; ++i)
    {
        m_slots[i].pointer = nullptr;
        m_slots[i].size = 0;
        m_slots[i].index = i;
    }
}

Globals::~Globals()
{
    free(m_block);
}

Globals& Globals::get()
{
    if (!instance)
    {
        // The nothrow new lets a failed allocation reach throwOutOfMemory. If the constructor
        // throws, instance stays null.
        instance = new (std::nothrow) Globals;
        if (!instance)
            throwOutOfMemory();
    }
    return *instance;
}

Globals* Globals::existing()
{
    return instance;
}

Globals& Globals::create()
{
    // The old block is freed first, so pointers from the previous pool no longer point into live
    // memory.
    destroy();
    return get();
}

void Globals::destroy()
{
    delete instance;
    instance = nullptr;
}

char* Globals::allocate(int size, int* slot)
{
    // Allocation bumps m_used and takes the next slot. With m_used at 100, a size of 50 returns
    // m_block + 100 and leaves m_used at 150.
    if (m_count >= MAX_BUFFERS || size > m_size - m_used)
        return nullptr;
    char* pointer = m_block + m_used;
    m_used += size;
    Slot& s = m_slots[m_count];
    s.pointer = pointer;
    s.size = size;
    s.index = m_count;
    *slot = m_count;
    ++m_count;
    return pointer;
}

void Globals::release(int slot, const char* pointer)
{
    // Only a live slot is released; anything else is not ours to give back.
    if (slot < 0 || slot >= m_count || m_slots[slot].pointer != pointer)
        return;
    m_slots[slot].pointer = nullptr;
    // An out-of-order slot is only marked. Its bytes return once the top slot is released, which
    // pops every marked slot beneath it. With slots 0 to 2 live, releasing 1 frees nothing, and
    // then releasing 2 pops both 2 and 1.
    if (slot != m_count - 1)
        return;
    while (m_count > 0 && !m_slots[m_count - 1].pointer)
    {
        m_used -= m_slots[m_count - 1].size;
        --m_count;
    }
}

} // namespace lang
