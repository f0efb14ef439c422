// Scratch buffers: the pool when it has room, the heap otherwise, so that sizes
// taken from file and script data can never overrun the block.
#include <lang/Globals.h>
#include <lang/OutOfMemoryException.h>
#include <lang/TempBuffer.h>

#include <climits>
#include <new>

namespace lang
{

TempBuffer::TempBuffer(int size) : m_pointer(nullptr), m_size(0), m_slot(-1)
{
    if (size < 0 || size > INT_MAX - 15)
        throwOutOfMemory();
    m_size = (size + 15) & ~15;
    m_pointer = Globals::get().allocate(m_size, &m_slot);
    if (!m_pointer)
    {
        m_slot = -1;
        m_pointer = new (std::nothrow) char[m_size > 0 ? m_size : 1];
        if (!m_pointer)
            throwOutOfMemory();
    }
}

TempBuffer::~TempBuffer()
{
    if (!m_pointer)
        return;
    if (m_slot < 0)
        delete[] m_pointer;
    else if (Globals* pool = Globals::existing())
        pool->release(m_slot, m_pointer);
}

} // namespace lang
