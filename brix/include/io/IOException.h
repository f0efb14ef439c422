// Failure of a stream, path name, file reader or property file.
#ifndef IO_IOEXCEPTION_H
#define IO_IOEXCEPTION_H

#include <lang/Exception.h>

namespace io
{

class IOException : public lang::Exception
{
public:
    IOException() {}
    explicit IOException(const lang::Format& message) : lang::Exception(message) {}
    // Takes the message of another exception without logging it again.
    explicit IOException(const lang::Throwable& other) : lang::Exception(other) {}
};

// Throws an io::IOException with the message of e.
[[noreturn]] void throwIOException(const lang::Throwable& e);

} // namespace io

#endif
