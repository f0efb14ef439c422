// Input stream on a file in the per-user application-data folder.
#include <io/AppDataInputStream.h>
#include <io/IOException.h>

#include "StdioFile.h"

namespace io
{

namespace
{

// A function-local static, so the root exists before any stream uses it; it is separate from the
// output streams' root.
lang::String& readRoot()
{
    static lang::String folder;
    return folder;
}

} // namespace

// Affects only streams constructed afterwards, because each stream fixes its full path in m_name
// when it opens.
void AppDataInputStream::setRoot(const lang::String& folder)
{
    readRoot() = folder;
}

lang::String AppDataInputStream::root()
{
    return readRoot();
}

// The name is checked against the root before anything is opened, so a refused name throws without
// touching the file system.
AppDataInputStream::AppDataInputStream(const lang::String& fileName) : m_file(nullptr)
{
    if (!stdio::appDataPath(readRoot(), fileName, m_name))
    {
        throw IOException(lang::Format("Failed to open {0}, the name leads outside the application-data folder",
                                       stdio::shortenedName(fileName)));
    }
    // openForReading throws for a folder and otherwise may return null, which is reported here.
    m_file = stdio::openForReading(m_name, m_name);
    if (!m_file)
        throw IOException(lang::Format("Failed to open {0}", stdio::shortenedName(m_name)));
}

AppDataInputStream::~AppDataInputStream()
{
    if (m_file)
        fclose(m_file);
}

int AppDataInputStream::read(char* buffer, int n)
{
    return stdio::read(m_file, buffer, n, m_name);
}

bool AppDataInputStream::seek(int offset, int whence)
{
    return stdio::seek(m_file, offset, whence);
}

int AppDataInputStream::available()
{
    return stdio::available(m_file, m_name);
}

lang::String AppDataInputStream::toString() const
{
    return m_name;
}

} // namespace io
