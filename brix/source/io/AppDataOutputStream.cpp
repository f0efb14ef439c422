// Output stream on a file in the per-user application-data folder.
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>

#include "StdioFile.h"

#include <cerrno>

namespace io
{

namespace
{

// Kept apart from the input streams' root, so reading and writing can use different folders.
lang::String& writeRoot()
{
    static lang::String folder;
    return folder;
}

} // namespace

void AppDataOutputStream::setRoot(const lang::String& folder)
{
    writeRoot() = folder;
}

lang::String AppDataOutputStream::root()
{
    return writeRoot();
}

AppDataOutputStream::AppDataOutputStream(const lang::String& fileName) : m_file(nullptr)
{
    if (!stdio::appDataPath(writeRoot(), fileName, m_name))
    {
        throw IOException(
            lang::Format("Failed to open {0} for writing, the name leads outside the application-data folder",
                         stdio::shortenedName(fileName)));
    }
    // "wb" creates the file or truncates an existing one to zero length.
    m_file = fopen(m_name.c_str(), "wb");
    if (!m_file)
    {
        // Saved at once, before building the message can change errno.
        int error = errno;
        throw IOException(lang::Format("Failed to open {0} for writing, with errno {1}", m_name, error));
    }
}

AppDataOutputStream::~AppDataOutputStream()
{
    if (m_file)
        fclose(m_file);
}

// stdio::write flushes after every call and throws on any short or failed write, so nothing waits
// in the stdio buffer.
void AppDataOutputStream::write(const char* buffer, int n)
{
    stdio::write(m_file, buffer, n, m_name);
}

lang::String AppDataOutputStream::toString() const
{
    return m_name;
}

} // namespace io
