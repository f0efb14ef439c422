// A file that could not be opened for writing.
#ifndef IO_FILENOTFOUNDEXCEPTION_H
#define IO_FILENOTFOUNDEXCEPTION_H

#include <io/IOException.h>

namespace io
{

class FileNotFoundException : public IOException
{
public:
    FileNotFoundException() {}
    explicit FileNotFoundException(const lang::Format& message) : IOException(message) {}
    // Takes the message of another exception without logging it again.
    explicit FileNotFoundException(const lang::Throwable& other) : IOException(other) {}
};

// Throws an io::FileNotFoundException with the message of e.
[[noreturn]] void throwFileNotFoundException(const lang::Throwable& e);

} // namespace io

#endif
