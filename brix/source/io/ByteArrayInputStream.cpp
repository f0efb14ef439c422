// Input stream over bytes held in memory.
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>

#include <cstring>

namespace io
{

namespace
{

// Chunk size used when the source cannot announce its length.
const int UNKNOWN_LENGTH_STEP = 1024;

} // namespace

ByteArrayInputStream::ByteArrayInputStream(const void* data, int length) : m_position(0)
{
    setData(data, length);
}

// Copies the whole source at once; toString keeps naming the source afterwards.
ByteArrayInputStream::ByteArrayInputStream(InputStream& source) : m_name(source.toString()), m_position(0)
{
    // A negative count means the length is unknown, and the chunked loop below is used instead.
    int announced = source.available();
    if (announced >= 0)
    {
        m_content.resize(announced, 0);
        // A source may deliver its bytes in parts; what never arrives is an
        // error rather than zeros that look like data.
        int total = 0;
        while (total < announced)
        {
            int got = source.read(m_content.data() + total, announced - total);
            if (got <= 0)
                break;
            total += got;
        }
        if (total < announced)
            throw IOException(lang::Format("Failed to read {1} bytes from {0}", m_name, announced));
    }
    else
    {
        int total = 0;
        // Grows by one step per read and stops at the first read that does not fill a whole step;
        // e.g. 2500 bytes arrive as 1024, 1024 and 452, and the final resize trims the content to
        // 2500.
        for (;;)
        {
            m_content.resize(total + UNKNOWN_LENGTH_STEP, 0);
            int got = source.read(m_content.data() + total, UNKNOWN_LENGTH_STEP);
            if (got > 0)
                total += got;
            if (got != UNKNOWN_LENGTH_STEP)
                break;
        }
        m_content.resize(total);
    }
}

// A negative length counts as zero, and null data with a positive length leaves that many zero
// bytes.
void ByteArrayInputStream::setData(const void* data, int length)
{
    if (length < 0)
        length = 0;
    m_content.clear();
    m_content.resize(length, 0);
    if (data && length > 0)
        memcpy(m_content.data(), data, static_cast<size_t>(length));
    m_position = 0;
}

int ByteArrayInputStream::read(char* buffer, int n)
{
    // Clamped to what is left, so at the end or for n <= 0 it returns 0 and copies nothing.
    int count = n < available() ? n : available();
    if (count <= 0)
        return 0;
    memcpy(buffer, m_content.data() + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

int ByteArrayInputStream::skip(int n)
{
    int count = n < available() ? n : available();
    if (count <= 0)
        return 0;
    m_position += count;
    return count;
}

// A target outside the content clamps the position to the nearer end and returns false; e.g. with
// 10 bytes, +5 from the end gives 15, leaving the position at 10.
bool ByteArrayInputStream::seek(int offset, int whence)
{
    long long target;
    switch (whence)
    {
    case SEEK_FROM_START:
        target = offset;
        break;
    case SEEK_FROM_CURRENT:
        target = static_cast<long long>(m_position) + offset;
        break;
    case SEEK_FROM_END:
        target = static_cast<long long>(m_content.size()) + offset;
        break;
    default:
        return false;
    }
    if (target < 0)
    {
        m_position = 0;
        return false;
    }
    if (target > m_content.size())
    {
        m_position = m_content.size();
        return false;
    }
    m_position = static_cast<int>(target);
    return true;
}

int ByteArrayInputStream::available()
{
    return m_content.size() - m_position;
}

lang::String ByteArrayInputStream::toString() const
{
    return m_name.isEmpty() ? lang::String("ByteArrayInputStream") : m_name;
}

} // namespace io
