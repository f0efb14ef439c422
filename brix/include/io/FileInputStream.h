// Input stream on a file opened directly by name.
#ifndef IO_FILEINPUTSTREAM_H
#define IO_FILEINPUTSTREAM_H

#include <io/InputStream.h>

#include <cstdio>

namespace io
{

class FileInputStream : public InputStream
{
public:
    // Opens the file for reading; throws io::IOException
    // "Failed to open {0} with errno {1}", or "Failed to open {0}, it is a
    // folder" (long names shortened).
    explicit FileInputStream(const lang::String& fileName);
    // Opens fileName, but goes by name in its messages and toString: the
    // name the user gave a file that is opened by another path.
    FileInputStream(const lang::String& fileName, const lang::String& name);
    ~FileInputStream() override;

    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    int read(char* buffer, int n) override;
    // Skips at most what is left; a negative count skips nothing.
    int skip(int n) override;
    bool seek(int offset, int whence) override;
    int available() override;
    lang::String toString() const override;

private:
    FILE* m_file;
    lang::String m_name;
};

} // namespace io

#endif
