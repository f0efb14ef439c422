// Interruption of a thread body; thread bodies catch and ignore it.
#ifndef LANG_THREADINTERRUPTEDEXCEPTION_H
#define LANG_THREADINTERRUPTEDEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{

class ThreadInterruptedException : public Exception
{
public:
    ThreadInterruptedException() {}
    explicit ThreadInterruptedException(const lang::Format& message) : Exception(message) {}
    // Takes the message of another exception without logging it again.
    explicit ThreadInterruptedException(const lang::Throwable& other) : Exception(other) {}
};

} // namespace lang

#endif
