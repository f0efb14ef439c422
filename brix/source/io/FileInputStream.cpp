// Input stream on a file opened directly by name.
#include <io/FileInputStream.h>
#include <io/IOException.h>

#include "StdioFile.h"

#include <cerrno>
#include <climits>
#include <sys/types.h>

namespace io
{

// The file name also serves as the name in messages and in toString.
FileInputStream::FileInputStream(const lang::String& fileName) : FileInputStream(fileName, fileName)
{
}

FileInputStream::FileInputStream(const lang::String& fileName, const lang::String& name) : m_file(nullptr), m_name(name)
{
    m_file = stdio::openForReading(fileName, m_name);
    if (!m_file)
    {
        // Saved at once, before building the message can change errno.
        int error = errno;
        throw IOException(lang::Format("Failed to open {0} with errno {1}", stdio::shortenedName(m_name), error));
    }
}

// The constructor throws unless a file was opened, so m_file is set in every constructed stream.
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
    // Clamped to the bytes left so the seek never passes the end; e.g. 100 asked with 40 left
    // moves 40 and returns 40.
    int left = available();
    if (n > left)
        n = left;
    if (fseeko(m_file, n, SEEK_CUR) != 0)
        throw IOException(lang::Format("Failed to skip {1} bytes from {0}", m_name, n));
    return n;
}

bool FileInputStream::seek(int offset, int whence)
{
    return stdio::seek(m_file, offset, whence);
}

int FileInputStream::available()
{
    return stdio::available(m_file, m_name);
}

lang::String FileInputStream::toString() const
{
    return m_name;
}

} // namespace io
