// Input stream on a file opened directly by name.
#include <io/FileInputStream.h>
#include <io/IOException.h>

#include "StdioFile.h"

#include <cerrno>
#include <climits>
#include <sys/types.h>

namespace io
{

FileInputStream::FileInputStream(const lang::String& fileName) : m_file(nullptr), m_name(fileName)
{
    m_file = fopen(fileName.c_str(), "rb");
    if (!m_file)
    {
        int error = errno;
        throw IOException(lang::Format("Failed to open {0} with errno {1}", stdio::shortenedName(fileName), error));
    }
}

FileInputStream::~FileInputStream()
{
    fclose(m_file);
}

int FileInputStream::read(char* buffer, int n)
{
    return stdio::read(m_file, buffer, n, m_name);
}

int FileInputStream::skip(int n)
{
    if (n <= 0)
        return 0;
    int left = available();
    if (n > left)
        n = left;
    if (fseeko(m_file, n, SEEK_CUR) != 0)
        throw IOException(lang::Format("Failed to skip {1} bytes from {0}", m_name, n));
    return n;
}

bool FileInputStream::seek(int offset, int whence)
{
    switch (whence)
    {
    case SEEK_FROM_START:
        return fseeko(m_file, offset, SEEK_SET) == 0;
    case SEEK_FROM_CURRENT:
        return fseeko(m_file, offset, SEEK_CUR) == 0;
    case SEEK_FROM_END:
        // Relative to the end itself: past the end available() counts 0, and a
        // move from the current position would then miss the end.
        return fseeko(m_file, offset, SEEK_END) == 0;
    default:
        return false;
    }
}

int FileInputStream::available()
{
    int bytes = 0;
    if (!stdio::available(m_file, bytes))
        throw IOException(lang::Format("Failed to seek {0}", m_name));
    return bytes;
}

lang::String FileInputStream::toString() const
{
    return m_name;
}

} // namespace io
