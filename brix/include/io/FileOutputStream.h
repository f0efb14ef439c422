// Output stream on a file created or truncated by name.
#ifndef IO_FILEOUTPUTSTREAM_H
#define IO_FILEOUTPUTSTREAM_H

#include <io/OutputStream.h>

#include <cstdio>

namespace io
{

class FileOutputStream : public OutputStream
{
public:
    // Creates or truncates the file; throws io::FileNotFoundException
    // "Failed to open {0} for writing".
    explicit FileOutputStream(const lang::String& fileName);
    ~FileOutputStream() override;

    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    // Every write reaches the file before it returns, so that a full device
    // fails here: io::IOException "Failed to write {1} bytes to {0}".
    void write(const char* buffer, int n) override;
    lang::String toString() const override;

private:
    FILE* m_file;
    lang::String m_name;
};

} // namespace io

#endif
