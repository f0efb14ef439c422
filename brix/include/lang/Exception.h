// General engine failure (threads, scripts, resources, chunk files, audio, network).
#ifndef LANG_EXCEPTION_H
#define LANG_EXCEPTION_H

#include <lang/Throwable.h>

namespace lang
{

class Exception : public Throwable
{
public:
    Exception() {}
    explicit Exception(const lang::Format& message) : Throwable(message) {}
    // Takes the message of another exception without logging it again.
    explicit Exception(const lang::Throwable& other) : Throwable(other) {}
};

// Throws a lang::Exception with the message of e.
[[noreturn]] void throwException(const Throwable& e);

} // namespace lang

#endif
