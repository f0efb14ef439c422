// Input stream on a file in the per-user application-data folder.
#ifndef IO_APPDATAINPUTSTREAM_H
#define IO_APPDATAINPUTSTREAM_H

#include <io/InputStream.h>

#include <cstdio>

namespace io
{

class AppDataInputStream : public InputStream
{
public:
    // Opens root()/fileName for reading. Names that are absolute or lead
    // outside the folder are refused: io::IOException
    // "Failed to open {0}, the name leads outside the application-data folder".
    // A file that cannot be opened: io::IOException "Failed to open {0}",
    // a folder: "Failed to open {0}, it is a folder" ({0} the full path, long
    // ones shortened).
    explicit AppDataInputStream(const lang::String& fileName);
    ~AppDataInputStream() override;

    AppDataInputStream(const AppDataInputStream&) = delete;
    AppDataInputStream& operator=(const AppDataInputStream&) = delete;

    int read(char* buffer, int n) override;
    bool seek(int offset, int whence) override;
    int available() override;
    // The full path.
    lang::String toString() const override;

    // The folder that application-data files are read from; set by the
    // program entry at start-up, before any stream exists, and emptied at
    // shutdown.
    static void setRoot(const lang::String& folder);
    static lang::String root();

private:
    FILE* m_file;
    lang::String m_name;
};

} // namespace io

#endif
