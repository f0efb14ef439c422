// Input stream that forwards to another stream and counts the bytes consumed.
#include <io/FilterInputStream.h>

namespace io
{

// m_position counts the bytes the source actually delivered, not the count asked for.
int FilterInputStream::read(char* buffer, int n)
{
    int got = m_source->read(buffer, n);
    m_position += got;
    return got;
}

int FilterInputStream::skip(int n)
{
    int skipped = m_source->skip(n);
    m_position += skipped;
    return skipped;
}

bool FilterInputStream::seek(int offset, int whence)
{
    bool moved = m_source->seek(offset, whence);
    if (moved)
    {
        // For moves from the start or the current position the count follows the new offset, e.g.
        // 20 from the start sets it to 20.
        if (whence == SEEK_FROM_START)
            m_position = offset;
        else if (whence == SEEK_FROM_CURRENT)
            m_position += offset;
    }
    return moved;
}

int FilterInputStream::available()
{
    return m_source->available();
}

lang::String FilterInputStream::toString() const
{
    return m_source->toString();
}

} // namespace io
