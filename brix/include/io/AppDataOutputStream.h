// Output stream on a file in the per-user application-data folder.
#ifndef IO_APPDATAOUTPUTSTREAM_H
#define IO_APPDATAOUTPUTSTREAM_H

#include <io/OutputStream.h>

#include <cstdio>

namespace io
{

class AppDataOutputStream : public OutputStream
{
public:
    // Creates or truncates root()/fileName. Names that are absolute or lead
    // outside the folder are refused: io::IOException "Failed to open {0}
    // for writing, the name leads outside the application-data folder".
    // A file that cannot be opened: io::IOException
    // "Failed to open {0} for writing, with errno {1}" ({0} the full path).
    explicit AppDataOutputStream(const lang::String& fileName);
    ~AppDataOutputStream() override;

    AppDataOutputStream(const AppDataOutputStream&) = delete;
    AppDataOutputStream& operator=(const AppDataOutputStream&) = delete;

    // Every write reaches the file before it returns; failures throw
    // io::IOException "Failed to write {1} bytes to {0}".
    void write(const char* buffer, int n) override;
    // The full path.
    lang::String toString() const override;

    // The folder that application-data files are written to; set by the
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
