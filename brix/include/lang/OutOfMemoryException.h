// Failed allocation of a container or buffer.
#ifndef LANG_OUTOFMEMORYEXCEPTION_H
#define LANG_OUTOFMEMORYEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{

class OutOfMemoryException : public Exception
{
public:
    OutOfMemoryException() {}
    explicit OutOfMemoryException(const lang::Format& message) : Exception(message) {}
    // Takes the message of another exception without logging it again.
    explicit OutOfMemoryException(const lang::Throwable& other) : Exception(other) {}
};

// Throws a lang::OutOfMemoryException with the message of e.
[[noreturn]] void throwOutOfMemoryException(const Throwable& e);
// Throws a lang::OutOfMemoryException with an empty message and no log line.
[[noreturn]] void throwOutOfMemory();

} // namespace lang

#endif
