// Output stream on a file created or truncated by name.
#include <io/FileNotFoundException.h>
#include <io/FileOutputStream.h>

#include "StdioFile.h"

namespace io
{

FileOutputStream::FileOutputStream(const lang::String& fileName) : m_file(nullptr), m_name(fileName)
{
    // Creates the file or truncates an existing one; failing to open is reported as
    // FileNotFoundException.
    m_file = fopen(fileName.c_str(), "wb");
    if (!m_file)
        throw FileNotFoundException(lang::Format("Failed to open {0} for writing", fileName));
}

FileOutputStream::~FileOutputStream()
{
    // m_file is non-null here because the constructor throws otherwise.
    fclose(m_file);
}

void FileOutputStream::write(const char* buffer, int n)
{
    stdio::write(m_file, buffer, n, m_name);
}

lang::String FileOutputStream::toString() const
{
    return m_name;
}

} // namespace io
